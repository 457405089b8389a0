// The trailer's coupling and its passive wheels.

#include "platform/vehicle/trailer_link.h"

#include "platform/core/runtime_core.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle_controller.h"

namespace haulage {

HAULAGE_REGISTER(TrailerLink);

namespace {

/// How far past the hitch distance the hitch must move before a detached link re-arms.
constexpr float kClearance = 0.5f;

Vec3 pointVelocity(const RigidBody& rb, const Vec3& worldPoint) {
    const Vec3 centre = rb.position() + rb.rotation() * rb.centerOfMass;
    return rb.velocity() + glm::cross(rb.angularVelocity(), worldPoint - centre);
}

}  // namespace

Vec3 TrailerLink::couplingLocalPosition() const {
    if (Transform* c = transform().find("Coupling")) return c->localPosition();
    return couplingPoint;
}

Vec3 TrailerLink::couplingWorldPosition() const { return transform().transformPoint(couplingLocalPosition()); }

void TrailerLink::onEnabled() { armed_ = !hitched; }

void TrailerLink::onDisabled() {
    detach();
    // A link switched off still stands on its wheels; a trailer out of play takes them along.
    if (!object().activeInHierarchy()) {
        wheels_.reset();
        wheelsTried_ = false;
    }
}

void TrailerLink::buildWheels() {
    wheelsTried_ = true;
    RigidBody* rb = object().getComponent<RigidBody>();
    if (!rb) return;
    std::vector<WheelMount> mounts;
    for (std::size_t i = 0; i < transform().childCount(); ++i) {
        Object& c = transform().child(i).object();
        if (c.name().rfind("Wheel", 0) != 0) continue;
        // A wheel that is a collider of its own rolls on the body's shape, not on a ray.
        if (c.getComponent<Collider>()) continue;
        mounts.push_back(WheelMount{c.transform().localPosition(), wheelRadius, false, false, Handle<Object>(c)});
    }
    if (mounts.empty())
        for (const Vec3& p : wheelPositions) mounts.push_back(WheelMount{p, wheelRadius, false, false, {}});
    if (mounts.empty()) return;
    wheels_.reset(new WheelSet(*rb, std::move(mounts),
                               WheelTuning::of(suspensionRestLength, suspensionStiffness, suspensionDamping, tyreGrip)));
}

bool TrailerLink::hitchTo(VehicleController& truck) {
    RigidBody* mine = object().getComponent<RigidBody>();
    RigidBody* theirs = truck.body();
    if (!mine || !theirs || isHitched() || truck.trailer()) return false;
    // A fresh joint for every coupling: its rest is the pair's angle at this moment.
    Joint& j = object().addComponent<Joint>();
    j.connectedBody = Handle<RigidBody>(theirs);
    j.anchor = couplingLocalPosition();
    j.connectedAnchor = truck.hitchLocalPosition();
    j.angularYMotion = turnMotion;
    j.angularYLimit = turnLimit;
    j.swingLimit = swingLimit;
    joint_ = Handle<Joint>(j);
    truck_ = Handle<VehicleController>(truck);
    truck.trailer_ = Handle<TrailerLink>(this);
    hitched = true;
    armed_ = false;
    // A trailer held still (kinematic) while it stood waiting is towed by physics once coupled.
    mine->isKinematic = false;
    mine->wakeUp();
    return true;
}

void TrailerLink::detach() {
    if (Joint* j = joint_.get()) {
        j->enabled = false;  // the constraint goes at the next step; the component at frame end
        j->destroy();
    }
    joint_.reset();
    if (VehicleController* t = truck_.get(); t && t->trailer_.get() == this) t->trailer_.reset();
    truck_.reset();
    hitched = false;
    if (RigidBody* rb = object().getComponent<RigidBody>()) rb->wakeUp();
}

void TrailerLink::lineUpBehind(const VehicleController& truck) {
    // Trucks carry their hitch at different points, so the slide is measured, not assumed.
    transform().setRotation(truck.transform().rotation());
    transform().setPosition(transform().position() + (truck.hitchWorldPosition() - couplingWorldPosition()));
    if (RigidBody* rb = object().getComponent<RigidBody>()) {
        rb->setVelocity(Vec3(0));
        rb->setAngularVelocity(Vec3(0));
    }
}

void TrailerLink::tryHitch() {
    if (!armed_) {
        // Re-arm once no player truck's hitch is near any more.
        bool near = false;
        for (VehicleController* v : VehicleController::all(world()))
            if (v->playerControlled &&
                glm::length(v->hitchWorldPosition() - couplingWorldPosition()) <= hitchDistance + kClearance)
                near = true;
        armed_ = !near;
        return;
    }
    RigidBody* mine = object().getComponent<RigidBody>();
    if (!mine) return;
    const Vec3 coupling = couplingWorldPosition();
    for (VehicleController* v : VehicleController::all(world())) {
        if (!v->playerControlled || v->trailer()) continue;
        RigidBody* theirs = v->body();
        if (!theirs) continue;
        const Vec3 hitch = v->hitchWorldPosition();
        if (glm::length(hitch - coupling) > hitchDistance) continue;
        const float relative = glm::length(pointVelocity(*theirs, hitch) - pointVelocity(*mine, coupling));
        if (relative >= maxHitchSpeed) continue;
        hitchTo(*v);
        return;
    }
}

void TrailerLink::everyPhysicsStep() {
    // The truck went away (removed or destroyed): the trailer is left standing.
    if (hitched && (!truck_ || !truck_->isLive())) detach();
    if (!isHitched()) tryHitch();

    RigidBody* rb = object().getComponent<RigidBody>();
    if (!rb) return;
    if (wheels_ && wheels_->stale()) {
        wheels_.reset();
        wheelsTried_ = false;
    }
    if (!wheels_ && !wheelsTried_) buildWheels();
    if (!wheels_ || !wheels_->prepare()) return;
    VehicleController* t = truck_.get();
    wheels_->ignore(t ? t->body() : nullptr);
    const float brake = t ? t->brakeLevel_ * brakeForce : parkingBrakeForce;
    for (std::size_t i = 0; i < wheels_->count(); ++i) {
        wheels_->setDrive(i, 0);
        wheels_->setBrake(i, brake);
    }
}

void TrailerLink::everyFrame() {
    if (wheels_) wheels_->placeVisuals();
}

}  // namespace haulage
