// Raycast wheels on Bullet's raycast vehicle: the rays skip the body itself, its coupled
// partner, triggers and character capsules, and hit statics as the world's fixed body.

#include "platform/vehicle/wheel_set.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <cmath>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/runtime_core.h"
#include "platform/physics/physics_internal.h"

namespace haulage {

namespace {

/// How a ray meets a box: it hits a face, misses, or starts inside (where a face hit says
/// nothing and the general cast decides).
enum class BoxRay { Hit, Miss, Inside };

/// The exact hit of a ray with a box; the iterative convex cast is off by centimetres or more on
/// a box as big as a road, and costs a dozen support-point steps where this costs three slabs.
BoxRay rayBox(const btVector3& from, const btVector3& to, const btBoxShape& box, const btTransform& pose,
              btScalar& fraction, btVector3& normal) {
    const btTransform inv = pose.inverse();
    const btVector3 a = inv * from, b = inv * to, d = b - a;
    const btVector3 half = box.getHalfExtentsWithMargin();
    btScalar lo = 0, hi = 1;
    int axis = -1;
    btScalar sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < btScalar(1e-9)) {
            if (a[i] < -half[i] || a[i] > half[i]) return BoxRay::Miss;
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
        if (lo > hi) return BoxRay::Miss;
    }
    if (axis < 0) return BoxRay::Inside;
    fraction = lo;
    btVector3 n(0, 0, 0);
    n[axis] = sign;
    normal = pose.getBasis() * n;
    return BoxRay::Hit;
}

/// Casts the wheels' rays through the physics world's own filters. The broadphase gives the
/// objects whose bounds the ray crosses; boxes (and compounds of boxes, as most of a level
/// is) are met exactly here, and any other shape, or a ray starting inside a box, goes through
/// the physics library's general cast.
class WheelRays final : public btVehicleRaycaster {
public:
    PhysicsWorld::Impl* impl = nullptr;
    const btCollisionObject* self = nullptr;
    const btCollisionObject* partner = nullptr;
    int layer = 0;

    /// Whether a wheel stands on this object at all.
    bool carries(const btCollisionObject* o) const {
        if (o == self || o == partner) return false;
        const Actor* a = actorOf(o);
        if (!a) return false;
        switch (a->kind) {
            case Actor::Kind::Body: return a->solid && impl->layersCollide(layer, a->layer);
            case Actor::Kind::Static: return impl->layersCollide(layer, a->layer);
            default: return false;  // triggers and character capsules carry no wheel
        }
    }

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        // The general cast, for what the exact box test cannot answer.
        btCollisionWorld::ClosestRayResultCallback general(from, to);

        // The objects whose bounds the ray crosses, in the broadphase's order.
        struct Crossed final : btBroadphaseRayCallback {
            const WheelRays* rays = nullptr;
            std::vector<const btCollisionObject*>* out = nullptr;
            bool process(const btBroadphaseProxy* proxy) override {
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (rays->carries(o)) out->push_back(o);
                return true;
            }
        } crossed;
        const btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) crossed.m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
        crossed.m_signs[0] = crossed.m_rayDirectionInverse[0] < 0;
        crossed.m_signs[1] = crossed.m_rayDirectionInverse[1] < 0;
        crossed.m_signs[2] = crossed.m_rayDirectionInverse[2] < 0;
        crossed.m_lambda_max = dir.dot(to - from);
        crossed.rays = this;
        candidates_.clear();
        crossed.out = &candidates_;
        impl->world.getBroadphase()->rayTest(from, to, crossed);

        const btCollisionObject* best = nullptr;
        btScalar bestFraction = 1;
        btVector3 bestNormal(0, 1, 0);
        const btTransform rayFrom(btMatrix3x3::getIdentity(), from), rayTo(btMatrix3x3::getIdentity(), to);
        for (const btCollisionObject* o : candidates_) {
            const btCollisionShape* shape = o->getCollisionShape();
            const btTransform& pose = o->getWorldTransform();
            bool exact = true;
            auto tryBox = [&](const btCollisionShape* s, const btTransform& at) {
                btScalar f;
                btVector3 n;
                switch (rayBox(from, to, *static_cast<const btBoxShape*>(s), at, f, n)) {
                    case BoxRay::Hit:
                        if (f < bestFraction) {
                            bestFraction = f;
                            bestNormal = n;
                            best = o;
                        }
                        break;
                    case BoxRay::Miss: break;
                    case BoxRay::Inside: exact = false; break;
                }
            };
            if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
                tryBox(shape, pose);
            } else if (shape->isCompound()) {
                const auto* compound = static_cast<const btCompoundShape*>(shape);
                for (int i = 0; i < compound->getNumChildShapes() && exact; ++i) {
                    const btCollisionShape* c = compound->getChildShape(i);
                    if (c->getShapeType() != BOX_SHAPE_PROXYTYPE) exact = false;
                }
                if (exact)
                    for (int i = 0; i < compound->getNumChildShapes(); ++i)
                        tryBox(compound->getChildShape(i), pose * compound->getChildTransform(i));
            } else {
                exact = false;
            }
            if (!exact) {
                general.m_closestHitFraction = 1;  // each object asked afresh; the closest kept below
                general.m_collisionObject = nullptr;
                btCollisionWorld::rayTestSingle(rayFrom, rayTo, const_cast<btCollisionObject*>(o), shape, pose, general);
                if (general.hasHit() && general.m_closestHitFraction < bestFraction) {
                    bestFraction = general.m_closestHitFraction;
                    bestNormal = general.m_hitNormalWorld;
                    best = o;
                }
            }
        }
        if (!best) return nullptr;
        result.m_distFraction = bestFraction;
        result.m_hitPointInWorld = from.lerp(to, bestFraction);
        result.m_hitNormalInWorld = bestNormal.length2() > 0 ? bestNormal.normalized() : btVector3(0, 1, 0);
        // The vehicle pushes back on what it stands on: a static collider stands in as the
        // world's fixed body, which nothing moves.
        auto* body = const_cast<btRigidBody*>(btRigidBody::upcast(best));
        return body ? body : &impl->fixedBody;
    }

private:
    std::vector<const btCollisionObject*> candidates_;  ///< kept between casts: no allocation per ray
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
