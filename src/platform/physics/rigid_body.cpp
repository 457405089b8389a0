// The rigid body component. Its Bullet body exists for the component's whole life, so
// velocities and forces set before it is in play are kept; the physics world puts it in the
// simulation while its object is active and applies the described fields at each step.

#include "platform/physics/rigid_body.h"

#include "platform/core/object.h"
#include "platform/core/runtime_core.h"
#include "platform/physics/physics_internal.h"

namespace haulage {

HAULAGE_REGISTER(RigidBody);

RigidBody::State::State(RigidBody& rb) : owner(&rb) {
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, &empty, btVector3(0, 0, 0));
    // Sleep only when nearly still: a truck creeping along must not doze off.
    info.m_linearSleepingThreshold = 0.1f;
    info.m_angularSleepingThreshold = 0.1f;
    body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&actor);
    actor.body = this;
}

RigidBody::State::~State() = default;

RigidBody::RigidBody() : state_(std::make_unique<State>(*this)) {}

// The fields are copied by the world through the class description (World::cloneTree); the
// copy gets engine state of its own.
RigidBody::RigidBody(const RigidBody& other) : Component(other), state_(std::make_unique<State>(*this)) {}

RigidBody::~RigidBody() {
    if (state_->world) state_->world->remove(*state_);
}

void RigidBody::activated() { core().system<PhysicsWorld>().impl().add(*state_); }

void RigidBody::deactivated() {
    if (state_->world) state_->world->remove(*state_);
}

Vec3 RigidBody::velocity() const { return toVec3(state_->body->getLinearVelocity()); }

void RigidBody::setVelocity(const Vec3& v) {
    if (isKinematic) return;  // a kinematic body's velocity comes from its moves
    state_->body->setLinearVelocity(toBt(v));
    state_->body->activate(true);
}

Vec3 RigidBody::angularVelocity() const { return toVec3(state_->body->getAngularVelocity()); }

void RigidBody::setAngularVelocity(const Vec3& w) {
    if (isKinematic) return;
    // Frozen axes stay frozen whatever is asked.
    const Vec3 factor(freezeRotationX ? 0 : 1, freezeRotationY ? 0 : 1, freezeRotationZ ? 0 : 1);
    state_->body->setAngularVelocity(toBt(w * factor));
    state_->body->activate(true);
}

void RigidBody::addForce(const Vec3& force, ForceMode mode) {
    if (isKinematic) return;
    btRigidBody& b = *state_->body;
    const btVector3 f = toBt(force);
    switch (mode) {
        case ForceMode::Force: b.applyCentralForce(f); break;
        case ForceMode::Acceleration: b.applyCentralForce(f * std::max(mass, 1e-4f)); break;
        case ForceMode::Impulse: b.applyCentralImpulse(f); break;
        case ForceMode::VelocityChange: b.setLinearVelocity(b.getLinearVelocity() + f * b.getLinearFactor()); break;
    }
    b.activate(true);
}

void RigidBody::addTorque(const Vec3& torque, ForceMode mode) {
    if (isKinematic) return;
    btRigidBody& b = *state_->body;
    const btVector3 t = toBt(torque);
    switch (mode) {
        case ForceMode::Force: b.applyTorque(t); break;
        case ForceMode::Acceleration: {
            // The torque that gives this angular acceleration: the world inertia tensor times it.
            const btVector3 inertia = b.getLocalInertia();
            const btMatrix3x3& r = b.getWorldTransform().getBasis();
            const btVector3 local = r.transpose() * t;
            b.applyTorque(r * (local * inertia));
            break;
        }
        case ForceMode::Impulse: b.applyTorqueImpulse(t); break;
        case ForceMode::VelocityChange:
            b.setAngularVelocity(b.getAngularVelocity() + t * b.getAngularFactor());
            break;
    }
    b.activate(true);
}

void RigidBody::sleep() {
    btRigidBody& b = *state_->body;
    if (isKinematic) return;
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(ISLAND_SLEEPING);
}

void RigidBody::wakeUp() { state_->body->activate(true); }

bool RigidBody::isSleeping() const { return state_->body->getActivationState() == ISLAND_SLEEPING; }

void RigidBody::movePosition(const Vec3& position) {
    state_->movePos = position;
    if (!isKinematic) state_->body->activate(true);
}

void RigidBody::moveRotation(const Quat& rotation) {
    state_->moveRot = rotation;
    if (!isKinematic) state_->body->activate(true);
}

Vec3 RigidBody::position() const {
    const State& s = *state_;
    if (!s.inWorld) return attached() ? object().transform().position() : Vec3(0);
    const btTransform& t = s.body->getWorldTransform();
    return toVec3(t.getOrigin()) - toQuat(t.getRotation()) * s.comOffset;
}

Quat RigidBody::rotation() const {
    const State& s = *state_;
    if (!s.inWorld) return attached() ? object().transform().rotation() : Quat(1, 0, 0, 0);
    return glm::normalize(toQuat(s.body->getWorldTransform().getRotation()));
}

}  // namespace haulage
