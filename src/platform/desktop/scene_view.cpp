#include "platform/desktop/scene_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/media/animator.h"
#include "platform/media/animation_player.h"
#include "platform/media/animator_controller.h"
#include "platform/media/camera.h"
#include "platform/media/light.h"
#include "platform/media/media_system.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/particle_system.h"
#include "platform/media/spinner.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/runtime.h"

namespace haulage {

namespace {

constexpr Vec4 kPlainSolid{0.58f, 0.58f, 0.56f, 1};
constexpr Vec4 kTriggerTint{1.0f, 0.9f, 0.35f, 0.22f};

const MeshRenderer* shownRenderer(const Object& o) {
    const auto* r = o.getComponent<MeshRenderer>();
    return r && r->enabled ? r : nullptr;
}

bool hasEnabledCollider(const Object& o) {
    for (const Collider* c : o.getComponents<Collider>())
        if (c->enabled) return true;
    return false;
}

std::string materialOf(const MeshRenderer& r) { return r.materials.empty() ? std::string() : r.materials.front().mainTexture; }

Vec4 rendererColor(const MeshRenderer& r) {
    return r.materials.empty() ? kPlainSolid : colorForName(r.materials.front().mainTexture);
}

/// The renderer that shows `o`'s colliders: its own, or the first active colliderless child's.
const MeshRenderer* paintOf(const Object& o) {
    if (const MeshRenderer* own = shownRenderer(o)) return own;
    const Transform& t = o.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        const Object& child = t.child(i).object();
        if (!child.activeInHierarchy() || hasEnabledCollider(child)) continue;
        if (const MeshRenderer* r = shownRenderer(child)) return r;
    }
    return nullptr;
}

float largest(const Vec3& v) { return std::max({std::abs(v.x), std::abs(v.y), std::abs(v.z)}); }

/// Turns the unit shapes' Y axis onto a capsule's axis (0 = X, 1 = Y, 2 = Z).
Quat axisTurn(int direction) {
    if (direction == 0) return glm::angleAxis(glm::radians(-90.0f), Vec3(0, 0, 1));
    if (direction == 2) return glm::angleAxis(glm::radians(90.0f), Vec3(1, 0, 0));
    return Quat(1, 0, 0, 0);
}

void paint(Shape& s, const MeshRenderer& r) {
    s.color = rendererColor(r);
    s.material = materialOf(r);
    if (!r.materials.empty()) s.textureOffset = r.materials.front().textureOffset;
}

const Object* parentOf(const Object& o) { return o.transform().parent() ? &o.transform().parent()->object() : nullptr; }

/// Whether, as far as the components say, nothing moves `o`: no rigid body or spinner on it or
/// above it, no animation on it. (A level's root plays its intro on its camera, so an animation
/// above does not count; the renderer sees for itself whether a thing keeps still.)
bool keepsStill(const Object& o) {
    if (o.getComponent<Animator>() || o.getComponent<AnimationPlayer>()) return false;
    for (const Object* at = &o; at; at = parentOf(*at))
        if (at->getComponent<RigidBody>() || at->getComponent<Spinner>()) return false;
    return true;
}

/// A key for piece `piece` of `o`'s shapes.
std::uint64_t keyOf(const Object& o, std::uint64_t piece) { return (reinterpret_cast<std::uintptr_t>(&o) << 4) + piece; }

void addColliderShapes(const Object& o, std::vector<Shape>& out, bool still, bool showTriggers) {
    const MeshRenderer* painted = paintOf(o);
    const bool ownRenderer = shownRenderer(o) != nullptr;
    const Transform& t = o.transform();
    std::uint64_t piece = 1;
    for (const Collider* c : o.getComponents<Collider>()) {
        if (!c->enabled) continue;
        if (c->isTrigger && !ownRenderer && !showTriggers) continue;
        Shape s;
        s.fixed = still;
        s.key = keyOf(o, piece);
        piece += 3;
        s.translucent = c->isTrigger && !ownRenderer;
        if (s.translucent) s.color = kTriggerTint;
        else if (painted) paint(s, *painted);
        else s.color = kPlainSolid;
        const Vec3 at = t.transformPoint(c->center);
        const Mat4 pose = glm::translate(Mat4(1.0f), at) * glm::mat4_cast(t.rotation());
        if (const auto* box = dynamic_cast<const BoxCollider*>(c)) {
            s.model = t.localToWorld() * glm::translate(Mat4(1.0f), c->center) * glm::scale(Mat4(1.0f), box->size);
            out.push_back(s);
        } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(c)) {
            s.kind = ShapeKind::Sphere;
            s.model = pose * glm::scale(Mat4(1.0f), Vec3(2 * sphere->radius * largest(t.lossyScale())));
            out.push_back(s);
        } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(c)) {
            const int axis = std::clamp(capsule->direction, 0, 2);
            const Vec3 scale = t.lossyScale();
            const float radius = capsule->radius * largest(scale);
            const float shaft = std::max(capsule->height * std::abs(scale[axis]) - 2 * radius, 0.0f);
            const Mat4 along = pose * glm::mat4_cast(axisTurn(axis));
            s.kind = ShapeKind::Cylinder;
            s.model = along * glm::scale(Mat4(1.0f), Vec3(2 * radius, shaft, 2 * radius));
            out.push_back(s);
            s.kind = ShapeKind::Sphere;
            for (float end : {-0.5f, 0.5f}) {
                ++s.key;
                s.model = along * glm::translate(Mat4(1.0f), Vec3(0, end * shaft, 0)) * glm::scale(Mat4(1.0f), Vec3(2 * radius));
                out.push_back(s);
            }
        }
    }
}

bool hasModel(const MeshRenderer* r) { return r && !r->model.empty(); }

/// Whether a model shows `o` in place of its colliders: on it, or on a colliderless child.
bool shownByModel(const Object& o) {
    if (hasModel(shownRenderer(o))) return true;
    const Transform& t = o.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i) {
        const Object& child = t.child(i).object();
        if (child.activeInHierarchy() && !hasEnabledCollider(child) && hasModel(shownRenderer(child))) return true;
    }
    return false;
}

/// Whether a model shows `o` or a body it is part of (a truck's cab collider under its body).
/// A collider its own renderer paints (a slab of ground) is a thing of its own: only a model on
/// it, or on the moving body it is part of, shows it instead, not one somewhere above it in a
/// level.
bool shownByModelHere(const Object& o) {
    const MeshRenderer* own = shownRenderer(o);
    const bool paintsItself = own && !hasModel(own);
    const Object* top = nullptr;  // the farthest ancestor whose model would show `o`
    if (paintsItself) {
        for (const Object* at = &o; at && !top; at = parentOf(*at))
            if (at->getComponent<RigidBody>()) top = at;
        if (!top) return shownByModel(o);
    }
    for (const Object* at = &o; at; at = at == top ? nullptr : parentOf(*at))
        if (shownByModel(*at)) return true;
    return false;
}

const Object& rootOf(const Object& o) {
    const Object* at = &o;
    while (at->transform().parent()) at = &at->transform().parent()->object();
    return *at;
}

/// Whether a lamp under `root` (a light on a child object) is on.
bool lampsLit(const Object& o, bool root = true) {
    if (!o.activeInHierarchy()) return false;
    if (const auto* l = o.getComponent<Light>(); !root && l && l->enabled) return true;
    const Transform& t = o.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i)
        if (lampsLit(t.child(i).object(), false)) return true;
    return false;
}

const Animator* animatorOver(const Object& o) {
    for (const Object* at = &o; at; at = parentOf(*at))
        if (const auto* a = at->getComponent<Animator>()) return a;
    return nullptr;
}

Eye eyeOf(const Camera& camera, float aspect) {
    Eye e;
    const Transform& t = camera.object().transform();
    const Mat4 pose = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // The world looks along +Z; OpenGL's eye along -Z.
    e.view = glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(pose);
    e.projection = glm::perspective(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)), std::max(aspect, 1e-3f),
                                    0.1f, 4000.0f);
    e.position = t.position();
    e.targetTexture = camera.targetTexture;
    return e;
}

}  // namespace

SceneView sceneViewOf(Runtime& runtime, float aspect, bool showTriggers) {
    SceneView v;
    v.sky = runtime.media().renderSettings().skyMaterial;
    v.time = runtime.time().gameClock();

    if (const Camera* camera = runtime.media().currentCamera()) {
        const Eye e = eyeOf(*camera, aspect);
        v.view = e.view;
        v.projection = e.projection;
        v.eyePosition = e.position;
        v.hasCamera = true;
    }
    for (const Camera* c : runtime.media().live<Camera>())
        if (c->enabled && !c->targetTexture.empty()) v.textureEyes.push_back(eyeOf(*c, 1));

    const Light* sun = nullptr;  // a light at a scene's top level wins over lamps on things
    std::unordered_map<const Object*, bool> litRoots;
    runtime.world().visitLoaded([&](Object& o) {
        if (!o.activeInHierarchy()) return;
        if (const auto* light = o.getComponent<Light>(); light && light->enabled) {
            if (o.transform().parent()) {
                v.lamps.push_back(Lamp{o.transform().position(), glm::normalize(o.transform().forward()),
                                       Vec3(light->color) * light->intensity});
            }
            if (!sun || (sun->object().transform().parent() && !o.transform().parent())) sun = light;
        }
        if (const auto* particles = o.getComponent<ParticleSystem>(); particles && particles->isPlaying())
            v.emitters.push_back(Emitter{o.name(), o.transform().localToWorld(), particles->time(),
                                         nameHash(o.name()) ^ (static_cast<std::uint32_t>(v.emitters.size()) * 2654435761u)});
        const MeshRenderer* r = shownRenderer(o);
        const bool still = keepsStill(o);
        if (hasModel(r)) {
            Shape s;
            s.key = keyOf(o, 0);
            s.fixed = still;
            paint(s, *r);
            s.modelFile = r->model;
            s.node = r->node;
            s.model = o.transform().localToWorld();
            const Transform* parent = o.transform().parent();
            if (parent && o.name().rfind("Wheel", 0) == 0 && o.transform().localPosition().x < 0)
                s.model = s.model * glm::mat4_cast(glm::angleAxis(glm::radians(180.0f), Vec3(0, 1, 0)));
            const Object& root = rootOf(o);
            auto lit = litRoots.find(&root);  // once a frame for each root: a level holds many models
            if (lit == litRoots.end()) lit = litRoots.emplace(&root, lampsLit(root)).first;
            s.lampsLit = lit->second;
            if (const Animator* a = animatorOver(o)) {
                // The figure's controller says how it moves, in whichever of these words it has.
                const AnimatorController* c = runtime.media().findController(a->controller);
                const bool saysGrounded = c && c->parameter("grounded");
                s.hasStance = true;
                s.stance.speed = std::max(a->getFloat("speed"), a->getBool("IsWalking") ? 1.6f : 0.0f);
                s.stance.grounded = !saysGrounded || a->getBool("grounded");
                s.stance.crouching = a->getBool("crouch") || a->getBool("IsLifting");
                s.stance.inCover = a->getBool("cover");
                s.stance.time = v.time;
            }
            v.shapes.push_back(std::move(s));
        }
        if (hasEnabledCollider(o)) {
            if (!shownByModelHere(o)) addColliderShapes(o, v.shapes, still, showTriggers);
            return;
        }
        if (!r || hasModel(r)) return;
        const Transform* parent = o.transform().parent();
        if (parent && hasEnabledCollider(parent->object()) && paintOf(parent->object()) == r) {
            if (!shownByModel(parent->object())) return;  // painted its parent's collider
        }
        Shape s;
        paint(s, *r);
        s.key = keyOf(o, 0);
        s.fixed = still;
        s.model = o.transform().localToWorld();
        v.shapes.push_back(std::move(s));
    });
    if (sun && !sun->object().transform().parent()) {
        v.sceneSun = true;
        v.lightDirection = glm::normalize(sun->object().transform().forward());
        v.lightColor = Vec3(sun->color) * sun->intensity;
    } else {
        v.lightDirection = glm::normalize(Vec3(0.3f, -1.0f, 0.5f));
        v.lightColor = Vec3(0.9f);
    }
    return v;
}

}  // namespace haulage
