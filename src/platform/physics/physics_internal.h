#pragma once
// What the physics components and the physics world share behind the public headers: the
// Bullet objects, the state each component keeps, and the world's registries. Only the
// physics sources include this file; nothing of Bullet leaves src/platform/physics/.
//
// How the pieces map onto Bullet:
// - a RigidBody is one btRigidBody whose shape is a compound of the solid colliders on its
//   object and on descendants without a body of their own (an empty shape while it has none);
// - a solid collider with no body above it is a static btCollisionObject of its own;
// - a trigger collider is a btCollisionObject of its own that never takes part in the
//   simulation (the pair filter keeps it out); its overlaps are found after each step;
// - a character mover is a kinematic capsule object that dynamic bodies bump into.
// Every collision object's user pointer is an Actor saying which of these it is.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/colliders.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace haulage {

// ---- conversions -------------------------------------------------------------------------

inline btVector3 toBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 toVec3(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform toBt(const Vec3& p, const Quat& q) { return btTransform(toBt(q), toBt(p)); }

// ---- what a collision object stands for ---------------------------------------------------

struct Actor {
    enum class Kind { Body, Static, Trigger, Mover };
    explicit Actor(Kind k) : kind(k) {}
    Kind kind;
    int layer = 0;         ///< the layer the pair filter and queries use (as of the last sync)
    bool dynamic = false;  ///< Body: moved by the simulation (not kinematic)
    bool solid = true;     ///< Body: has at least one collider to collide with
    RigidBody::State* body = nullptr;
    Collider::State* collider = nullptr;  ///< Static / Trigger
    CharacterMover::State* mover = nullptr;
};

inline const Actor* actorOf(const btCollisionObject* o) {
    return o ? static_cast<const Actor*>(o->getUserPointer()) : nullptr;
}

/// A collider's shape at its current size, scale included: rebuilt when this changes.
struct ShapeKey {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 dims{0};  ///< Box: half extents; Sphere: radius in x; Capsule: radius, total height
    int axis = 1;  ///< Capsule: 0 = X, 1 = Y, 2 = Z
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

// ---- component state -------------------------------------------------------------------------

/// Where a collider sits: in the world, and in the frame of the body it belongs to.
struct ColliderPlacement {
    btTransform world = btTransform::getIdentity();  ///< the collider's centre and rotation
    Vec3 scale{1};                                    ///< its lossy scale, made positive
    RigidBody::State* body = nullptr;                 ///< the nearest body on it or above
    btTransform inBody = btTransform::getIdentity();  ///< in that body's frame
};

struct Collider::State {
    enum class Role { None, Static, Trigger, Member };

    explicit State(Collider& c) : owner(&c) { actor.collider = this; }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    Collider* owner;
    PhysicsWorld::Impl* world = nullptr;  ///< set while registered (its object is active)
    std::uint64_t serial = 0;             ///< creation order in its world, for stable orders
    Role role = Role::None;
    /// Member: the body whose compound holds the shape. Trigger: the body it rides on, if any.
    RigidBody::State* body = nullptr;
    int layer = 0;
    std::optional<ShapeKey::Kind> kind;  ///< which collider class it is (looked up once)
    bool unknownClass = false;
    std::optional<ShapeKey> shapeKey;
    std::unique_ptr<btCollisionShape> shape;    ///< user pointer: this state
    std::unique_ptr<btCollisionObject> object;  ///< Static / Trigger
    Actor actor{Actor::Kind::Static};
    bool inWorld = false;                       ///< `object` is in the Bullet world
    btTransform pose = btTransform::getIdentity();  ///< Member: in the body's frame; else world
    int childIndex = -1;                        ///< Member: its index in the body's compound
    /// Where it was last placed, with its centre and the newest transform stamp on its chain
    /// then: while neither changes and no body came or went, the placement still holds.
    std::uint64_t placedStamp = 0;
    Vec3 placedCenter{0};
    std::optional<ColliderPlacement> placed;
};

struct RigidBody::State {
    explicit State(RigidBody& rb);
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    RigidBody* owner;
    PhysicsWorld::Impl* world = nullptr;
    std::uint64_t serial = 0;
    btEmptyShape empty;  ///< the shape while no collider is attached
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    Actor actor{Actor::Kind::Body};
    std::vector<Collider::State*> members;  ///< solid colliders in the compound, by serial
    bool inWorld = false;
    bool shapeDirty = true;  ///< members or their shapes changed: rebuild the compound
    bool massDirty = true;   ///< mass or inertia must be worked out again

    // Settings as last applied, compared with the described fields each step.
    float mass = -1;
    bool kinematic = false;
    bool gravity = true;
    float drag = -1;
    float angularDrag = -1;
    Vec3 angularFactor{-1};
    Vec3 centerOfMass{0};
    Vec3 scale{1};       ///< the object's lossy scale (the compound is built at this scale)
    Vec3 comOffset{0};   ///< centre of mass from the object's origin, in the unscaled body frame
    std::uint32_t generation = 0;  ///< bumps when the body frame moves (joints rebuild)

    // The object's world pose as last written or read: a different pose means game code moved it.
    Vec3 lastPos{0};
    Quat lastRot{1, 0, 0, 0};
    bool poseKnown = false;
    std::optional<Vec3> movePos;  ///< movePosition / moveRotation targets for the next step
    std::optional<Quat> moveRot;
    bool moved = false;           ///< a move target was applied since the last step: write it back
    std::optional<btTransform> kinematicTarget;  ///< where a kinematic body is after this step
    int depth = 0;                ///< hierarchy depth of the object, for the write-back order
};

struct Joint::State {
    explicit State(Joint& j) : owner(&j) {}
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    Joint* owner;
    PhysicsWorld::Impl* world = nullptr;
    std::unique_ptr<btGeneric6DofSpring2Constraint> constraint;
    // What the constraint was built from.
    RigidBody::State* a = nullptr;
    RigidBody::State* b = nullptr;
    std::uint32_t genA = 0, genB = 0;
    Vec3 anchor{0}, connectedAnchor{0};
    AngularMotion angularYMotion = AngularMotion::Free;
    float angularYLimit = -1, swingLimit = -1;
    // The relative orientation the joint holds as its rest: taken when the pair first joined.
    RigidBody::State* refA = nullptr;
    RigidBody::State* refB = nullptr;
    bool refWorld = false;
    btQuaternion reference = btQuaternion::getIdentity();
};

struct CharacterMover::State {
    explicit State(CharacterMover& m) : owner(&m) {
        actor.mover = this;
        object.setUserPointer(&actor);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    CharacterMover* owner;
    PhysicsWorld::Impl* world = nullptr;
    std::uint64_t serial = 0;
    std::unique_ptr<btCapsuleShape> shape;
    float radius = -1, height = -1;
    btCollisionObject object;
    Actor actor{Actor::Kind::Mover};
    bool inWorld = false;
    int layer = 0;
    Vec3 lastCentre{0};  ///< capsule centre in the world as last written or read
    bool poseKnown = false;
};

// ---- the world -------------------------------------------------------------------------------

/// Keeps Bullet from pairing what must not collide: triggers, static with static, layers the
/// matrix separates.
struct PairFilter final : btOverlapFilterCallback {
    const PhysicsWorld::Impl* impl = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

/// One trigger overlap: a trigger collider and the object overlapping it.
struct OverlapKey {
    TrackId trigger;  ///< the trigger collider
    TrackId other;    ///< the object told as "other" (a body's object, or the collider's own)
    friend auto operator<=>(const OverlapKey&, const OverlapKey&) = default;
};
struct Overlap {
    std::uint64_t triggerSerial = 0;
    std::uint64_t otherOrder = 0;  ///< lowest serial among the other side's colliders
    Handle<Object> triggerObject;
    Handle<Object> otherObject;
};

struct PhysicsWorld::Impl {
    explicit Impl(RuntimeCore& rt);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    RuntimeCore& runtime;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    btEmptyShape fixedShape;
    btRigidBody fixedBody{0, nullptr, &fixedShape};  ///< the far end of joints to the world
    Vec3 gravity{0, -9.81f, 0};

    std::array<LayerMask, 32> collide;  ///< bit b of collide[a]: layers a and b collide
    bool filtersChanged = false;        ///< the matrix changed: every object re-pairs
    bool structureDirty = true;         ///< something registered or left since the last sync
    std::vector<std::pair<btVector3, btVector3>> movingBoxes;  ///< reportTriggers' scratch, kept to spare allocations
    std::uint64_t nextSerial = 1;

    // Registered components, in registration order.
    std::vector<Collider::State*> colliders;
    std::vector<RigidBody::State*> bodies;
    std::vector<CharacterMover::State*> movers;
    std::vector<Joint::State*> joints;
    std::vector<RigidBody::State*> writeOrder;  ///< bodies by depth (scratch)
    /// The registered body on each object that has one (looked up, never iterated).
    std::unordered_map<const Object*, RigidBody::State*> bodyByObject;
    std::map<OverlapKey, Overlap> overlaps;     ///< trigger overlaps as of the last step

    bool layersCollide(int a, int b) const { return (collide[a & 31] >> (b & 31)) & 1u; }

    // ---- registration (components call these from activated / deactivated) ----
    void add(Collider::State& c);
    void remove(Collider::State& c);
    void add(RigidBody::State& b);
    void remove(RigidBody::State& b);
    void add(Joint::State& j);
    void remove(Joint::State& j);
    void add(CharacterMover::State& m);
    void remove(CharacterMover::State& m);

    // ---- the step ----
    /// Brings Bullet up to date with the components: fields, hierarchy, moved transforms.
    void sync();
    /// Queries between steps see what was registered since: sync if anything was.
    void ensureSynced() {
        if (structureDirty || filtersChanged) sync();
    }
    void syncBodyFrame(RigidBody::State& b);
    void syncCollider(Collider::State& c);
    void syncBody(RigidBody::State& b);
    void syncMover(CharacterMover::State& m);
    void syncJoint(Joint::State& j);
    void writeBack();
    void reportTriggers();

    // ---- helpers ----
    void detachCollider(Collider::State& c);  ///< takes it out of whatever role it has
    void dropConstraint(Joint::State& j);
    void dropOverlapsOf(const Collider::State& c);
    void removeAllFromWorld();
    /// Wakes the dynamic bodies near an object that is about to go or move: Bullet leaves
    /// sleeping bodies hanging when what held them up disappears.
    void wakeAround(const btCollisionObject& o);
    using Placement = ColliderPlacement;
    Placement place(const Collider& c) const;
    /// The collider's placement, worked out again only when a transform on its chain changed
    /// or a body came or went since it was last worked out.
    const Placement& placeIfMoved(Collider::State& c) const;
    /// Whether a query (mask, triggers or not) looks at this collision object at all.
    bool queryAccepts(const Actor* a, LayerMask mask, bool includeTriggers) const;
    /// The collider behind a shape hit (a compound's child or a collider's own shape), or null.
    static Collider::State* colliderOfShape(const btCollisionShape* shape) {
        return shape ? static_cast<Collider::State*>(shape->getUserPointer()) : nullptr;
    }
    static Collider::State* colliderOfChild(const btCollisionObject* o, int childIndex);
};

/// Builds the Bullet shape for a collider's key (user pointer left for the caller).
std::unique_ptr<btCollisionShape> makeShape(const ShapeKey& key);
/// The collider's shape at its current scale (its class looked up once, in `state.kind`).
ShapeKey shapeKeyOf(const Collider& c, Collider::State& state, const Vec3& scale);

}  // namespace haulage
