#pragma once
// A rigid body: makes its object's pose follow the simulation. Its shape is the union of the
// colliders on its object and on descendants that have no rigid body of their own.
// The described fields are the truth: a change to one (by code, a scene file or the automation
// console) takes effect at the next physics step at the latest.

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace haulage {

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

class RigidBody final : public Component {
    HAULAGE_CLASS(RigidBody)
public:
    float mass = 1.0f;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.0f;         ///< linear damping per second
    float angularDrag = 0.05f; ///< angular damping per second
    bool freezeRotationX = false;
    bool freezeRotationY = false;
    bool freezeRotationZ = false;
    Vec3 centerOfMass{0};      ///< in the object's local space

    static void describe(Describe<RigidBody>& d) {
        d.onePerObject().HL_FIELD(mass).HL_FIELD(isKinematic).HL_FIELD(useGravity).HL_FIELD(drag).HL_FIELD(angularDrag)
            .HL_FIELD(freezeRotationX).HL_FIELD(freezeRotationY).HL_FIELD(freezeRotationZ).HL_FIELD(centerOfMass)
            .HL_OP(sleep).HL_OP(wakeUp);
    }

    RigidBody();
    RigidBody(const RigidBody& other);
    ~RigidBody() override;

    Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  ///< radians per second, world space
    void setAngularVelocity(const Vec3& w);
    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    void sleep();
    void wakeUp();
    bool isSleeping() const;
    /// Kinematic or dynamic: moves the body to a world position / rotation in the next step
    /// (kinematic bodies sweep there, pushing what they meet).
    void movePosition(const Vec3& position);
    void moveRotation(const Quat& rotation);
    Vec3 position() const;  ///< the simulated pose (same as the transform after a step)
    Quat rotation() const;

    struct State;
    State& state() { return *state_; }

protected:
    void activated() override;
    void deactivated() override;

private:
    std::unique_ptr<State> state_;
};

}  // namespace haulage
