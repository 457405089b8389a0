#pragma once
// The physics world on Bullet: rigid bodies, colliders, trigger volumes, joints, queries and
// the character mover. One per runtime; it steps once per fixed step of 0.02 s game time.
// Nothing of Bullet shows in these headers.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/frame_system.h"
#include "platform/core/math.h"

namespace haulage {

class RuntimeCore;
class Object;
class Collider;

/// A set of layers (bit n = layer n).
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xffffffffu;
inline constexpr LayerMask layerBit(int layer) { return LayerMask{1} << layer; }

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;  ///< null when the hit is a character mover's capsule
    Object* object = nullptr;      ///< the collider's object (or the mover's)
};

class PhysicsWorld : public FrameSystem {
public:
    explicit PhysicsWorld(RuntimeCore& runtime);
    ~PhysicsWorld() override;

    /// One fixed step: pushes moved transforms and changed settings to the simulation, steps
    /// it, writes simulated poses back, then reports trigger enter / stay / leave.
    void physicsStep(double stepSeconds) override;

    Vec3 gravity() const;
    void setGravity(const Vec3& g);
    /// Whether objects on layers a and b collide (and overlap triggers); all pairs do at start.
    void setLayersCollide(int a, int b, bool collide);
    bool layersCollide(int a, int b) const;

    /// The nearest collider hit along the ray within maxDistance, on a layer in `mask`.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      LayerMask mask = kAllLayers, bool includeTriggers = false) const;
    /// Every collider hit along the ray, nearest first.
    std::vector<RaycastHit> raycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                       LayerMask mask = kAllLayers, bool includeTriggers = false) const;
    /// Whether any collider on a layer in `mask` overlaps the sphere.
    bool checkSphere(const Vec3& center, float radius, LayerMask mask = kAllLayers, bool includeTriggers = false) const;
    /// Every collider on a layer in `mask` that overlaps the sphere.
    std::vector<Collider*> overlapSphere(const Vec3& center, float radius, LayerMask mask = kAllLayers,
                                         bool includeTriggers = false) const;

    /// Implementation details shared with the physics components.
    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace haulage
