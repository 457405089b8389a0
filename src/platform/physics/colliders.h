#pragma once
// Colliders: box, sphere and capsule shapes. A collider marked as a trigger is a trigger
// volume: it does not collide, it reports enter / stay / leave to the live behaviours of both
// objects, each told the other object. Reports need a rigid body or a character mover on at
// least one of the two. A disabled collider takes no part at all: a disabled trigger reports
// nothing and ends no overlap (no leave report; it reports enter again once re-enabled).

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace haulage {

class RigidBody;

class Collider : public Component {
public:
    static constexpr std::string_view kClassName = "Collider";

    bool enabled = true;
    bool isTrigger = false;
    Vec3 center{0};  ///< offset in the object's local space

    Collider();
    Collider(const Collider& other);
    ~Collider() override;

    /// The rigid body this collider moves with (on its object or the nearest ancestor), or null.
    RigidBody* attachedRigidBody() const;

    struct State;
    State& state() { return *state_; }

protected:
    void activated() override;
    void deactivated() override;

private:
    std::unique_ptr<State> state_;
};

class BoxCollider final : public Collider {
    HAULAGE_CLASS(BoxCollider)
public:
    Vec3 size{1, 1, 1};
    static void describe(Describe<BoxCollider>& d) {
        d.HL_FIELD(enabled).HL_FIELD(isTrigger).HL_FIELD(center).HL_FIELD(size);
    }
};

class SphereCollider final : public Collider {
    HAULAGE_CLASS(SphereCollider)
public:
    float radius = 0.5f;
    static void describe(Describe<SphereCollider>& d) {
        d.HL_FIELD(enabled).HL_FIELD(isTrigger).HL_FIELD(center).HL_FIELD(radius);
    }
};

class CapsuleCollider final : public Collider {
    HAULAGE_CLASS(CapsuleCollider)
public:
    float radius = 0.5f;
    float height = 2.0f;  ///< end to end, caps included
    int direction = 1;    ///< axis: 0 = X, 1 = Y, 2 = Z
    static void describe(Describe<CapsuleCollider>& d) {
        d.HL_FIELD(enabled).HL_FIELD(isTrigger).HL_FIELD(center).HL_FIELD(radius).HL_FIELD(height).HL_FIELD(direction);
    }
};

}  // namespace haulage
