// The joint component: the physics world builds its constraint while the joint's object is
// active and both ends are in play, and rebuilds it when a field or a body frame changes.

#include "platform/physics/joint.h"

#include "platform/core/object.h"
#include "platform/core/runtime_core.h"
#include "platform/physics/physics_internal.h"

namespace haulage {

HAULAGE_REGISTER(Joint);

Joint::State::~State() = default;

Joint::Joint() : state_(std::make_unique<State>(*this)) {}

// The fields are copied by the world through the class description (World::cloneTree); the
// copy gets engine state of its own.
Joint::Joint(const Joint& other) : Component(other), state_(std::make_unique<State>(*this)) {}

Joint::~Joint() {
    if (state_->world) state_->world->remove(*state_);
}

void Joint::activated() { core().system<PhysicsWorld>().impl().add(*state_); }

void Joint::deactivated() {
    if (state_->world) state_->world->remove(*state_);
}

}  // namespace haulage
