// Colliders: box, sphere and capsule shapes, solid or trigger. Their role in the simulation
// (a member of a body's compound, a static object, a trigger volume) is worked out by the physics
// world at each step from the fields and the hierarchy.

#include "platform/physics/colliders.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/runtime_core.h"
#include "platform/physics/physics_internal.h"
#include "platform/physics/rigid_body.h"

namespace haulage {

HAULAGE_REGISTER(BoxCollider);
HAULAGE_REGISTER(SphereCollider);
HAULAGE_REGISTER(CapsuleCollider);

Collider::Collider() : state_(std::make_unique<State>(*this)) {}

// The fields are copied by the world through the class description (World::cloneTree); the
// copy gets engine state of its own.
Collider::Collider(const Collider& other) : Component(other), state_(std::make_unique<State>(*this)) {}

Collider::~Collider() {
    if (state_->world) state_->world->remove(*state_);
}

RigidBody* Collider::attachedRigidBody() const {
    // A copy not attached to an object yet has no body.
    return attached() ? object().getComponentInParent<RigidBody>() : nullptr;
}

void Collider::activated() { core().system<PhysicsWorld>().impl().add(*state_); }

void Collider::deactivated() {
    if (state_->world) state_->world->remove(*state_);
}

ShapeKey shapeKeyOf(const Collider& c, Collider::State& state, const Vec3& scale) {
    if (!state.kind) {
        state.kind = dynamic_cast<const BoxCollider*>(&c)      ? ShapeKey::Kind::Box
                     : dynamic_cast<const CapsuleCollider*>(&c) ? ShapeKey::Kind::Capsule
                                                                : ShapeKey::Kind::Sphere;
        // A collider class this world does not know becomes a small sphere: harmless.
        state.unknownClass = *state.kind == ShapeKey::Kind::Sphere && !dynamic_cast<const SphereCollider*>(&c);
    }
    // Sizes are kept away from zero so Bullet never sees a degenerate shape.
    constexpr float kMin = 1e-3f;
    ShapeKey key;
    key.kind = *state.kind;
    switch (key.kind) {
        case ShapeKey::Kind::Box: {
            const auto& box = static_cast<const BoxCollider&>(c);
            key.dims = glm::max(glm::abs(box.size) * scale * 0.5f, Vec3(kMin));
            break;
        }
        case ShapeKey::Kind::Sphere: {
            const float r = state.unknownClass ? 0.0f : std::abs(static_cast<const SphereCollider&>(c).radius);
            key.dims = Vec3(std::max(r * std::max({scale.x, scale.y, scale.z}), kMin), 0, 0);
            break;
        }
        case ShapeKey::Kind::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(c);
            key.axis = std::clamp(capsule.direction, 0, 2);
            const float across = key.axis == 0 ? std::max(scale.y, scale.z)
                                 : key.axis == 1 ? std::max(scale.x, scale.z)
                                                 : std::max(scale.x, scale.y);
            const float radius = std::max(std::abs(capsule.radius) * across, kMin);
            const float height = std::max(std::abs(capsule.height) * scale[key.axis], 2 * radius);
            key.dims = Vec3(radius, height, 0);
            break;
        }
    }
    return key;
}

std::unique_ptr<btCollisionShape> makeShape(const ShapeKey& key) {
    switch (key.kind) {
        case ShapeKey::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(toBt(key.dims));
            // Bullet keeps the margin inside the box; a thin box wants a thinner one.
            const float smallest = std::min({key.dims.x, key.dims.y, key.dims.z});
            box->setMargin(std::min(0.04f, smallest * 0.2f));
            return box;
        }
        case ShapeKey::Kind::Sphere: return std::make_unique<btSphereShape>(key.dims.x);
        case ShapeKey::Kind::Capsule: {
            const float radius = key.dims.x;
            const float cylinder = key.dims.y - 2 * radius;
            if (key.axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
            if (key.axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            return std::make_unique<btCapsuleShape>(radius, cylinder);
        }
    }
    return std::make_unique<btSphereShape>(key.dims.x);
}

}  // namespace haulage
