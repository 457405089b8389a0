// The physics world: registries of the physics components, the sync with Bullet before each
// step, the write-back after it, trigger reports and the queries.
//
// Determinism: one Bullet world per runtime, exactly one internal step per fixed step, objects
// added in registration order, and every order that reaches game code taken from vectors or
// from creation serials, never from pointer values.

#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/runtime_core.h"
#include "platform/physics/physics_internal.h"

namespace haulage {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

template <class T>
void eraseValue(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

Object* parentObject(const Object& o) {
    Transform* p = o.transform().parent();
    return p ? &p->object() : nullptr;
}

int depthOf(const Object& o) {
    int d = 0;
    for (const Object* p = parentObject(o); p; p = parentObject(*p)) ++d;
    return d;
}

}  // namespace

// ---- pair filter -----------------------------------------------------------------------------

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const Actor* a = actorOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Actor* b = actorOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return false;
    if (a->kind == Actor::Kind::Trigger || b->kind == Actor::Kind::Trigger) return false;
    const bool aDynamic = a->kind == Actor::Kind::Body && a->dynamic;
    const bool bDynamic = b->kind == Actor::Kind::Body && b->dynamic;
    if (!aDynamic && !bDynamic) return false;  // static, kinematic and movers never meet each other
    if ((a->kind == Actor::Kind::Body && !a->solid) || (b->kind == Actor::Kind::Body && !b->solid)) return false;
    return impl->layersCollide(a->layer, b->layer);
}

// ---- the world -------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl(RuntimeCore& rt) : runtime(rt) {
    collide.fill(kAllLayers);
    filter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(toBt(gravity));
    world.getSolverInfo().m_numIterations = 20;  // a heavy trailer on its hitch wants more than 10
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    // Sleeping and static objects keep their boxes; whatever moves them refreshes them.
    world.setForceUpdateAllAabbs(false);
}

PhysicsWorld::Impl::~Impl() {
    // Every object is gone before the physics world is; anything still registered is let go
    // without touching Bullet objects it no longer owns.
    for (Joint::State* j : joints) {
        if (j->constraint) world.removeConstraint(j->constraint.get());
        j->constraint.reset();
        j->world = nullptr;
    }
    for (RigidBody::State* b : bodies) {
        if (b->inWorld) world.removeRigidBody(b->body.get());
        b->inWorld = false;
        b->world = nullptr;
    }
    for (Collider::State* c : colliders) {
        if (c->inWorld) world.removeCollisionObject(c->object.get());
        c->inWorld = false;
        c->world = nullptr;
    }
    for (CharacterMover::State* m : movers) {
        if (m->inWorld) world.removeCollisionObject(&m->object);
        m->inWorld = false;
        m->world = nullptr;
    }
}

PhysicsWorld::PhysicsWorld(RuntimeCore& runtime) : impl_(std::make_unique<Impl>(runtime)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(const Vec3& g) {
    impl_->gravity = g;
    impl_->world.setGravity(toBt(g));
    // Bullet only updates bodies that are awake: sleeping ones are set (and woken) here.
    for (RigidBody::State* b : impl_->bodies)
        if (b->inWorld && !b->kinematic && b->gravity) {
            b->body->setGravity(toBt(g));
            b->body->activate(true);
        }
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) return;
    auto& m = impl_->collide;
    const LayerMask before_a = m[a], before_b = m[b];
    if (collide) {
        m[a] |= layerBit(b);
        m[b] |= layerBit(a);
    } else {
        m[a] &= ~layerBit(b);
        m[b] &= ~layerBit(a);
    }
    if (m[a] != before_a || m[b] != before_b) impl_->filtersChanged = true;
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) return false;
    return impl_->layersCollide(a, b);
}

// ---- registration ----------------------------------------------------------------------------

void PhysicsWorld::Impl::add(Collider::State& c) {
    if (c.world) return;
    c.world = this;
    if (!c.serial) c.serial = nextSerial++;
    c.role = Collider::State::Role::None;
    colliders.push_back(&c);
    structureDirty = true;
}

void PhysicsWorld::Impl::remove(Collider::State& c) {
    if (c.world != this) return;
    detachCollider(c);
    dropOverlapsOf(c);
    eraseValue(colliders, &c);
    c.world = nullptr;
    structureDirty = true;
}

void PhysicsWorld::Impl::add(RigidBody::State& b) {
    if (b.world) return;
    b.world = this;
    if (!b.serial) b.serial = nextSerial++;
    b.shapeDirty = b.massDirty = true;
    b.poseKnown = false;
    bodies.push_back(&b);
    bodyByObject.try_emplace(&b.owner->object(), &b);
    structureDirty = true;
}

void PhysicsWorld::Impl::remove(RigidBody::State& b) {
    if (b.world != this) return;
    // Joints first: a constraint must never outlive a body it holds.
    for (Joint::State* j : joints)
        if (j->a == &b || j->b == &b) dropConstraint(*j);
    // Its colliders are found a new role (static, or a member of a body higher up) at the next sync.
    for (Collider::State* c : b.members) {
        c->role = Collider::State::Role::None;
        c->body = nullptr;
        c->childIndex = -1;
    }
    b.members.clear();
    for (Collider::State* c : colliders)
        if (c->body == &b) c->body = nullptr;  // triggers riding on it
    if (b.inWorld) {
        wakeAround(*b.body);
        world.removeRigidBody(b.body.get());
    }
    b.inWorld = false;
    b.body->setCollisionShape(&b.empty);
    b.compound.reset();
    b.shapeDirty = true;
    eraseValue(bodies, &b);
    const Object* owner = &b.owner->object();
    if (auto it = bodyByObject.find(owner); it != bodyByObject.end() && it->second == &b) {
        bodyByObject.erase(it);
        for (RigidBody::State* other : bodies)  // another body on the same object takes over
            if (&other->owner->object() == owner) {
                bodyByObject.emplace(owner, other);
                break;
            }
    }
    b.world = nullptr;
    structureDirty = true;
}

void PhysicsWorld::Impl::add(Joint::State& j) {
    if (j.world) return;
    j.world = this;
    joints.push_back(&j);
    structureDirty = true;
}

void PhysicsWorld::Impl::remove(Joint::State& j) {
    if (j.world != this) return;
    dropConstraint(j);
    eraseValue(joints, &j);
    j.world = nullptr;
}

void PhysicsWorld::Impl::add(CharacterMover::State& m) {
    if (m.world) return;
    m.world = this;
    if (!m.serial) m.serial = nextSerial++;
    m.poseKnown = false;
    movers.push_back(&m);
    structureDirty = true;
}

void PhysicsWorld::Impl::remove(CharacterMover::State& m) {
    if (m.world != this) return;
    if (m.inWorld) world.removeCollisionObject(&m.object);
    m.inWorld = false;
    eraseValue(movers, &m);
    m.world = nullptr;
    structureDirty = true;
}

void PhysicsWorld::Impl::detachCollider(Collider::State& c) {
    using Role = Collider::State::Role;
    if (c.role == Role::Member && c.body) {
        RigidBody::State& b = *c.body;
        eraseValue(b.members, &c);
        // Out of the compound at once: the shape may be deleted before the next sync.
        if (b.compound && c.shape) b.compound->removeChildShape(c.shape.get());
        b.shapeDirty = true;
        b.massDirty = true;
    }
    if (c.inWorld) {
        if (c.role == Role::Static) wakeAround(*c.object);
        world.removeCollisionObject(c.object.get());
    }
    c.inWorld = false;
    c.role = Role::None;
    c.body = nullptr;
    c.childIndex = -1;
}

void PhysicsWorld::Impl::wakeAround(const btCollisionObject& o) {
    struct Waker final : btBroadphaseAabbCallback {
        bool process(const btBroadphaseProxy* proxy) override {
            auto* rb = btRigidBody::upcast(static_cast<btCollisionObject*>(proxy->m_clientObject));
            if (rb && !rb->isStaticOrKinematicObject()) rb->activate(true);
            return true;
        }
    } waker;
    if (!o.getCollisionShape()) return;
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    const btVector3 margin(0.05f, 0.05f, 0.05f);
    broadphase.aabbTest(lo - margin, hi + margin, waker);
}

void PhysicsWorld::Impl::dropConstraint(Joint::State& j) {
    if (j.constraint) world.removeConstraint(j.constraint.get());
    j.constraint.reset();
    j.a = j.b = nullptr;
}

void PhysicsWorld::Impl::dropOverlapsOf(const Collider::State& c) {
    const TrackId id = c.owner->trackId();
    for (auto it = overlaps.begin(); it != overlaps.end();) {
        if (it->first.trigger == id) it = overlaps.erase(it);
        else ++it;
    }
}

void PhysicsWorld::Impl::removeAllFromWorld() {
    // The layer matrix changed: Bullet keeps pairs it has already made, so everything leaves
    // and the next sync adds it back (in registration order) to be paired afresh.
    for (Collider::State* c : colliders)
        if (c->inWorld) {
            world.removeCollisionObject(c->object.get());
            c->inWorld = false;
        }
    for (RigidBody::State* b : bodies)
        if (b->inWorld) {
            world.removeRigidBody(b->body.get());
            b->inWorld = false;
            if (!b->kinematic) b->body->activate(true);  // what it rests on may be gone now
        }
    for (CharacterMover::State* m : movers)
        if (m->inWorld) {
            world.removeCollisionObject(&m->object);
            m->inWorld = false;
        }
}

// ---- sync ------------------------------------------------------------------------------------

void PhysicsWorld::Impl::sync() {
    if (filtersChanged) {
        removeAllFromWorld();
        filtersChanged = false;
    }
    for (RigidBody::State* b : bodies) syncBodyFrame(*b);
    for (Collider::State* c : colliders) syncCollider(*c);
    for (RigidBody::State* b : bodies) syncBody(*b);
    for (CharacterMover::State* m : movers) syncMover(*m);
    for (Joint::State* j : joints) syncJoint(*j);
    structureDirty = false;
}

void PhysicsWorld::Impl::syncBodyFrame(RigidBody::State& b) {
    // Scale and centre of mass set the body's frame; the compound is built in that frame.
    const RigidBody& rb = *b.owner;
    const Vec3 scale = rb.object().transform().lossyScale();
    if (scale != b.scale || rb.centerOfMass != b.centerOfMass) {
        b.scale = scale;
        b.centerOfMass = rb.centerOfMass;
        b.comOffset = scale * rb.centerOfMass;
        b.shapeDirty = b.massDirty = true;
        b.poseKnown = false;  // the Bullet pose is re-derived from the object's pose
        ++b.generation;
    }
}

PhysicsWorld::Impl::Placement PhysicsWorld::Impl::place(const Collider& c) const {
    // One walk up the hierarchy gives everything: the world pose of the collider's centre,
    // its scale, the nearest body, and the pose in that body's frame (composed from local
    // transforms, so it does not drift as the body moves).
    Placement out;
    Vec3 p = c.center;
    Quat q{1, 0, 0, 0};
    Vec3 s{1, 1, 1};
    Vec3 bodyP{0};
    Quat bodyQ{1, 0, 0, 0};
    for (const Object* o = &c.object(); o;) {
        if (!out.body && !bodyByObject.empty()) {
            if (auto it = bodyByObject.find(o); it != bodyByObject.end()) {
                out.body = it->second;
                bodyP = p;
                bodyQ = q;
            }
        }
        const Transform& t = o->transform();
        p = t.localPosition() + t.localRotation() * (t.localScale() * p);
        q = t.localRotation() * q;
        s = t.localScale() * s;
        Transform* parent = t.parent();
        o = parent ? &parent->object() : nullptr;
    }
    out.world = toBt(p, glm::normalize(q));
    out.scale = glm::abs(s);
    if (out.body) out.inBody = toBt(out.body->scale * bodyP, glm::normalize(bodyQ));
    return out;
}

const PhysicsWorld::Impl::Placement& PhysicsWorld::Impl::placeIfMoved(Collider::State& c) const {
    std::uint64_t newest = 0;
    for (const Object* o = &c.owner->object(); o;) {
        const Transform& t = o->transform();
        newest = std::max(newest, t.changeStamp());
        Transform* parent = t.parent();
        o = parent ? &parent->object() : nullptr;
    }
    if (structureDirty || !c.placed || newest > c.placedStamp || c.owner->center != c.placedCenter) {
        c.placed = place(*c.owner);
        c.placedStamp = newest;
        c.placedCenter = c.owner->center;
    }
    return *c.placed;
}

void PhysicsWorld::Impl::syncCollider(Collider::State& c) {
    using Role = Collider::State::Role;
    Collider& col = *c.owner;
    Object& o = col.object();
    const Placement& at = placeIfMoved(c);

    const ShapeKey key = shapeKeyOf(col, c, at.scale);
    const bool shapeChanged = !c.shapeKey || !(*c.shapeKey == key);
    RigidBody::State* body = at.body;
    const Role role = !col.enabled ? Role::None : col.isTrigger ? Role::Trigger : body ? Role::Member : Role::Static;
    const int layer = o.layer();

    const bool roleChanged = role != c.role || (role == Role::Member && body != c.body);
    const bool layerChanged = layer != c.layer;
    if (roleChanged || shapeChanged || (layerChanged && c.inWorld)) {
        // A trigger that stops being one (disabled, or made solid) ends its overlaps silently.
        if (c.role == Role::Trigger && role != Role::Trigger) dropOverlapsOf(c);
        detachCollider(c);
    }
    c.layer = layer;
    if (shapeChanged) {
        c.shape = makeShape(key);
        c.shape->setUserPointer(&c);
        c.shapeKey = key;
    }
    if (role == Role::None) return;

    if (role == Role::Member) {
        if (c.role != Role::Member) {
            c.role = Role::Member;
            c.body = body;
            auto& members = body->members;
            members.insert(std::upper_bound(members.begin(), members.end(), &c,
                                          [](const Collider::State* x, const Collider::State* y) {
                                              return x->serial < y->serial;
                                          }),
                         &c);
            body->shapeDirty = body->massDirty = true;
        }
        const btTransform& pose = at.inBody;
        if (!(pose == c.pose)) {
            c.pose = pose;
            // A child moved within the body (a steered wheel): move it in the compound.
            if (!body->shapeDirty && body->compound && c.childIndex >= 0) {
                btTransform child = pose;
                child.setOrigin(pose.getOrigin() - toBt(body->comOffset));
                body->compound->updateChildTransform(c.childIndex, child);
                if (body->inWorld) world.updateSingleAabb(body->body.get());
            }
        }
        return;
    }

    // Static or trigger: a collision object of its own.
    c.role = role;
    c.body = role == Role::Trigger ? body : nullptr;
    if (!c.object) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setUserPointer(&c.actor);
    }
    c.actor.kind = role == Role::Trigger ? Actor::Kind::Trigger : Actor::Kind::Static;
    c.actor.layer = layer;
    const btTransform& pose = at.world;
    if (!c.inWorld) {
        c.object->setCollisionShape(c.shape.get());
        int flags = c.object->getCollisionFlags() & ~(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (role == Role::Trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.object->setCollisionFlags(flags);
        c.object->setWorldTransform(pose);
        c.pose = pose;
        world.addCollisionObject(c.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        // Asleep, as Bullet keeps static bodies: its box is refreshed only when it moves.
        c.object->forceActivationState(ISLAND_SLEEPING);
        c.inWorld = true;
    } else if (!(pose == c.pose)) {
        // Moved by game code (or riding on a body): teleport, waking what it leaves and meets.
        if (role == Role::Static) wakeAround(*c.object);
        c.pose = pose;
        c.object->setWorldTransform(pose);
        world.updateSingleAabb(c.object.get());
        if (role == Role::Static) wakeAround(*c.object);
    }
}

void PhysicsWorld::Impl::syncBody(RigidBody::State& b) {
    RigidBody& rb = *b.owner;
    Object& o = rb.object();
    btRigidBody& body = *b.body;
    bool readd = !b.inWorld;

    if (b.shapeDirty) {
        // Out of the world before its old compound goes: Bullet's pairs still point at it.
        if (b.inWorld) {
            wakeAround(body);
            world.removeRigidBody(&body);
        }
        b.inWorld = false;
        body.setCollisionShape(&b.empty);
        b.compound.reset();
        if (!b.members.empty()) {
            b.compound = std::make_unique<btCompoundShape>(b.members.size() > 8, static_cast<int>(b.members.size()));
            int i = 0;
            for (Collider::State* c : b.members) {
                btTransform child = c->pose;
                child.setOrigin(c->pose.getOrigin() - toBt(b.comOffset));
                b.compound->addChildShape(child, c->shape.get());
                c->childIndex = i++;
            }
            body.setCollisionShape(b.compound.get());
        } else {
            body.setCollisionShape(&b.empty);
        }
        b.actor.solid = !b.members.empty();
        b.shapeDirty = false;
        b.massDirty = true;
        readd = true;  // a new shape needs a fresh broadphase entry and fresh pairs
    }

    const bool kinematic = rb.isKinematic;
    const float mass = std::max(rb.mass, 1e-4f);
    if (kinematic != b.kinematic) {
        b.kinematic = kinematic;
        b.massDirty = true;
        readd = true;
        int flags = body.getCollisionFlags();
        if (kinematic) {
            body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
    }
    if (mass != b.mass) {
        b.mass = mass;
        b.massDirty = true;
    }
    if (b.massDirty) {
        btVector3 inertia(0, 0, 0);
        if (!kinematic && b.compound) b.compound->calculateLocalInertia(mass, inertia);
        body.setMassProps(kinematic ? 0 : mass, kinematic ? btVector3(0, 0, 0) : inertia);
        body.updateInertiaTensor();
        b.massDirty = false;
    }
    b.actor.dynamic = !kinematic;

    if (rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        if (b.gravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(toBt(gravity));
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        body.activate(true);
    }
    if (rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
        // Drag is a decay rate per second: v(t) = v0 e^(-drag t). Bullet damps by (1 - d)^dt.
        b.drag = rb.drag;
        b.angularDrag = rb.angularDrag;
        body.setDamping(1 - std::exp(-std::max(0.0f, rb.drag)), 1 - std::exp(-std::max(0.0f, rb.angularDrag)));
    }
    const Vec3 angularFactor(rb.freezeRotationX ? 0 : 1, rb.freezeRotationY ? 0 : 1, rb.freezeRotationZ ? 0 : 1);
    if (angularFactor != b.angularFactor) {
        b.angularFactor = angularFactor;
        body.setAngularFactor(toBt(angularFactor));
        body.setAngularVelocity(body.getAngularVelocity() * toBt(angularFactor));
        // Torque gathered before the change goes through the new factor too.
        const btVector3 force = body.getTotalForce(), torque = body.getTotalTorque();
        body.clearForces();
        body.applyCentralForce(force);  // the linear factor is always one
        body.applyTorque(torque);
    }
    const int layer = o.layer();
    if (layer != b.actor.layer) {
        b.actor.layer = layer;
        readd = true;
    }

    // The pose: a move target, or the transform if game code moved it.
    const Vec3 objPos = o.transform().position();
    const Quat objRot = o.transform().rotation();
    bool push = false;
    Vec3 pos = objPos;
    Quat rot = objRot;
    if (b.movePos || b.moveRot) {
        if (b.movePos) pos = *b.movePos;
        if (b.moveRot) rot = glm::normalize(*b.moveRot);
        b.movePos.reset();
        b.moveRot.reset();
        b.moved = true;
        push = true;
    } else if (!b.poseKnown || objPos != b.lastPos || objRot != b.lastRot) {
        push = true;
    }
    b.lastPos = objPos;
    b.lastRot = objRot;
    b.poseKnown = true;
    if (push) {
        const btTransform t = toBt(pos + rot * b.comOffset, rot);
        if (kinematic && b.inWorld && !readd) {
            // A kinematic body moves during the step, like any other: it stays where it is for
            // the solver, with the velocity that takes it to the target, and is put there after
            // the step. (Put there first, constraints and contacts would see it a step early and
            // what it pulls would overshoot by its motion.) Bullet takes the velocity from the
            // previous pose to the current one, so the previous pose is set one motion back.
            const btTransform now = body.getWorldTransform();
            btTransform back;
            back.setOrigin(now.getOrigin() * 2 - t.getOrigin());
            back.setRotation(now.getRotation() * t.getRotation().inverse() * now.getRotation());
            body.setInterpolationWorldTransform(back);
            b.kinematicTarget = t;
        } else {
            // A teleport: velocity kept. (For a kinematic body Bullet would keep the old pose
            // as the previous one and see a huge velocity: both are set.)
            body.setCenterOfMassTransform(t);
            body.setInterpolationWorldTransform(t);
            if (!kinematic) body.activate(true);
        }
    }

    if (readd) {
        if (b.inWorld) world.removeRigidBody(&body);
        world.addRigidBody(&body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        if (!b.gravity) body.setGravity(btVector3(0, 0, 0));
        b.inWorld = true;
    } else if (push) {
        world.updateSingleAabb(&body);
    }
    b.depth = depthOf(o);
}

void PhysicsWorld::Impl::syncMover(CharacterMover::State& m) {
    CharacterMover& mv = *m.owner;
    Object& o = mv.object();
    if (!mv.enabled) {
        if (m.inWorld) world.removeCollisionObject(&m.object);
        m.inWorld = false;
        return;
    }
    bool readd = !m.inWorld;
    const float radius = std::max(mv.radius, 1e-3f);
    const float height = std::max(mv.height, 2 * radius);
    if (!m.shape || radius != m.radius || height != m.height) {
        m.radius = radius;
        m.height = height;
        if (m.inWorld) world.removeCollisionObject(&m.object);
        m.inWorld = false;
        m.shape = std::make_unique<btCapsuleShape>(radius, height - 2 * radius);
        m.object.setCollisionShape(m.shape.get());
        m.object.setCollisionFlags(m.object.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        m.object.forceActivationState(DISABLE_DEACTIVATION);
        readd = true;
    }
    if (o.layer() != m.layer) {
        m.layer = o.layer();
        readd = true;
    }
    m.actor.layer = m.layer;
    const Transform& t = o.transform();
    const Vec3 centre = t.position() + t.rotation() * mv.center;
    const bool moved = !m.poseKnown || centre != m.lastCentre;
    m.lastCentre = centre;
    m.poseKnown = true;
    if (moved) m.object.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    if (readd) {
        if (m.inWorld) world.removeCollisionObject(&m.object);
        world.addCollisionObject(&m.object, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        m.inWorld = true;
    } else if (moved) {
        world.updateSingleAabb(&m.object);
    }
}

void PhysicsWorld::Impl::syncJoint(Joint::State& j) {
    Joint& jt = *j.owner;
    RigidBody* rbA = jt.object().getComponent<RigidBody>();
    RigidBody::State* a = rbA && rbA->state().world == this && rbA->state().inWorld ? &rbA->state() : nullptr;
    RigidBody::State* b = nullptr;
    bool missing = false;  // joined to a body that is gone or not in play: no joint at all
    if (!jt.connectedBody.id().null()) {
        RigidBody* rbB = jt.connectedBody.get();
        if (rbB && rbB->state().world == this && rbB->state().inWorld) b = &rbB->state();
        else missing = true;
    }
    if (!jt.enabled || !a || missing || a == b) {
        dropConstraint(j);
        return;
    }

    const Quat rotA = a->owner->object().transform().rotation();
    if (a != j.refA || b != j.refB || j.refWorld != (b == nullptr)) {
        // A new pair: the relative orientation they have now is the joint's rest.
        j.refA = a;
        j.refB = b;
        j.refWorld = b == nullptr;
        const Quat rest = b ? glm::inverse(b->owner->object().transform().rotation()) * rotA : rotA;
        j.reference = toBt(glm::normalize(rest));
        dropConstraint(j);
    }

    const bool rebuild = !j.constraint || a != j.a || b != j.b || a->generation != j.genA ||
                         (b && b->generation != j.genB) || jt.anchor != j.anchor ||
                         jt.connectedAnchor != j.connectedAnchor;
    if (rebuild) {
        dropConstraint(j);
        const btTransform frameA(btQuaternion::getIdentity(), toBt(a->scale * jt.anchor - a->comOffset));
        // To a body: its anchor in its frame. To the world: connectedAnchor is a world point.
        const btTransform frameB(j.reference, b ? toBt(b->scale * jt.connectedAnchor - b->comOffset)
                                                : toBt(jt.connectedAnchor));
        // Y first in the angle order: only the middle angle is confined to +-90 degrees, and
        // the turn about Y must be free to go all the way round.
        j.constraint = std::make_unique<btGeneric6DofSpring2Constraint>(
            *a->body, b ? *b->body : fixedBody, frameA, frameB, RO_YXZ);
        j.constraint->setLinearLowerLimit(btVector3(0, 0, 0));
        j.constraint->setLinearUpperLimit(btVector3(0, 0, 0));
        // The hitch is pulled back together firmly; the angle limits are left soft (Bullet's
        // usual 0.2), as stiffer ones make a jackknifing pair blow up.
        for (int axis = 0; axis < 6; ++axis) {
            j.constraint->setParam(BT_CONSTRAINT_STOP_ERP, axis < 3 ? 0.8f : 0.2f, axis);
            j.constraint->setParam(BT_CONSTRAINT_STOP_CFM, 0.0f, axis);
        }
        world.addConstraint(j.constraint.get(), true);
        j.a = a;
        j.b = b;
        j.genA = a->generation;
        j.genB = b ? b->generation : 0;
        j.anchor = jt.anchor;
        j.connectedAnchor = jt.connectedAnchor;
        j.angularYLimit = j.swingLimit = -1;  // forces the limits below
        a->body->activate(true);
        if (b) b->body->activate(true);
    }
    if (jt.angularYMotion != j.angularYMotion || jt.angularYLimit != j.angularYLimit || jt.swingLimit != j.swingLimit) {
        j.angularYMotion = jt.angularYMotion;
        j.angularYLimit = jt.angularYLimit;
        j.swingLimit = jt.swingLimit;
        const float swing = std::clamp(jt.swingLimit, 0.0f, 85.0f) * kDegToRad;
        j.constraint->setLimit(3, -swing, swing);  // X
        j.constraint->setLimit(5, -swing, swing);  // Z
        switch (jt.angularYMotion) {
            case AngularMotion::Free: j.constraint->setLimit(4, 1, -1); break;  // lower > upper: free
            case AngularMotion::Locked: j.constraint->setLimit(4, 0, 0); break;
            case AngularMotion::Limited: {
                const float lim = std::max(0.0f, jt.angularYLimit);
                if (lim >= 180.0f) j.constraint->setLimit(4, 1, -1);
                else j.constraint->setLimit(4, -lim * kDegToRad, lim * kDegToRad);
                break;
            }
        }
        a->body->activate(true);
        if (b) b->body->activate(true);
    }
}

// ---- after the step --------------------------------------------------------------------------

void PhysicsWorld::Impl::writeBack() {
    // Parents before children, so a body below another one is written last.
    writeOrder.assign(bodies.begin(), bodies.end());
    std::stable_sort(writeOrder.begin(), writeOrder.end(),
                     [](const RigidBody::State* x, const RigidBody::State* y) { return x->depth < y->depth; });
    for (RigidBody::State* b : writeOrder) {
        if (!b->inWorld) continue;
        if (b->kinematicTarget) {
            b->body->setWorldTransform(*b->kinematicTarget);
            b->body->setInterpolationWorldTransform(*b->kinematicTarget);
            world.updateSingleAabb(b->body.get());
            b->kinematicTarget.reset();
        }
        const bool write = b->kinematic ? b->moved : b->body->isActive();
        b->moved = false;
        if (!write) continue;
        const btTransform& t = b->body->getWorldTransform();
        const Quat rot = glm::normalize(toQuat(t.getRotation()));
        const Vec3 pos = toVec3(t.getOrigin()) - rot * b->comOffset;
        Transform& tr = b->owner->object().transform();
        tr.setPosition(pos);
        tr.setRotation(rot);
        if (!b->kinematic) world.updateSingleAabb(b->body.get());  // queries and triggers see the new pose
    }
    // The poses as the transforms now give them back, to tell later moves by game code apart.
    for (RigidBody::State* b : writeOrder) {
        if (!b->inWorld) continue;
        const Transform& tr = b->owner->object().transform();
        b->lastPos = tr.position();
        b->lastRot = tr.rotation();
    }
    // Triggers riding on bodies follow them.
    for (Collider::State* c : colliders) {
        if (c->role != Collider::State::Role::Trigger || !c->body || !c->inWorld) continue;
        const btTransform pose = placeIfMoved(*c).world;
        if (!(pose == c->pose)) {
            c->pose = pose;
            c->object->setWorldTransform(pose);
            world.updateSingleAabb(c->object.get());
        }
    }
}

namespace {

/// Collects what overlaps one trigger: colliders (body members, statics or triggers) and movers.
struct TriggerContacts final : btCollisionWorld::ContactResultCallback {
    const Collider::State* trigger = nullptr;
    bool triggerMoves = false;  ///< it rides on a body or on a mover's object
    struct Found {
        Collider::State* collider;
        CharacterMover::State* mover;
    };
    std::vector<Found> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Actor* a = actorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!a || a == &trigger->actor) return false;
        switch (a->kind) {
            case Actor::Kind::Body: return a->solid && !(trigger->body && a->body == trigger->body);
            // Two triggers meet once: the one made first reports.
            case Actor::Kind::Trigger: return a->collider->serial > trigger->serial;
            case Actor::Kind::Static: return triggerMoves;  // static against static never reports
            default: return true;
        }
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0) return 0;  // near but apart
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == trigger->object.get() ? w1 : w0;
        const Actor* a = actorOf(other->getCollisionObject());
        if (!a) return 0;
        Found f{nullptr, nullptr};
        if (a->kind == Actor::Kind::Mover) f.mover = a->mover;
        else f.collider = PhysicsWorld::Impl::colliderOfShape(other->getCollisionShape());
        if (!f.collider && !f.mover) return 0;
        for (const Found& g : found)
            if (g.collider == f.collider && g.mover == f.mover) return 0;
        found.push_back(f);
        return 0;
    }
};

enum class TriggerPhase { Enter, Stay, Leave };

struct TriggerReport {
    TriggerPhase phase;
    std::uint64_t triggerSerial;
    std::uint64_t otherOrder;
    Handle<Object> trigger;
    Handle<Object> other;
};

/// Tells the live behaviours of `to` about `other`, re-checking before each call, since a
/// callback may deactivate or destroy what the next one would be told about.
void deliver(TriggerPhase phase, const Handle<Object>& to, const Handle<Object>& other) {
    Object* target = to.get();
    if (!target) return;
    std::vector<Handle<Behaviour>> listeners;
    for (const auto& c : target->components())
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) listeners.emplace_back(b);
    for (const Handle<Behaviour>& h : listeners) {
        Behaviour* b = h.get();
        Object* o = other.get();
        if (!b || !o || !b->isLive()) continue;
        switch (phase) {
            case TriggerPhase::Enter: b->onTriggerEnter(*o); break;
            case TriggerPhase::Stay: b->onTriggerStay(*o); break;
            case TriggerPhase::Leave: b->onTriggerLeave(*o); break;
        }
    }
}

}  // namespace

void PhysicsWorld::Impl::reportTriggers() {
    using Role = Collider::State::Role;
    std::map<OverlapKey, Overlap> now;
    TriggerContacts contacts;
    // A fixed trigger reports only what moves (bodies, walkers, triggers riding on bodies), so
    // one whose box meets none of theirs has nothing to report and skips the contact test.
    movingBoxes.clear();
    auto addBox = [this](const btCollisionObject& o) {
        if (const btBroadphaseProxy* p = o.getBroadphaseHandle()) movingBoxes.push_back({p->m_aabbMin, p->m_aabbMax});
    };
    for (RigidBody::State* b : bodies)
        if (b->inWorld) addBox(*b->body);
    for (CharacterMover::State* m : movers)
        if (m->inWorld) addBox(m->object);
    for (Collider::State* c : colliders)
        if (c->role == Role::Trigger && c->body && c->inWorld) addBox(*c->object);
    auto meetsAMovingBox = [this](const btCollisionObject& o) {
        btVector3 lo, hi;
        o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
        for (const auto& [mlo, mhi] : movingBoxes)
            if (TestAabbAgainstAabb2(lo, hi, mlo, mhi)) return true;
        return false;
    };
    for (Collider::State* t : colliders) {
        if (t->role != Role::Trigger || !t->inWorld) continue;
        Object& tObj = t->owner->object();
        // A trigger carried by a walker moves too, and meets fixed colliders as well.
        bool triggerHasBody = t->body != nullptr;
        if (!triggerHasBody) {
            const bool meets = meetsAMovingBox(*t->object);
            triggerHasBody = tObj.getComponent<CharacterMover>() != nullptr;
            if (!meets && !triggerHasBody) continue;
        }
        contacts.trigger = t;
        contacts.triggerMoves = triggerHasBody;
        contacts.found.clear();
        world.contactTest(t->object.get(), contacts);
        if (contacts.found.empty()) continue;

        for (const TriggerContacts::Found& f : contacts.found) {
            Object* oObj;
            int oLayer;
            std::uint64_t oSerial;
            bool oHasBody;
            if (f.mover) {
                oObj = &f.mover->owner->object();
                oLayer = f.mover->layer;
                oSerial = f.mover->serial;
                oHasBody = true;
            } else {
                const Collider::State& c = *f.collider;
                if (c.role == Role::None) continue;
                if (t->body && c.body == t->body) continue;  // its own body
                oObj = c.body ? &c.body->owner->object() : &c.owner->object();
                oLayer = c.layer;
                oSerial = c.serial;
                oHasBody = c.body != nullptr;
            }
            if (oObj == &tObj) continue;
            if (!triggerHasBody && !oHasBody) continue;  // static against static: no report
            if (!layersCollide(t->layer, oLayer)) continue;
            const OverlapKey key{t->owner->trackId(), oObj->trackId()};
            auto [it, inserted] = now.try_emplace(key, Overlap{t->serial, oSerial, Handle<Object>(tObj), Handle<Object>(oObj)});
            if (!inserted) it->second.otherOrder = std::min(it->second.otherOrder, oSerial);
        }
    }

    std::vector<TriggerReport> reports;
    for (const auto& [key, ov] : now) {
        const bool stays = overlaps.count(key) != 0;
        reports.push_back({stays ? TriggerPhase::Stay : TriggerPhase::Enter, ov.triggerSerial, ov.otherOrder,
                           ov.triggerObject, ov.otherObject});
    }
    for (const auto& [key, ov] : overlaps) {
        if (now.count(key)) continue;
        // An object that was deactivated or destroyed leaves silently.
        Object* other = ov.otherObject.get();
        if (!other || !other->activeInHierarchy() || !ov.triggerObject) continue;
        reports.push_back({TriggerPhase::Leave, ov.triggerSerial, ov.otherOrder, ov.triggerObject, ov.otherObject});
    }
    // The new set is in place before any callback runs: a callback that turns a trigger off
    // removes its overlaps from this set.
    overlaps = std::move(now);

    std::sort(reports.begin(), reports.end(), [](const TriggerReport& x, const TriggerReport& y) {
        if (x.triggerSerial != y.triggerSerial) return x.triggerSerial < y.triggerSerial;
        if (x.otherOrder != y.otherOrder) return x.otherOrder < y.otherOrder;
        return x.phase > y.phase;  // a collider that changed bodies: the old one leaves first
    });
    for (const TriggerReport& r : reports) {
        deliver(r.phase, r.trigger, r.other);
        deliver(r.phase, r.other, r.trigger);
    }
}

void PhysicsWorld::physicsStep(double stepSeconds) {
    Impl& m = *impl_;
    m.sync();
    // One internal step of exactly this length: no sub-stepping, no interpolation.
    m.world.stepSimulation(static_cast<btScalar>(stepSeconds), 0, static_cast<btScalar>(stepSeconds));
    m.writeBack();
    m.reportTriggers();
}

// ---- queries ---------------------------------------------------------------------------------

bool PhysicsWorld::Impl::queryAccepts(const Actor* a, LayerMask mask, bool includeTriggers) const {
    if (!a) return false;
    switch (a->kind) {
        case Actor::Kind::Body: return a->solid;  // its colliders are checked one by one
        case Actor::Kind::Trigger: return includeTriggers && (mask & layerBit(a->layer));
        default: return (mask & layerBit(a->layer)) != 0;
    }
}

Collider::State* PhysicsWorld::Impl::colliderOfChild(const btCollisionObject* o, int childIndex) {
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape && shape->isCompound()) {
        auto* compound = static_cast<const btCompoundShape*>(shape);
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
        return colliderOfShape(compound->getChildShape(childIndex));
    }
    return colliderOfShape(shape);
}

namespace {

struct RayCollector final : btCollisionWorld::RayResultCallback {
    const PhysicsWorld::Impl* impl;
    LayerMask mask;
    bool triggers;
    bool all;
    btVector3 from, to;
    float length;
    std::vector<RaycastHit> hits;
    std::vector<std::uint64_t> serials;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return impl->queryAccepts(actorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask, triggers);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const Actor* a = actorOf(r.m_collisionObject);
        Collider::State* c = nullptr;
        Object* object = nullptr;
        std::uint64_t serial = 0;
        if (a->kind == Actor::Kind::Mover) {
            object = &a->mover->owner->object();
            serial = a->mover->serial;
        } else {
            c = PhysicsWorld::Impl::colliderOfChild(
                r.m_collisionObject, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
            if (!c || !(mask & layerBit(c->layer))) return m_closestHitFraction;
            object = &c->owner->object();
            serial = c->serial;
        }
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        RaycastHit hit;
        hit.point = toVec3(from.lerp(to, r.m_hitFraction));
        hit.normal = toVec3(n.length2() > 0 ? n.normalized() : n);
        hit.distance = r.m_hitFraction * length;
        hit.collider = c ? c->owner : nullptr;
        hit.object = object;
        m_collisionObject = r.m_collisionObject;
        if (all) {
            hits.push_back(hit);
            serials.push_back(serial);
            return m_closestHitFraction;
        }
        hits.assign(1, hit);
        m_closestHitFraction = r.m_hitFraction;
        return r.m_hitFraction;
    }
};

struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    const PhysicsWorld::Impl* impl;
    const btCollisionObject* probe;
    LayerMask mask;
    bool triggers;
    bool stopAtFirst;
    bool any = false;
    std::vector<Collider::State*> found;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (stopAtFirst && any) return false;
        return impl->queryAccepts(actorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)), mask, triggers);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > 0) return 0;
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
        const Actor* a = actorOf(other->getCollisionObject());
        if (!a) return 0;
        if (a->kind == Actor::Kind::Mover) {
            any = true;  // a mover has no collider to list, but it is there
            return 0;
        }
        Collider::State* c = PhysicsWorld::Impl::colliderOfShape(other->getCollisionShape());
        if (!c || !(mask & layerBit(c->layer))) return 0;
        any = true;
        if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
        return 0;
    }
};

OverlapCollector overlapSphereQuery(PhysicsWorld::Impl& m, const Vec3& center, float radius, LayerMask mask,
                                    bool triggers, bool stopAtFirst) {
    m.ensureSynced();
    btSphereShape sphere(std::max(radius, 0.0f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(center)));
    OverlapCollector cb;
    cb.impl = &m;
    cb.probe = &probe;
    cb.mask = mask;
    cb.triggers = triggers;
    cb.stopAtFirst = stopAtFirst;
    m.world.contactTest(&probe, cb);
    return cb;
}

RayCollector castRay(PhysicsWorld::Impl& m, const Vec3& origin, const Vec3& direction, float maxDistance,
                     LayerMask mask, bool triggers, bool all) {
    RayCollector cb;
    cb.impl = &m;
    cb.mask = mask;
    cb.triggers = triggers;
    cb.all = all;
    const float len = glm::length(direction);
    if (!(len > 0) || !(maxDistance > 0)) return cb;
    m.ensureSynced();
    const Vec3 dir = direction / len;
    cb.from = toBt(origin);
    cb.to = toBt(origin + dir * maxDistance);
    cb.length = maxDistance;
    m.world.rayTest(cb.from, cb.to, cb);
    return cb;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                LayerMask mask, bool includeTriggers) const {
    RayCollector cb = castRay(*impl_, origin, direction, maxDistance, mask, includeTriggers, false);
    if (cb.hits.empty()) return std::nullopt;
    return cb.hits.front();
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 LayerMask mask, bool includeTriggers) const {
    RayCollector cb = castRay(*impl_, origin, direction, maxDistance, mask, includeTriggers, true);
    std::vector<std::size_t> order(cb.hits.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t x, std::size_t y) {
        if (cb.hits[x].distance != cb.hits[y].distance) return cb.hits[x].distance < cb.hits[y].distance;
        return cb.serials[x] < cb.serials[y];
    });
    std::vector<RaycastHit> out;
    out.reserve(order.size());
    for (std::size_t i : order) out.push_back(cb.hits[i]);
    return out;
}

bool PhysicsWorld::checkSphere(const Vec3& center, float radius, LayerMask mask, bool includeTriggers) const {
    return overlapSphereQuery(*impl_, center, radius, mask, includeTriggers, true).any;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                   bool includeTriggers) const {
    OverlapCollector cb = overlapSphereQuery(*impl_, center, radius, mask, includeTriggers, false);
    std::sort(cb.found.begin(), cb.found.end(),
              [](const Collider::State* x, const Collider::State* y) { return x->serial < y->serial; });
    std::vector<Collider*> out;
    out.reserve(cb.found.size());
    for (Collider::State* c : cb.found) out.push_back(c->owner);
    return out;
}

}  // namespace haulage
