// The character mover: an upright capsule that game code moves. A move sweeps the capsule
// through the world in three legs: up (a jump, or a lift of stepOffset to get over a step),
// across (sliding along what it meets, climbing only walkable slopes), and down again (landing
// on the ground, which makes it grounded). The move with the lift is kept only when it gets
// further than the one without and ends on walkable ground, so steps up to stepOffset are
// climbed, and taller steps and steep slopes are not.

#include "platform/physics/character_mover.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/runtime_core.h"
#include "platform/physics/physics_internal.h"

namespace haulage {

HAULAGE_REGISTER(CharacterMover);

CharacterMover::CharacterMover() : state_(std::make_unique<State>(*this)) {}

// The fields are copied by the world through the class description (World::cloneTree); the
// copy gets engine state of its own.
CharacterMover::CharacterMover(const CharacterMover& other) : Component(other), state_(std::make_unique<State>(*this)) {}

CharacterMover::~CharacterMover() {
    if (state_->world) state_->world->remove(*state_);
}

void CharacterMover::activated() { core().system<PhysicsWorld>().impl().add(*state_); }

void CharacterMover::deactivated() {
    if (state_->world) state_->world->remove(*state_);
}

namespace {

constexpr float kSkin = 0.01f;        // gap kept between the capsule and what it touches
constexpr float kGroundProbe = 0.05f; // how far below the capsule ground still counts
const Vec3 kUpAxis{0, 1, 0};

/// Whether what a mover's sweep or probe meets stops it: solid colliders on layers it collides
/// with, never itself, triggers or the colliders of a body turned off.
bool blocksMover(const PhysicsWorld::Impl& impl, const btCollisionObject* self, int layer, const btBroadphaseProxy* proxy) {
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const Actor* a = actorOf(o);
    if (!a || o == self || a->kind == Actor::Kind::Trigger) return false;
    if (a->kind == Actor::Kind::Body && !a->solid) return false;
    return impl.layersCollide(layer, a->layer);
}

struct SweepHit {
    bool hit = false;
    float distance = 0;
    Vec3 normal{0};
    Vec3 point{0};  ///< where the capsule touches, in the world
};

/// The nearest solid thing the capsule meets moving along `dir`; surfaces it moves away from
/// (or along) are passed through, so resting on the floor never blocks a walk.
struct SweepCollector final : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorld::Impl* impl;
    const btCollisionObject* self;
    int layer;
    btVector3 dir;
    btVector3 normal{0, 0, 0};
    btVector3 point{0, 0, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return blocksMover(*impl, self, layer, proxy);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.length2() > 0) n.normalize();
        if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
        normal = n;
        point = r.m_hitPointLocal;  // a world point for convex sweeps
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

struct Mover {
    PhysicsWorld::Impl& m;
    CharacterMover::State& s;
    float minWalkDot;  // cos(slopeLimit): ground whose normal is at least this upright is walkable

    bool walkable(const Vec3& n) const { return n.y >= minWalkDot; }

    SweepHit sweep(const Vec3& from, const Vec3& delta) const {
        SweepHit out;
        const float len = glm::length(delta);
        if (len < 1e-7f) return out;
        SweepCollector cb;
        cb.impl = &m;
        cb.self = &s.object;
        cb.layer = s.layer;
        cb.dir = toBt(delta / len);
        const btTransform a(btQuaternion::getIdentity(), toBt(from));
        const btTransform b(btQuaternion::getIdentity(), toBt(from + delta));
        m.world.convexSweepTest(s.shape.get(), a, b, cb);
        if (cb.m_closestHitFraction < 1) {
            out.hit = true;
            out.distance = cb.m_closestHitFraction * len;
            out.normal = toVec3(cb.normal);
            out.point = toVec3(cb.point);
        }
        return out;
    }

    /// Whether the ground straight below the capsule's centre is walkable (a step's edge under
    /// the rim of the capsule is, a steep slope is not).
    bool walkableBelow(const Vec3& centre, float reach) const {
        struct Ray final : btCollisionWorld::ClosestRayResultCallback {
            using ClosestRayResultCallback::ClosestRayResultCallback;
            const PhysicsWorld::Impl* impl = nullptr;
            const btCollisionObject* self = nullptr;
            int layer = 0;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                return blocksMover(*impl, self, layer, proxy);
            }
        };
        const btVector3 from = toBt(centre), to = toBt(centre - kUpAxis * reach);
        Ray ray(from, to);
        ray.impl = &m;
        ray.self = &s.object;
        ray.layer = s.layer;
        m.world.rayTest(from, to, ray);
        return ray.hasHit() && walkable(toVec3(ray.m_hitNormalWorld.normalized()));
    }

    /// Slides along what it meets, up to a few times per move.
    Vec3 slide(Vec3 p, Vec3 delta) const {
        for (int i = 0; i < 4; ++i) {
            const float len = glm::length(delta);
            if (len < 1e-6f) break;
            const SweepHit h = sweep(p, delta);
            if (!h.hit) return p + delta;
            const Vec3 dir = delta / len;
            const float travel = std::max(0.0f, h.distance - kSkin);
            p += dir * travel;
            Vec3 rest = dir * (len - travel);
            Vec3 n = h.normal;
            if (!walkable(n)) {
                // A wall or a steep slope: slide along it, never up it.
                n.y = 0;
                const float nl = glm::length(n);
                if (nl < 1e-4f) break;
                n /= nl;
            }
            rest -= n * glm::dot(rest, n);
            delta = rest;
        }
        return p;
    }

    struct Result {
        Vec3 p{0};
        bool grounded = false;
        float footing = 0;  ///< height of the ground contact above the start's foot
    };

    Result attempt(const Vec3& start, const Vec3& motion, float stepUp, float halfHeight) const {
        Result r;
        Vec3 p = start;
        // Up: a jump, or the lift over a step.
        const float rise = std::max(motion.y, 0.0f) + stepUp;
        float lifted = 0;
        if (rise > 0) {
            const SweepHit h = sweep(p, kUpAxis * rise);
            const float d = h.hit ? std::max(0.0f, h.distance - kSkin) : rise;
            p += kUpAxis * d;
            lifted = std::min(stepUp, d);
        }
        // Across.
        p = slide(p, Vec3(motion.x, 0, motion.z));
        // Down: undo the lift and fall by the motion's downward part, looking a little further
        // for ground.
        const float drop = lifted + std::max(-motion.y, 0.0f);
        const SweepHit h = sweep(p, -kUpAxis * (drop + kGroundProbe));
        if (h.hit) {
            p -= kUpAxis * std::min(drop, std::max(0.0f, h.distance - kSkin));
            r.grounded = walkable(h.normal) || walkableBelow(p, halfHeight + kGroundProbe + stepUp + kSkin);
            r.footing = h.point.y - (start.y - halfHeight);
        } else {
            p -= kUpAxis * drop;
        }
        r.p = p;
        return r;
    }
};

float horizontalDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec3(a.x - b.x, 0, a.z - b.z)); }

}  // namespace

void CharacterMover::move(const Vec3& motion) {
    State& s = *state_;
    const double dt = attached() ? core().time().frameTime() : 0.0;
    if (!attached()) return;
    Transform& t = transform();
    const Vec3 before = t.position();
    if (!s.world || !enabled) {
        // Not in play: the motion is applied as it is.
        t.setPosition(before + motion);
        grounded_ = false;
        velocity_ = dt > 0 ? motion / static_cast<float>(dt) : Vec3(0);
        return;
    }
    PhysicsWorld::Impl& m = *s.world;
    m.ensureSynced();
    m.syncMover(s);  // its own shape and pose as they are now

    const Quat rot = t.rotation();
    const Vec3 start = before + rot * center;
    const float slope = std::clamp(slopeLimit, 0.0f, 90.0f) * 3.14159265358979323846f / 180.0f;
    Mover mover{m, s, std::cos(slope) - 1e-4f};
    const float halfHeight = s.height * 0.5f;

    Mover::Result result = mover.attempt(start, motion, 0, halfHeight);
    const bool horizontal = motion.x * motion.x + motion.z * motion.z > 1e-12f;
    // The lifted try can only win by getting further across; a move that already went the
    // whole way has nothing to gain from it.
    const float across = glm::length(Vec3(motion.x, 0, motion.z));
    const bool blocked = horizontalDistance(result.p, start) < across - 1e-5f;
    if (stepOffset > 0 && horizontal && blocked && motion.y <= 0) {
        const Mover::Result stepped = mover.attempt(start, motion, stepOffset, halfHeight);
        // Kept when it got further and stands on something no higher than a step (the rim of a
        // tall step would otherwise be climbed a little at each move).
        if (stepped.grounded && stepped.footing <= stepOffset + kSkin &&
            horizontalDistance(stepped.p, start) > horizontalDistance(result.p, start) + 1e-4f)
            result = stepped;
    }

    t.setPosition(result.p - rot * center);
    const Vec3 centre = t.position() + rot * center;
    s.object.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    if (s.inWorld) m.world.updateSingleAabb(&s.object);
    s.lastCentre = centre;
    s.poseKnown = true;
    grounded_ = result.grounded;
    velocity_ = dt > 0 ? (t.position() - before) / static_cast<float>(dt) : Vec3(0);
}

}  // namespace haulage
