// Raycast wheels on Bullet's raycast vehicle: the rays skip the body itself, its coupled
// partner, triggers and character capsules, and hit statics as the world's fixed body.

#include "platform/vehicle/wheel_set.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/runtime_core.h"
#include "platform/physics/physics_internal.h"

namespace haulage {

namespace {

/// The exact hit of a ray with a box (the iterative convex cast is off by centimetres or more
/// on a box as big as a road), or false when it misses.
bool rayBox(const btVector3& from, const btVector3& to, const btBoxShape& box, const btTransform& pose,
            btScalar& fraction, btVector3& normal) {
    const btTransform inv = pose.inverse();
    const btVector3 a = inv * from, b = inv * to, d = b - a;
    const btVector3 half = box.getHalfExtentsWithMargin();
    btScalar lo = 0, hi = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < btScalar(1e-9)) {
            if (a[i] < -half[i] || a[i] > half[i]) return false;
            continue;
        }
        btScalar t0 = (-half[i] - a[i]) / d[i], t1 = (half[i] - a[i]) / d[i];
        btScalar s0 = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            s0 = 1;
        }
        if (t0 > lo) {
            lo = t0;
            axis = i;
            sign = s0;
        }
        hi = std::min(hi, t1);
        if (lo > hi) return false;
    }
    if (axis < 0) return false;  // starts inside
    fraction = lo;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    normal = pose.getBasis() * n;
    return true;
}

/// Casts the wheels' rays through the physics world's own filters.
class WheelRays final : public btVehicleRaycaster {
public:
    PhysicsWorld::Impl* impl = nullptr;
    const btCollisionObject* self = nullptr;
    const btCollisionObject* partner = nullptr;
    int layer = 0;

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Closest final : btCollisionWorld::ClosestRayResultCallback {
            Closest(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
            const WheelRays* rays = nullptr;
            int child = -1;
            btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
                child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
                return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
            }
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (o == rays->self || o == rays->partner) return false;
                const Actor* a = actorOf(o);
                if (!a) return false;
                switch (a->kind) {
                    case Actor::Kind::Body: return a->solid && rays->impl->layersCollide(rays->layer, a->layer);
                    case Actor::Kind::Static: return rays->impl->layersCollide(rays->layer, a->layer);
                    default: return false;  // triggers and character capsules carry no wheel
                }
            }
        } hit(from, to);
        hit.rays = this;
        impl->world.rayTest(from, to, hit);
        if (!hit.hasHit()) return nullptr;
        btScalar fraction = hit.m_closestHitFraction;
        btVector3 normal = hit.m_hitNormalWorld;
        const btCollisionObject* o = hit.m_collisionObject;
        const btCollisionShape* shape = o->getCollisionShape();
        btTransform pose = o->getWorldTransform();
        if (shape && shape->isCompound() && hit.child >= 0) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            if (hit.child < compound->getNumChildShapes()) {
                pose = pose * compound->getChildTransform(hit.child);
                shape = compound->getChildShape(hit.child);
            }
        }
        if (shape && shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            btScalar f;
            btVector3 n;
            if (rayBox(from, to, *static_cast<const btBoxShape*>(shape), pose, f, n)) {
                fraction = f;
                normal = n;
            }
        }
        result.m_distFraction = fraction;
        result.m_hitPointInWorld = from.lerp(to, fraction);
        result.m_hitNormalInWorld = normal.length2() > 0 ? normal.normalized() : btVector3(0, 1, 0);
        // The vehicle pushes back on what it stands on: a static collider stands in as the
        // world's fixed body, which nothing moves.
        auto* body = const_cast<btRigidBody*>(btRigidBody::upcast(hit.m_collisionObject));
        return body ? body : &impl->fixedBody;
    }
};

/// Skips its update while the body sleeps, so a parked trailer stays asleep.
class Vehicle final : public btRaycastVehicle {
public:
    using btRaycastVehicle::btRaycastVehicle;
    void updateAction(btCollisionWorld* world, btScalar step) override {
        if (!getRigidBody()->isActive()) return;
        btRaycastVehicle::updateAction(world, step);
    }
};

}  // namespace

struct WheelSetState {
    RigidBody* owner = nullptr;
    RigidBody::State* body = nullptr;
    std::uint32_t generation = 0;
    WheelRays rays;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<Vehicle> vehicle;
    bool inWorld = false;
    std::vector<float> restY;  ///< visuals: each wheel object's mounting point
};

WheelSet::WheelSet(RigidBody& body, std::vector<WheelMount> wheels, const WheelTuning& t)
    : mounts_(std::move(wheels)), state_(std::make_unique<WheelSetState>()) {
    WheelSetState& s = *state_;
    PhysicsWorld::Impl& impl = body.core().system<PhysicsWorld>().impl();
    s.owner = &body;
    s.body = &body.state();
    s.generation = s.body->generation;
    s.rays.impl = &impl;
    s.rays.self = s.body->body.get();
    s.rays.layer = body.object().layer();
    s.vehicle = std::make_unique<Vehicle>(s.tuning, s.body->body.get(), &s.rays);
    s.vehicle->setCoordinateSystem(0, 1, 2);  // right X, up Y, forward Z

    const float mass = std::max(body.mass, 1.0f);
    const float g = std::abs(impl.gravity.y) > 0 ? std::abs(impl.gravity.y) : 9.81f;
    const float k = std::max(t.stiffness, 1.0f);
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    for (const WheelMount& w : mounts_) {
        const btVector3 mount = toBt(s.body->scale * w.position - s.body->comOffset);
        btWheelInfo& info = s.vehicle->addWheel(mount, down, axle, std::max(t.restLength, 0.01f),
                                                std::max(w.radius, 0.05f), s.tuning, w.steers);
        info.m_suspensionStiffness = k;
        info.m_wheelsDampingCompression = std::max(t.damping, 0.0f) * 2 * std::sqrt(k);
        info.m_wheelsDampingRelaxation = std::max(t.relaxation, 0.0f) * 2 * std::sqrt(k);
        info.m_frictionSlip = std::max(t.friction, 0.0f);
        info.m_rollInfluence = t.rollInfluence;
        info.m_maxSuspensionTravelCm = std::max(t.maxTravel, 0.01f) * 100;
        // Room for the whole body on one wheel over a bump, and then some.
        info.m_maxSuspensionForce = mass * g * 4;
        s.restY.push_back(w.position.y);
    }
}

WheelSet::~WheelSet() {
    WheelSetState& s = *state_;
    if (s.inWorld) s.rays.impl->world.removeAction(s.vehicle.get());
    s.inWorld = false;
}

bool WheelSet::prepare() {
    WheelSetState& s = *state_;
    PhysicsWorld::Impl& impl = *s.rays.impl;
    impl.ensureSynced();
    const bool inPlay = s.body->world == &impl && s.body->inWorld && !s.owner->isKinematic;
    if (inPlay != s.inWorld) {
        if (inPlay) {
            impl.world.addAction(s.vehicle.get());
            // A truck on its wheels never dozes off under its driver.
            s.vehicle->resetSuspension();
        } else {
            impl.world.removeAction(s.vehicle.get());
        }
        s.inWorld = inPlay;
    }
    s.rays.layer = s.owner->object().layer();
    return inPlay;
}

bool WheelSet::stale() const { return state_->body->generation != state_->generation; }

void WheelSet::ignore(RigidBody* other) { state_->rays.partner = other ? other->state().body.get() : nullptr; }

// With our axes a positive steering value turns a wheel's front towards +X: to the right.
void WheelSet::setSteer(std::size_t i, float radians) { state_->vehicle->setSteeringValue(radians, static_cast<int>(i)); }

void WheelSet::setDrive(std::size_t i, float newtons) { state_->vehicle->applyEngineForce(newtons, static_cast<int>(i)); }

void WheelSet::setBrake(std::size_t i, float newtons) {
    // Bullet takes braking as the largest impulse per step.
    state_->vehicle->setBrake(std::max(newtons, 0.0f) * static_cast<float>(Time::kFixedStep), static_cast<int>(i));
}

bool WheelSet::touching(std::size_t i) const {
    return state_->vehicle->getWheelInfo(static_cast<int>(i)).m_raycastInfo.m_isInContact;
}

std::size_t WheelSet::wheelsOnGround() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < mounts_.size(); ++i) n += touching(i) ? 1 : 0;
    return n;
}

float WheelSet::spin(std::size_t i) const {
    const btWheelInfo& w = state_->vehicle->getWheelInfo(static_cast<int>(i));
    return w.m_deltaRotation / static_cast<float>(Time::kFixedStep);
}

void WheelSet::stopSpinning() {
    for (int i = 0; i < state_->vehicle->getNumWheels(); ++i) {
        btWheelInfo& w = state_->vehicle->getWheelInfo(i);
        w.m_deltaRotation = 0;
        w.m_engineForce = 0;
    }
}

void WheelSet::placeVisuals() {
    WheelSetState& s = *state_;
    for (std::size_t i = 0; i < mounts_.size(); ++i) {
        Object* o = mounts_[i].visual.get();
        if (!o) continue;
        const btWheelInfo& w = s.vehicle->getWheelInfo(static_cast<int>(i));
        const float drop = w.m_raycastInfo.m_isInContact ? w.m_raycastInfo.m_suspensionLength : w.getSuspensionRestLength();
        Vec3 p = mounts_[i].position;
        p.y = s.restY[i] - drop;
        o->transform().setLocalPosition(p);
        const Quat steer = glm::angleAxis(w.m_steering, kUp);
        const Quat roll = glm::angleAxis(w.m_rotation, kRight);
        o->transform().setLocalRotation(steer * roll);
    }
}

WheelSetSlot::~WheelSetSlot() = default;

void WheelSetSlot::reset(WheelSet* set) { set_.reset(set); }

void WheelSetSlot::Deleter::operator()(WheelSet* s) const { delete s; }

}  // namespace haulage
