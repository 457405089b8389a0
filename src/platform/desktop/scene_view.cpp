#include "platform/desktop/scene_view.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/runtime.h"
#include "platform/media/camera.h"
#include "platform/media/light.h"
#include "platform/media/media_system.h"
#include "platform/media/mesh_renderer.h"
#include "platform/physics/colliders.h"

namespace haulage {

namespace {

constexpr Vec4 kPlainSolid{0.58f, 0.58f, 0.56f, 1};
constexpr Vec4 kTriggerTint{1.0f, 0.9f, 0.35f, 0.22f};
constexpr Vec4 kPlainSky{0.53f, 0.72f, 0.90f, 1};

const MeshRenderer* shownRenderer(const Object& o) {
    const auto* r = o.getComponent<MeshRenderer>();
    return r && r->enabled ? r : nullptr;
}

bool hasEnabledCollider(const Object& o) {
    for (const Collider* c : o.getComponents<Collider>())
        if (c->enabled) return true;
    return false;
}

Vec4 rendererColor(const MeshRenderer& r) {
    return r.materials.empty() ? kPlainSolid : colorForName(r.materials.front().mainTexture);
}

/// The renderer whose colour paints `o`'s colliders: its own, or the first active colliderless
/// child's.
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

void addColliderShapes(const Object& o, std::vector<Shape>& out) {
    const MeshRenderer* paint = paintOf(o);
    const bool ownRenderer = shownRenderer(o) != nullptr;
    const Transform& t = o.transform();
    for (const Collider* c : o.getComponents<Collider>()) {
        if (!c->enabled) continue;
        Shape s;
        s.translucent = c->isTrigger && !ownRenderer;
        s.color = s.translucent ? kTriggerTint : paint ? rendererColor(*paint) : kPlainSolid;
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
                s.model = along * glm::translate(Mat4(1.0f), Vec3(0, end * shaft, 0)) * glm::scale(Mat4(1.0f), Vec3(2 * radius));
                out.push_back(s);
            }
        }
    }
}

}  // namespace

std::uint32_t nameHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char ch : name) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    return h;
}

Vec4 colorForName(std::string_view name) {
    const std::uint32_t h = nameHash(name);
    const float hue = static_cast<float>(h % 360u) / 60.0f;
    const float saturation = 0.35f + static_cast<float>((h >> 9) % 30u) / 100.0f;
    const float value = 0.55f + static_cast<float>((h >> 17) % 35u) / 100.0f;
    const float chroma = value * saturation;
    const float x = chroma * (1 - std::abs(std::fmod(hue, 2.0f) - 1));
    Vec3 rgb;
    switch (static_cast<int>(hue)) {
        case 0: rgb = {chroma, x, 0}; break;
        case 1: rgb = {x, chroma, 0}; break;
        case 2: rgb = {0, chroma, x}; break;
        case 3: rgb = {0, x, chroma}; break;
        case 4: rgb = {x, 0, chroma}; break;
        default: rgb = {chroma, 0, x}; break;
    }
    return Vec4(rgb + Vec3(value - chroma), 1);
}

SceneView sceneViewOf(Runtime& runtime, float aspect) {
    SceneView v;
    const std::string& skyMaterial = runtime.media().renderSettings().skyMaterial;
    v.sky = skyMaterial.empty() ? kPlainSky : glm::mix(kPlainSky, colorForName(skyMaterial), 0.5f);

    if (const Camera* camera = runtime.media().currentCamera()) {
        const Transform& t = camera->object().transform();
        const Mat4 eye = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
        // The world looks along +Z; OpenGL's eye along -Z.
        v.view = glm::scale(Mat4(1.0f), Vec3(1, 1, -1)) * glm::inverse(eye);
        v.projection = glm::perspective(glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)),
                                        std::max(aspect, 1e-3f), 0.1f, 4000.0f);
        v.hasCamera = true;
    }

    const Light* sun = nullptr;  // a light at a scene's top level wins over lamps on things
    runtime.world().visitLoaded([&](Object& o) {
        if (!o.activeInHierarchy()) return;
        if (const auto* light = o.getComponent<Light>(); light && light->enabled) {
            if (!sun || (sun->object().transform().parent() && !o.transform().parent())) sun = light;
        }
        if (hasEnabledCollider(o)) {
            addColliderShapes(o, v.shapes);
            return;
        }
        const MeshRenderer* r = shownRenderer(o);
        if (!r) return;
        const Transform* parent = o.transform().parent();
        if (parent && hasEnabledCollider(parent->object()) && paintOf(parent->object()) == r) return;  // painted its parent
        v.shapes.push_back(Shape{ShapeKind::Box, o.transform().localToWorld(), rendererColor(*r), false});
    });
    if (sun) {
        v.lightDirection = glm::normalize(sun->object().transform().forward());
        v.lightColor = Vec3(sun->color) * sun->intensity;
    } else {
        v.lightDirection = glm::normalize(Vec3(0.3f, -1.0f, 0.5f));
        v.lightColor = Vec3(0.9f);
    }
    return v;
}

}  // namespace haulage
