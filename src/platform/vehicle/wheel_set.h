#pragma once
// Raycast wheels under a rigid body: what the truck and the trailer share. Only the vehicle
// sources include this file; it is the one place the vehicle code meets Bullet, through the
// physics world's internals.

#include <memory>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace haulage {

class RigidBody;
class Object;

struct WheelMount {
    Vec3 position{0};  ///< where the suspension is mounted, in the body's local space
    float radius = 0.5f;
    bool steers = false;
    bool driven = false;
    Handle<Object> visual;  ///< a child object that shows the wheel, if any
};

struct WheelTuning {
    float restLength = 0.4f;   ///< suspension length with no load, metres
    float stiffness = 30.0f;   ///< spring rate per kilogram of body mass
    float damping = 0.4f;      ///< share of critical damping, compression
    float relaxation = 0.6f;   ///< share of critical damping, extension
    float friction = 1.5f;     ///< grip: the largest tyre force per unit of wheel load
    float rollInfluence = 0.1f;
    float maxTravel = 0.35f;   ///< metres

    /// The tuning a body's suspension fields give: extension is damped 1.5 times as hard as
    /// compression, so wheels settle without bouncing back.
    static WheelTuning of(float restLength, float stiffness, float damping, float grip) {
        WheelTuning t;
        t.restLength = restLength;
        t.stiffness = stiffness;
        t.damping = damping;
        t.relaxation = damping * 1.5f;
        t.friction = grip;
        return t;
    }
};

/// The Bullet side of a set of wheels; made and kept by a WheelSet.
struct WheelSetState;

class WheelSet {
public:
    WheelSet(RigidBody& body, std::vector<WheelMount> wheels, const WheelTuning& tuning);
    ~WheelSet();
    WheelSet(const WheelSet&) = delete;
    WheelSet& operator=(const WheelSet&) = delete;

    /// Call before each physics step: keeps the wheels in the simulation while the body is in
    /// play. Returns false when the body is not in play (nothing else then has any effect).
    bool prepare();
    /// Whether the body's frame changed under the wheels (they must be built again).
    bool stale() const;
    /// A body that the wheels' rays pass through (the other half of a coupled pair), or null.
    void ignore(RigidBody* other);

    std::size_t count() const { return mounts_.size(); }
    const WheelMount& mount(std::size_t i) const { return mounts_[i]; }
    void setSteer(std::size_t i, float radians);
    /// Driving force at the tyre, newtons; a wheel that drives does not brake this step.
    void setDrive(std::size_t i, float newtons);
    /// Braking force at the tyre, newtons.
    void setBrake(std::size_t i, float newtons);
    bool touching(std::size_t i) const;
    std::size_t wheelsOnGround() const;
    /// Spin of the wheel about its axle, radians per second (signed: positive rolls forward).
    float spin(std::size_t i) const;
    /// Forgets wheel spin (the body was stopped by game code).
    void stopSpinning();
    /// Moves the wheels' visual objects to where the simulation has the wheels.
    void placeVisuals();

private:
    std::vector<WheelMount> mounts_;
    std::unique_ptr<WheelSetState> state_;
};

/// Keeps a WheelSet behind a component without making the component uncopyable: a copy of
/// the component starts with no wheels and builds its own.
class WheelSetSlot {
public:
    WheelSetSlot() = default;
    WheelSetSlot(const WheelSetSlot&) {}
    WheelSetSlot& operator=(const WheelSetSlot&) { return *this; }
    ~WheelSetSlot();
    WheelSet* get() const { return set_.get(); }
    WheelSet* operator->() const { return set_.get(); }
    WheelSet& operator*() const { return *set_; }
    explicit operator bool() const { return set_ != nullptr; }
    void reset(WheelSet* set = nullptr);

private:
    struct Deleter {
        void operator()(WheelSet* s) const;
    };
    std::unique_ptr<WheelSet, Deleter> set_;
};

}  // namespace haulage
