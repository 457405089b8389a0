#include "platform/desktop/scene_renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/json_doc.h"
#include "platform/desktop/gl.h"
#include "platform/desktop/model_library.h"

namespace haulage {

namespace {

constexpr int kTextureSize = 256;  // a camera drawing into a texture (the minimap)
constexpr float kThinnest = 0.1f;  // metres: a thinner piece lies flat
constexpr float kSmallOnMap = 0.75f;  // metres: a thing this small (its bounding radius) is not drawn on a map
constexpr float kFlatness = 0.05f;  // a piece this much lower than it is wide lies flat too (a slab of ground)

// ---- shaders ---------------------------------------------------------------------------------

constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
uniform mat4 model;
uniform mat4 viewProjection;
void main() { gl_Position = viewProjection * model * vec4(position, 1.0); }
)";

constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

constexpr const char* kSkyVertex = R"(#version 330 core
uniform mat4 inverseViewProjection;
uniform vec3 eye;
out vec3 ray;  // from the eye through the far plane: straight across the screen, so it interpolates exactly
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vec4 far = inverseViewProjection * vec4(p, 1.0, 1.0);
    ray = far.xyz / far.w - eye;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Made twice, with and without STARS: a software rasteriser runs both sides of a branch.
constexpr const char* kSkyFragment = R"(
in vec3 ray;
uniform vec3 zenith;
uniform vec3 horizon;
uniform vec3 ground;
uniform vec3 fogColor;
uniform vec3 sunDirection;
uniform vec3 sunColor;
uniform float time;
out vec4 fragment;
float hash(vec3 p) { return fract(sin(dot(p, vec3(12.9898, 78.233, 45.164))) * 43758.5453); }
void main() {
    vec3 dir = normalize(ray);
    float up = dir.y;
    vec3 color = up >= 0.0 ? mix(horizon, zenith, pow(clamp(up, 0.0, 1.0), 0.55))
                           : mix(horizon, ground, pow(clamp(-up, 0.0, 1.0), 0.35));
    vec3 toSun = -sunDirection;
    float s = max(dot(dir, toSun), 0.0);
#ifdef STARS
    // The moon where the light comes from, and a field of stars that twinkle a little.
    color += sunColor * 3.0 * smoothstep(0.9993, 0.9996, s) + sunColor * 0.25 * pow(s, 200.0);
    vec3 cell = floor(dir * 220.0);
    float h = hash(cell);
    if (up > 0.05 && h > 0.9965)
        color += vec3(0.9, 0.92, 1.0) * (0.4 + 0.6 * hash(cell + floor(time * 1.3))) * smoothstep(0.05, 0.3, up);
#else
    color += sunColor * (4.0 * smoothstep(0.9990, 0.9994, s) + 0.35 * pow(s, 48.0) + 0.15 * pow(s, 6.0));
#endif
    // The horizon melts into the fog the distance fades into.
    color = mix(color, fogColor, 1.0 - smoothstep(0.0, 0.18, abs(up)));
    fragment = vec4(sqrt(max(color, vec3(0.0))), 1.0);
}
)";

constexpr const char* kPointVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 color;
layout(location = 2) in float size;
uniform mat4 viewProjection;
uniform float pixelsPerUnit;
out vec4 tint;
void main() {
    gl_Position = viewProjection * vec4(position, 1.0);
    gl_PointSize = clamp(size * pixelsPerUnit / max(gl_Position.w, 0.1), 1.0, 48.0);
    tint = color;
}
)";

constexpr const char* kPointFragment = R"(#version 330 core
in vec4 tint;
uniform int round;
out vec4 fragment;
void main() {
    float a = tint.a;
    if (round == 1) {
        vec2 p = gl_PointCoord * 2.0 - 1.0;
        float r = dot(p, p);
        if (r > 1.0) discard;
        a *= 1.0 - r * r * 0.6;
    }
    fragment = vec4(tint.rgb, a);
}
)";

// ---- unit shapes -----------------------------------------------------------------------------

/// Position, normal and texture coordinate per vertex of a triangle list.
using Vertices = std::vector<float>;

void vertex(Vertices& out, const Vec3& p, const Vec3& n, Vec2 uv = Vec2(0)) { out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y}); }

/// Winds every triangle counter-clockwise seen from outside (the side its normals point to), as
/// models are: the solids' back faces are culled.
Vertices outward(Vertices v) {
    constexpr std::size_t kStride = 8;
    for (std::size_t t = 0; t + 3 * kStride <= v.size(); t += 3 * kStride) {
        auto at = [&](std::size_t k, std::size_t offset) { return Vec3(v[t + k * kStride + offset], v[t + k * kStride + offset + 1], v[t + k * kStride + offset + 2]); };
        const Vec3 facing = glm::cross(at(1, 0) - at(0, 0), at(2, 0) - at(0, 0));
        if (glm::dot(facing, at(0, 3) + at(1, 3) + at(2, 3)) < 0)
            std::swap_ranges(v.begin() + static_cast<std::ptrdiff_t>(t + kStride), v.begin() + static_cast<std::ptrdiff_t>(t + 2 * kStride),
                             v.begin() + static_cast<std::ptrdiff_t>(t + 2 * kStride));
    }
    return v;
}

Vertices boxVertices() {
    Vertices out;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.0f, 1.0f}) {
            Vec3 n(0), u(0), w(0);
            n[axis] = side;
            u[(axis + 1) % 3] = 1;
            w[(axis + 2) % 3] = 1;
            const Vec3 c = n * 0.5f;
            const Vec3 corners[4] = {c - (u + w) * 0.5f, c + (u - w) * 0.5f, c + (u + w) * 0.5f, c - (u - w) * 0.5f};
            const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int i : {0, 1, 2, 0, 2, 3}) vertex(out, corners[i], n, uvs[i]);
        }
    return out;
}

constexpr int kSegments = 20, kRings = 12;
constexpr float kPi = 3.14159265358979f;

Vec3 around(int segment, float y, float radius) {
    const float a = 2 * kPi * static_cast<float>(segment) / kSegments;
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

Vertices sphereVertices() {
    Vertices out;
    auto point = [](int segment, int ring) {
        const float polar = kPi * static_cast<float>(ring) / kRings;
        return around(segment, 0.5f * std::cos(polar), 0.5f * std::sin(polar));
    };
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const Vec3 q[4] = {point(s, r), point(s + 1, r), point(s + 1, r + 1), point(s, r + 1)};
            for (int i : {0, 1, 2, 0, 2, 3}) vertex(out, q[i], glm::normalize(q[i] + Vec3(1e-6f)));
        }
    return out;
}

Vertices cylinderVertices() {
    Vertices out;
    for (int s = 0; s < kSegments; ++s) {
        const Vec3 a0 = around(s, -0.5f, 0.5f), a1 = around(s + 1, -0.5f, 0.5f);
        const Vec3 b0 = around(s, 0.5f, 0.5f), b1 = around(s + 1, 0.5f, 0.5f);
        const Vec3 n0 = around(s, 0, 1), n1 = around(s + 1, 0, 1);
        vertex(out, a0, n0), vertex(out, a1, n1), vertex(out, b1, n1);
        vertex(out, a0, n0), vertex(out, b1, n1), vertex(out, b0, n0);
        for (float y : {-0.5f, 0.5f}) {
            const Vec3 n(0, y * 2, 0);
            vertex(out, Vec3(0, y, 0), n), vertex(out, around(s, y, 0.5f), n), vertex(out, around(s + 1, y, 0.5f), n);
        }
    }
    return out;
}

// ---- colour ----------------------------------------------------------------------------------

/// Colours in content are as seen on screen; the lighting works on light amounts (the screen
/// takes their square roots: a gamma of 2, close to the screen's own and cheap to work out).
Vec3 linear(const Vec3& c) { return glm::max(c, Vec3(0)) * glm::max(c, Vec3(0)); }
Vec4 linear(const Vec4& c) { return Vec4(linear(Vec3(c)), c.w); }

/// Whether a piece whose own box measures `size`, placed by `world`, lies flat: lower than
/// `kThinnest`, or much lower than it is wide.
/// How far a piece whose own box measures `size`, placed by `world`, reaches along a world axis.
float extentOf(const Mat4& world, const Vec3& size, int axis) {
    return std::abs(world[0][axis]) * size.x + std::abs(world[1][axis]) * size.y + std::abs(world[2][axis]) * size.z;
}

bool liesFlat(const Mat4& world, const Vec3& size) {
    const float height = extentOf(world, size, 1);
    return height < kThinnest || height <= kFlatness * std::max(extentOf(world, size, 0), extentOf(world, size, 2));
}

/// The lamps as the shader lights with them, in light amounts. Two lamps side by side that shine
/// the same way in the same colour (a pair of headlights) light the road as one lamp between them
/// with the light of both: half the work at every pixel, and hardly another picture.
std::vector<Lamp> pairedUp(const std::vector<Lamp>& lamps) {
    constexpr float kApart = 3.0f;  // metres
    struct Paired {
        Lamp lamp;
        Vec3 each;  // one lamp's colour, as the scene gives it
        bool pair = false;
    };
    std::vector<Paired> out;
    for (const Lamp& l : lamps) {
        const Vec3 light = linear(l.color) * 4.0f;
        auto twin = std::find_if(out.begin(), out.end(), [&](const Paired& p) {
            return !p.pair && glm::length(p.lamp.position - l.position) < kApart && glm::dot(p.lamp.direction, l.direction) > 0.99f &&
                   glm::length(p.each - l.color) < 1e-3f;
        });
        if (twin == out.end()) {
            out.push_back({Lamp{l.position, l.direction, light}, l.color});
        } else {
            twin->lamp.position = (twin->lamp.position + l.position) * 0.5f;
            twin->lamp.color += light;
            twin->pair = true;
        }
    }
    std::vector<Lamp> paired;
    paired.reserve(out.size());
    for (const Paired& p : out) paired.push_back(p.lamp);
    return paired;
}

bool isLamp(const std::string& material) { return material == "lamp_head" || material == "lamp_tail"; }

/// A steady number in 0-1 for particle `i` of an effect.
float random01(std::uint32_t seed, std::uint32_t i, std::uint32_t salt) {
    std::uint32_t h = seed ^ (i * 0x9E3779B9u) ^ (salt * 0x85EBCA6Bu);
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0x1000000u);
}

/// Wraps `x` into [-r, r) around `centre`, so a field of particles follows the camera without
/// sliding with it.
float wrapAround(float x, float centre, float r) {
    const float span = 2 * r;
    return centre - r + std::fmod(std::fmod(x - (centre - r), span) + span, span);
}

// ---- figures ---------------------------------------------------------------------------------

/// The turn of a limb about its joint's X axis for a figure's stance, radians (positive swings
/// forward), or 0 for a node that is not a limb.
float limbSwing(const std::string& node, const Stance& s) {
    const float pace = std::min(s.speed / 3.5f, 1.6f);
    const float phase = static_cast<float>(s.time) * (4.0f + 3.0f * pace);
    const float stride = std::sin(phase) * 0.55f * pace;
    const bool left = !node.empty() && node.back() == 'L';
    const float side = left ? 1.0f : -1.0f;
    const bool crouch = s.crouching || s.inCover;
    if (node.rfind("upper_leg", 0) == 0) {
        if (!s.grounded) return 0.9f;
        return (crouch ? 1.1f : 0.0f) + side * stride;
    }
    if (node.rfind("lower_leg", 0) == 0) {
        if (!s.grounded) return -1.3f;
        return (crouch ? -1.6f : 0.0f) - std::max(0.0f, side * std::cos(phase)) * 0.9f * pace;
    }
    if (node.rfind("upper_arm", 0) == 0) {
        if (!s.grounded) return -2.4f;
        return (s.inCover ? 0.9f : 0.0f) - side * stride * 0.9f;
    }
    if (node.rfind("lower_arm", 0) == 0) return s.inCover ? 1.0f : 0.25f + 0.35f * pace;
    if (node == "torso") return crouch ? 0.35f : 0.08f * pace;
    return 0;
}

/// Things by size, each drawn only as far into the fog as it is worth it: a small thing is
/// left out where the fog has half hidden it, one a little bigger where it is nearly gone,
/// and what is big to the fog's end. Each triangle costs a software rasteriser as much as a
/// patch of pixels does, and the small things far off are many triangles over few pixels.
struct SizeClass {
    float under;     ///< bounding radius, metres
    float fogShare;  ///< drawn to this share of the way from where the fog starts to where it ends
};
constexpr std::array<SizeClass, 3> kSizeClasses = {{{kSmallOnMap, 0.2f}, {3.0f, 0.45f}, {8.0f, 0.75f}}};
constexpr int kLargest = static_cast<int>(kSizeClasses.size());

int sizeClassOf(float radius) {
    int c = 0;
    while (c < kLargest && radius >= kSizeClasses[static_cast<std::size_t>(c)].under) ++c;
    return c;
}

/// The squares batches are drawn by, metres a side: a quarter of a merge cell's side, small
/// enough that a view or the shadow map's box leaves out most of a cell it only touches.
constexpr float kSpotSize = StillShapes::kCellSize / 4;

/// Metres from the eye, over the ground, beyond which a model with a lighter version is drawn
/// with it: its chamfers and thin rods are under a pixel there, its curves hardly coarser.
constexpr float kFarFrom = 60;

/// The six planes of a view (each row combination of the matrix), pointing inwards.
std::array<Vec4, 6> planesOf(const Mat4& viewProjection) {
    const Mat4 m = glm::transpose(viewProjection);
    return {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
}

/// Whether any of the box from `min` to `max` is inside all `planes`: its corner farthest along
/// each plane's normal is.
bool boxInside(const std::array<Vec4, 6>& planes, const Vec3& min, const Vec3& max) {
    for (const Vec4& p : planes) {
        const Vec3 corner(p.x > 0 ? max.x : min.x, p.y > 0 ? max.y : min.y, p.z > 0 ? max.z : min.z);
        if (glm::dot(Vec3(p), corner) + p.w < 0) return false;
    }
    return true;
}

/// The distance over the ground from `eye` to the nearest point of the box from `min` to `max`.
float overGround(const Vec3& eye, const Vec3& min, const Vec3& max) {
    const Vec2 e(eye.x, eye.z);
    return glm::length(glm::clamp(e, Vec2(min.x, min.z), Vec2(max.x, max.z)) - e);
}

/// Where the shadows of what the sun sees may be seen. A box's shadow lies within the box swept
/// along the sun's rays down to the lowest ground; what casts its shadow only outside the
/// window's view is left out of the shadow map, as nothing seen would read it there.
struct ShadowFall {
    std::array<Vec4, 6> viewPlanes{};
    Vec3 sunDirection{0, -1, 0};  ///< the way the light goes (downwards)
    float lowest = 0;             ///< the lowest ground a shadow may land on

    bool seen(const Vec3& min, const Vec3& max) const {
        const float drop = std::max(max.y - lowest, 0.0f) / std::max(-sunDirection.y, 1e-3f);
        const Vec3 swept = sunDirection * drop;
        return boxInside(viewPlanes, glm::min(min, min + swept), glm::max(max, max + swept));
    }
};

}  // namespace

SceneRenderer::Spot SceneRenderer::spotOf(const Shape& s) {
    return {static_cast<int>(std::floor(s.model[3].x / kSpotSize)), static_cast<int>(std::floor(s.model[3].z / kSpotSize))};
}

/// How far a pass draws things, and in which detail.
struct SceneRenderer::Reach {
    float fogStart = 1e9f, fogEnd = 1e9f;  ///< nothing is drawn beyond the fog's end
    int smallestClass = 0;                 ///< smaller things are not drawn at all
    Detail detail = Detail::ByDistance;
    /// Whether batches of `band` draw anything from `nearest` to `farthest` metres over the
    /// ground from the eye: the full versions up to `kFarFrom`, the lighter ones beyond.
    bool shows(Band band, float nearest, float farthest) const {
        if (band == Band::Both) return true;
        if (detail != Detail::ByDistance) return (band == Band::Far) == (detail == Detail::Far);
        return band == Band::Near ? nearest <= kFarFrom : farthest > kFarFrom;
    }
    /// How far a thing of a size class is drawn.
    float of(int sizeClass) const {
        if (sizeClass < smallestClass) return -1;
        if (sizeClass >= kLargest) return fogEnd;
        return fogStart + kSizeClasses[static_cast<std::size_t>(sizeClass)].fogShare * (fogEnd - fogStart);
    }
};

/// One drawing of the scene: through the window's camera, or into a texture.
struct SceneRenderer::Pass {
    bool intoTexture = false;
    Vec3 eye{0};
    Detail detail = Detail::ByDistance;
    SkyLook sky;
    Vec3 sunDirection{0, -1, 0}, sunColor{1};
    Mat4 sunViewProjection{1.0f};
    std::array<Vec4, 6> sunPlanes{};  ///< of `sunViewProjection`
    bool shadows = false;
};

SceneRenderer::SceneRenderer(RenderQuality quality) : quality_(quality) {
    depth_ = GlProgram::link(kDepthVertex, kDepthFragment);
    sky_ = GlProgram::link(kSkyVertex, (std::string("#version 330 core\n") + kSkyFragment).c_str());
    starrySky_ = GlProgram::link(kSkyVertex, (std::string("#version 330 core\n#define STARS\n") + kSkyFragment).c_str());
    points_ = GlProgram::link(kPointVertex, kPointFragment);
    depthModel_ = depth_["model"];

    auto upload = [](Mesh& m, const Vertices& v) {
        glGenVertexArrays(1, &m.vertexArray);
        glGenBuffers(1, &m.buffer);
        glBindVertexArray(m.vertexArray);
        glBindBuffer(GL_ARRAY_BUFFER, m.buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(float)), v.data(), GL_STATIC_DRAW);
        for (GLuint a = 0; a < 3; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribPointer(a, a == 2 ? 2 : 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), bufferOffset(a * 3 * sizeof(float)));
        }
        m.vertexCount = static_cast<int>(v.size() / 8);
        m.vertices = v;
    };
    upload(box_, outward(boxVertices()));
    upload(sphere_, outward(sphereVertices()));
    upload(cylinder_, outward(cylinderVertices()));
    glGenVertexArrays(1, &skyArray_);

    glGenVertexArrays(1, &pointArray_);
    glGenBuffers(1, &pointBuffer_);
    glBindVertexArray(pointArray_);
    glBindBuffer(GL_ARRAY_BUFFER, pointBuffer_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), bufferOffset(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, 8 * sizeof(float), bufferOffset(7 * sizeof(float)));
    glBindVertexArray(0);

    setQuality(quality);
}

void SceneRenderer::setQuality(const RenderQuality& quality) {
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
    shadowFramebuffer_ = shadowMap_ = 0;
    quality_ = quality;
    if (quality_.shadows && quality_.shadowSize > 0) {
        glGenTextures(1, &shadowMap_);
        glBindTexture(GL_TEXTURE_2D, shadowMap_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, quality_.shadowSize, quality_.shadowSize, 0, GL_DEPTH_COMPONENT,
                     GL_FLOAT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &shadowFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap_, 0);
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        if (!complete) {
            problems_.push_back("the shadow map cannot be made here; drawing without shadows");
            quality_.shadows = false;
        }
    } else {
        quality_.shadows = false;
    }
}

SceneRenderer::~SceneRenderer() {
    for (auto& [cell, batches] : batches_) dropBatches(batches);
    models_.reset();
    for (auto& [name, t] : targets_) {
        glDeleteFramebuffers(1, &t.framebuffer);
        glDeleteTextures(1, &t.color);
        glDeleteRenderbuffers(1, &t.depth);
    }
    dropReduced();
    if (shadowFramebuffer_) glDeleteFramebuffers(1, &shadowFramebuffer_);
    if (shadowMap_) glDeleteTextures(1, &shadowMap_);
    for (Mesh* m : {&box_, &sphere_, &cylinder_}) {
        glDeleteBuffers(1, &m->buffer);
        glDeleteVertexArrays(1, &m->vertexArray);
    }
    glDeleteBuffers(1, &pointBuffer_);
    glDeleteVertexArrays(1, &pointArray_);
    glDeleteVertexArrays(1, &skyArray_);
    for (GlProgram* p : {&depth_, &sky_, &starrySky_, &points_}) glDeleteProgram(p->id);
}

void SceneRenderer::useAssets(const std::filesystem::path& root) {
    if (models_ && root == root_) return;
    root_ = root;
    models_ = std::make_unique<ModelLibrary>(root);
    modelProblemsTaken_ = 0;
    looks_ = Looks{};
    try {
        looks_ = readLooks((root / "materials.json").string());
    } catch (const ContentError& e) {
        problems_.push_back(e.what());
    }
}

std::vector<std::string> SceneRenderer::takeProblems() {
    std::vector<std::string> out = std::move(problems_);
    problems_.clear();
    return out;
}

std::uint32_t SceneRenderer::texture(std::string_view name) const {
    auto it = targets_.find(name);
    return it == targets_.end() ? 0 : it->second.color;
}

std::uint32_t SceneRenderer::imageTexture(const std::string& file) { return models_ ? models_->texture(file) : 0; }

SceneRenderer::Mesh& SceneRenderer::mesh(ShapeKind kind) {
    switch (kind) {
        case ShapeKind::Sphere: return sphere_;
        case ShapeKind::Cylinder: return cylinder_;
        case ShapeKind::Box: break;
    }
    return box_;
}

SceneRenderer::Target& SceneRenderer::target(const std::string& name) {
    Target& t = targets_[name];
    if (t.framebuffer) return t;
    t.size = kTextureSize;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.size, t.size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.size, t.size);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

void SceneRenderer::draw(const SceneView& view, int width, int height) {
    const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(width) * quality_.resolution)));
    const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(height) * quality_.resolution)));
    if (w >= width && h >= height) {
        dropReduced();
        drawFrame(view, width, height);
        return;
    }
    GLint window = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
    if (reduced_.width != w || reduced_.height != h) {
        dropReduced();
        reduced_.width = w;
        reduced_.height = h;
        glGenRenderbuffers(1, &reduced_.color);
        glBindRenderbuffer(GL_RENDERBUFFER, reduced_.color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glGenRenderbuffers(1, &reduced_.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, reduced_.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glGenFramebuffers(1, &reduced_.framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, reduced_.framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, reduced_.color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, reduced_.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, reduced_.framebuffer);
    drawFrame(view, w, h);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, reduced_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(window));
    glBlitFramebuffer(0, 0, w, h, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window));
    glViewport(0, 0, width, height);
}

void SceneRenderer::dropReduced() {
    if (!reduced_.framebuffer) return;
    glDeleteFramebuffers(1, &reduced_.framebuffer);
    glDeleteRenderbuffers(1, &reduced_.color);
    glDeleteRenderbuffers(1, &reduced_.depth);
    reduced_ = {};
}

void SceneRenderer::drawFrame(const SceneView& view, int width, int height) {
    GLint window = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &window);
    Pass pass;
    pass.sky = looks_.sky(view.sky);
    if (view.sceneSun) {
        pass.sunDirection = view.lightDirection;
    } else {
        const float e = glm::radians(pass.sky.sunElevation), a = glm::radians(pass.sky.sunAzimuth);
        pass.sunDirection = -Vec3(std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a));
    }
    // A sun low under the horizon still lights from above: the sky's own light is what sets the mood.
    if (pass.sunDirection.y > -0.25f) pass.sunDirection = glm::normalize(Vec3(pass.sunDirection.x, -0.25f, pass.sunDirection.z));
    const float sceneStrength = view.sceneSun ? glm::length(view.lightColor) / std::sqrt(3.0f) : 1.0f;
    pass.sunColor = linear(pass.sky.sun) * pass.sky.sunIntensity * std::min(sceneStrength, 2.0f);
    pass.shadows = quality_.shadows && view.hasCamera;
    pass.eye = view.eyePosition;
    drawCalls_ = 0;
    triangles_ = 0;
    updateBatches(view);

    if (pass.shadows) {
        // The shadow map covers the ground in front of the camera.
        const Mat4 eyeToWorld = glm::inverse(view.view);
        const Vec3 forward = -glm::normalize(Vec3(eyeToWorld[2]));
        Vec3 focus = view.eyePosition + glm::normalize(Vec3(forward.x, 0, forward.z) + Vec3(0, 1e-4f, 0)) * 14.0f;
        focus.y = view.eyePosition.y - 3;
        constexpr float kReach = 36, kDepth = 160;
        const float texel = 2 * kReach / static_cast<float>(quality_.shadowSize);
        const Mat4 sunView = glm::lookAt(Vec3(0), pass.sunDirection, std::abs(pass.sunDirection.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0));
        Vec3 f = Vec3(sunView * Vec4(focus, 1));
        f.x = std::floor(f.x / texel) * texel;  // whole texels: the shadows do not crawl as the camera moves
        f.y = std::floor(f.y / texel) * texel;
        const Mat4 projection = glm::ortho(f.x - kReach, f.x + kReach, f.y - kReach, f.y + kReach, -f.z - kDepth, -f.z + kDepth);
        pass.sunViewProjection = projection * sunView;
        pass.sunPlanes = planesOf(pass.sunViewProjection);
        drawShadows(view, pass);
    }

    // A map changes little from one frame to the next: each camera that draws into a texture
    // draws every other frame (the first at once), which halves what the maps cost. The maps go
    // before the view: a software rasteriser keeps only a few drawings in flight, and a map sent
    // after the view waits until the view is rasterised.
    ++frameNumber_;
    for (std::size_t i = 0; i < view.textureEyes.size(); ++i) {
        const Eye& e = view.textureEyes[i];
        const bool fresh = targets_.find(e.targetTexture) == targets_.end();
        if (!fresh && (frameNumber_ + i) % 2 != 0) continue;
        Target& t = target(e.targetTexture);
        glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
        glViewport(0, 0, t.size, t.size);
        const Vec3 floor = linear(pass.sky.ground) * 0.6f + Vec3(0.02f);
        glClearColor(std::sqrt(floor.x), std::sqrt(floor.y), std::sqrt(floor.z), 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Pass into = pass;
        into.intoTexture = true;
        into.eye = e.position;
        into.detail = Detail::Far;  // seen from high above
        into.sky.fogStart = 1e5f;
        into.sky.fogEnd = 2e5f;
        into.sky.ambient = glm::max(pass.sky.ambient, Vec3(0.55f));  // a map is readable at night too
        drawScene(view, e.projection * e.view, e.position, into);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(window));

    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!view.hasCamera) {
        const Vec3 c = pass.sky.horizon;
        glClearColor(c.x, c.y, c.z, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    const Mat4 viewProjection = view.projection * view.view;
    drawScene(view, viewProjection, view.eyePosition, pass,
              [&] { drawSky(viewProjection, view.eyePosition, pass.sky, pass.sunDirection, view.time); });
    drawParticles(view, viewProjection, view.eyePosition);
    glFlush();      // the rasteriser works on the world while the widgets are made
    if (models_) {  // each problem once
        const auto& found = models_->problems();
        for (; modelProblemsTaken_ < found.size(); ++modelProblemsTaken_) problems_.push_back(found[modelProblemsTaken_]);
    }
}

void SceneRenderer::drawShadows(const SceneView& view, const Pass& pass) {
    const Mat4& sunViewProjection = pass.sunViewProjection;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glViewport(0, 0, quality_.shadowSize, quality_.shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // What the sun sees of a solid is its sunlit side: the faces turned away are left out.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    viewMirrors_ = glm::determinant(sunViewProjection) > 0;
    frontFace_ = 0;
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depth_.id);
    glUniformMatrix4fv(depth_["viewProjection"], 1, GL_FALSE, glm::value_ptr(sunViewProjection));
    const Mat4 identity(1.0f);
    glUniformMatrix4fv(depthModel_, 1, GL_FALSE, glm::value_ptr(identity));
    // The lighter versions cast the same shadows: what they leave out (chamfers, thin rods, the
    // finer steps round a wheel) is narrower than a texel of the map.
    Reach everything;
    everything.detail = Detail::Far;
    const std::vector<const Batch*> batches = visibleBatches(sunViewProjection, view.eyePosition, everything);
    const std::vector<const Shape*> shapes = visible(view, sunViewProjection, view.eyePosition, everything);
    // Shadows land on the ground or on what stands on it: nothing seen lies lower than the
    // bottom of the lowest flat layer the sun sees. Without a ground, every caster is drawn.
    float ground = std::numeric_limits<float>::max();
    for (const Batch* b : batches)
        if (b->flat) ground = std::min(ground, b->boundsMin.y);
    for (const Shape* s : shapes)
        if (s->modelFile.empty() && liesFlat(s->model, Vec3(1)))
            ground = std::min(ground, s->model[3].y - extentOf(s->model, Vec3(1), 1) * 0.5f);
    ShadowFall inView;
    inView.viewPlanes = planesOf(view.projection * view.view);
    inView.sunDirection = pass.sunDirection;
    inView.lowest = ground;
    BoxTest seen;
    if (ground < std::numeric_limits<float>::max())
        seen = [&](const Vec3& min, const Vec3& max) { return inView.seen(min, max); };
    for (const Batch* b : batches) {
        if (b->flat || (seen && !seen(b->boundsMin, b->boundsMax))) continue;
        faceFront(identity);
        drawRuns(*b, pass.sunPlanes, view.eyePosition, everything, seen);
    }
    Pass lighter;
    lighter.detail = Detail::Far;
    for (const Shape* s : shapes) {
        if (s->translucent) continue;
        const Vec3 centre(s->model[3]), reach(radiusOf(*s));
        if (!seen || seen(centre - reach, centre + reach)) drawShape(*s, true, false, lighter);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_CULL_FACE);
}

void SceneRenderer::drawSky(const Mat4& viewProjection, const Vec3& eye, const SkyLook& sky, const Vec3& sunDirection,
                            double time) {
    // After the solids: only the pixels nothing covers are shaded.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    const GlProgram& program = sky.stars ? starrySky_ : sky_;
    glUseProgram(program.id);
    const Mat4 inverse = glm::inverse(viewProjection);
    glUniformMatrix4fv(program["inverseViewProjection"], 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(program["eye"], 1, glm::value_ptr(eye));
    const Vec3 zenith = linear(sky.zenith), horizon = linear(sky.horizon), ground = linear(sky.ground), fog = linear(sky.fog);
    const Vec3 sun = linear(sky.sun);
    glUniform3fv(program["zenith"], 1, glm::value_ptr(zenith));
    glUniform3fv(program["horizon"], 1, glm::value_ptr(horizon));
    glUniform3fv(program["ground"], 1, glm::value_ptr(ground));
    glUniform3fv(program["fogColor"], 1, glm::value_ptr(fog));
    glUniform3fv(program["sunDirection"], 1, glm::value_ptr(sunDirection));
    glUniform3fv(program["sunColor"], 1, glm::value_ptr(sun));
    glUniform1f(program["time"], static_cast<float>(std::fmod(time, 1000.0)));
    glBindVertexArray(skyArray_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

namespace {

/// The things of `near` (each with its distance), nearest first.
template <class T>
std::vector<const T*> nearestFirst(std::vector<std::pair<float, const T*>>& near) {
    std::sort(near.begin(), near.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const T*> out;
    out.reserve(near.size());
    for (const auto& n : near) out.push_back(n.second);
    return out;
}

}  // namespace

bool SceneRenderer::seenFar(const Shape& s, const Pass& pass) {
    if (pass.detail != Detail::ByDistance) return pass.detail == Detail::Far;
    const Vec3 centre(s.model[3]);
    const float radius = radiusOf(s);
    return overGround(pass.eye, centre - Vec3(radius), centre + Vec3(radius)) > kFarFrom;
}

float SceneRenderer::radiusOf(const Shape& s) {
    const float scale = std::max({glm::length(Vec3(s.model[0])), glm::length(Vec3(s.model[1])), glm::length(Vec3(s.model[2]))});
    float reach = 0.87f;  // a unit shape's corner
    if (!s.modelFile.empty() && models_)
        if (const Model* model = models_->model(s.modelFile, s.node)) reach = model->radius;
    return reach * scale + 0.01f;
}

std::vector<const Shape*> SceneRenderer::visible(const SceneView& view, const Mat4& viewProjection, const Vec3& eye,
                                                 const Reach& reach) {
    const std::array<Vec4, 6> planes = planesOf(viewProjection);
    std::vector<std::pair<float, const Shape*>> near;
    near.reserve(view.shapes.size());
    for (std::size_t i = 0; i < view.shapes.size(); ++i) {
        const Shape& s = view.shapes[i];
        if (still_.merged(i)) continue;
        const Vec3 centre(s.model[3]);
        const float radius = radiusOf(s);
        const float distance = glm::length(centre - eye);
        if (distance - radius > reach.of(sizeClassOf(radius))) continue;
        bool inside = true;
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), centre) + p.w < -radius * glm::length(Vec3(p))) {
                inside = false;
                break;
            }
        if (inside) near.emplace_back(distance, &s);
    }
    return nearestFirst(near);
}

std::vector<const SceneRenderer::Batch*> SceneRenderer::visibleBatches(const Mat4& viewProjection, const Vec3& eye,
                                                                       const Reach& reach) const {
    const std::array<Vec4, 6> planes = planesOf(viewProjection);
    std::vector<std::pair<float, const Batch*>> near;
    for (const auto& [cell, batches] : batches_)
        for (const Batch& b : batches) {
            if (glm::length(glm::clamp(eye, b.boundsMin, b.boundsMax) - eye) > reach.of(b.sizeClass)) continue;
            const Vec3 farCorner(eye.x < (b.boundsMin.x + b.boundsMax.x) * 0.5f ? b.boundsMax.x : b.boundsMin.x, 0,
                                 eye.z < (b.boundsMin.z + b.boundsMax.z) * 0.5f ? b.boundsMax.z : b.boundsMin.z);
            if (!reach.shows(b.band, overGround(eye, b.boundsMin, b.boundsMax), overGround(eye, farCorner, farCorner))) continue;
            // Ordered by the middle, as the single shapes are: the wide ground comes after what stands on it.
            const float distance = glm::length((b.boundsMin + b.boundsMax) * 0.5f - eye);
            if (boxInside(planes, b.boundsMin, b.boundsMax)) near.emplace_back(distance, &b);
        }
    return nearestFirst(near);
}

void SceneRenderer::drawRuns(const Batch& b, const std::array<Vec4, 6>& planes, const Vec3& eye, const Reach& reach,
                             const BoxTest& keep) {
    const float farthest = reach.of(b.sizeClass);
    std::vector<GLsizei> counts;
    std::vector<const void*> offsets;
    int end = -1;  // where the last run drawn ends
    for (const Run& r : b.runs) {
        if (glm::length(glm::clamp(eye, r.boundsMin, r.boundsMax) - eye) > farthest || !boxInside(planes, r.boundsMin, r.boundsMax))
            continue;
        if (keep && !keep(r.boundsMin, r.boundsMax)) continue;
        if (b.band != Band::Both) {
            // By the spot's square, the same for the full and the lighter batches: each spot is
            // drawn by one of them.
            const Vec3 square(static_cast<float>(r.spot.first) * kSpotSize, 0, static_cast<float>(r.spot.second) * kSpotSize);
            const float d = overGround(eye, square, square + Vec3(kSpotSize, 0, kSpotSize));
            if (!reach.shows(b.band, d, d)) continue;
        }
        triangles_ += r.count / 3;
        if (r.first == end) {
            counts.back() += r.count;
        } else {
            counts.push_back(r.count);
            offsets.push_back(bufferOffset(static_cast<std::size_t>(r.first) * sizeof(std::uint32_t)));
        }
        end = r.first + r.count;
    }
    if (counts.empty()) return;
    glBindVertexArray(b.vertexArray);
    glMultiDrawElements(GL_TRIANGLES, counts.data(), GL_UNSIGNED_INT, offsets.data(), static_cast<GLsizei>(counts.size()));
    ++drawCalls_;
}

bool SceneRenderer::mergeable(const Shape& s) {
    if (!merge_ || !s.fixed || s.translucent || s.hasStance) return false;
    if (looks_.surface(s.material).minimapOnly) return false;
    return s.modelFile.empty() || (models_ && models_->model(s.modelFile, s.node));
}

void SceneRenderer::dropBatches(std::vector<Batch>& batches) {
    for (Batch& b : batches) {
        glDeleteBuffers(1, &b.vertexBuffer);
        glDeleteBuffers(1, &b.indexBuffer);
        glDeleteVertexArrays(1, &b.vertexArray);
    }
    batches.clear();
}

void SceneRenderer::updateBatches(const SceneView& view) {
    if (batchedRoot_ != root_) {  // other assets: other models and looks
        for (auto& [cell, batches] : batches_) dropBatches(batches);
        batches_.clear();
        still_.clear();
        batchedRoot_ = root_;
    }
    still_.update(view.shapes, [this](const Shape& s) { return mergeable(s); });
    for (const auto& [cell, members] : still_.changedCells()) {
        std::vector<Batch>& batches = batches_[cell];
        dropBatches(batches);
        // Each surface's triangles, moved into the world.
        struct Gathered {
            std::vector<float> vertices;
            std::vector<std::uint32_t> indices;
            std::vector<Run> runs;
            Spot spot{0, 0};
        };
        // by the band, flat or not, the size class and the look
        std::map<std::tuple<Band, bool, int, Surface>, Gathered> bySurface;
        // One piece's triangles, moved into the world, onto the end of `g`, in its spot's run.
        auto gather = [](Gathered& g, const Piece& piece, const Spot& spot) {
            const auto start = static_cast<int>(g.indices.size());
            if (g.runs.empty() || g.spot != spot) {
                g.runs.push_back({start, 0, Vec3(1e30f), Vec3(-1e30f), spot});
                g.spot = spot;
            }
            Run& run = g.runs.back();
            const std::vector<float>& from = piece.mesh ? piece.mesh->vertices : piece.part->vertices;
            const auto first = static_cast<std::uint32_t>(g.vertices.size() / 8);
            const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(piece.world)));
            for (std::size_t v = 0; v + 8 <= from.size(); v += 8) {
                const Vec3 p = Vec3(piece.world * Vec4(from[v], from[v + 1], from[v + 2], 1));
                const Vec3 n = glm::normalize(normal * Vec3(from[v + 3], from[v + 4], from[v + 5]));
                g.vertices.insert(g.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, from[v + 6], from[v + 7]});
                run.boundsMin = glm::min(run.boundsMin, p);
                run.boundsMax = glm::max(run.boundsMax, p);
            }
            if (piece.mesh) {
                for (std::uint32_t k = 0; k < static_cast<std::uint32_t>(piece.mesh->vertexCount); ++k)
                    g.indices.push_back(first + k);
            } else {
                for (std::uint32_t k : piece.part->indices) g.indices.push_back(first + k);
            }
            // In the world a mirrored piece winds the other way round: turn its triangles back.
            if (glm::determinant(glm::mat3(piece.world)) < 0)
                for (auto t = static_cast<std::size_t>(start); t + 2 < g.indices.size(); t += 3)
                    std::swap(g.indices[t + 1], g.indices[t + 2]);
            run.count = static_cast<int>(g.indices.size()) - run.first;
        };
        // Square by square, so that each square's triangles follow one another in every batch.
        std::vector<std::pair<Spot, std::size_t>> bySpot;
        bySpot.reserve(members.size());
        for (std::size_t i : members) bySpot.emplace_back(spotOf(view.shapes[i]), i);
        std::stable_sort(bySpot.begin(), bySpot.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [square, i] : bySpot) {
            const Spot spot = square;  // a name the lambda below can take (not a binding)
            const Shape& shape = view.shapes[i];
            const int sizeClass = sizeClassOf(radiusOf(shape));
            // A model with a lighter version goes into the full batches and the lighter ones.
            const bool lighter = !shape.modelFile.empty() && models_->farModel(shape.modelFile, shape.node);
            for (const Band band : lighter ? std::vector<Band>{Band::Near, Band::Far} : std::vector<Band>{Band::Both}) {
                Pass plain;
                plain.detail = band == Band::Far ? Detail::Far : Detail::Full;
                piecesOf(shape, false, false, plain, [&](const Piece& piece) {
                    gather(bySurface[{band, piece.flat, sizeClass, *piece.surface}], piece, spot);
                });
            }
        }
        for (auto& [kind, g] : bySurface) {
            if (g.indices.empty()) continue;
            Batch b;
            b.band = std::get<0>(kind);
            b.flat = std::get<1>(kind);
            b.sizeClass = std::get<2>(kind);
            b.surface = std::get<3>(kind);
            b.indexCount = static_cast<int>(g.indices.size());
            std::erase_if(g.runs, [](const Run& r) { return r.count == 0; });
            b.runs = std::move(g.runs);
            b.boundsMin = b.boundsMax = Vec3(g.vertices[0], g.vertices[1], g.vertices[2]);
            for (const Run& r : b.runs) {
                b.boundsMin = glm::min(b.boundsMin, r.boundsMin);
                b.boundsMax = glm::max(b.boundsMax, r.boundsMax);
            }
            glGenVertexArrays(1, &b.vertexArray);
            glGenBuffers(1, &b.vertexBuffer);
            glGenBuffers(1, &b.indexBuffer);
            glBindVertexArray(b.vertexArray);
            glBindBuffer(GL_ARRAY_BUFFER, b.vertexBuffer);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(float)), g.vertices.data(), GL_STATIC_DRAW);
            for (GLuint a = 0; a < 3; ++a) {
                glEnableVertexAttribArray(a);
                glVertexAttribPointer(a, a == 2 ? 2 : 3, GL_FLOAT, GL_FALSE, 8 * sizeof(float), bufferOffset(a * 3 * sizeof(float)));
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.indexBuffer);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indices.size() * sizeof(std::uint32_t)), g.indices.data(),
                         GL_STATIC_DRAW);
            glBindVertexArray(0);
            batches.push_back(b);
        }
        if (batches.empty()) batches_.erase(cell);
    }
}

void SceneRenderer::mergeScenery(bool on) {
    merge_ = on;
    for (auto& [cell, batches] : batches_) dropBatches(batches);
    batches_.clear();
    still_.clear();
}

void SceneRenderer::drawScene(const SceneView& view, const Mat4& viewProjection, const Vec3& eye, const Pass& pass,
                              const std::function<void()>& sky) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Back faces are not drawn: a closed part's far side, a slab's underside. Projections turn
    // windings round, so the view's mirroring is read off the whole matrix.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    viewMirrors_ = glm::determinant(viewProjection) > 0;
    frontFace_ = 0;
    LitPass lit;
    lit.viewProjection = viewProjection;
    lit.sunViewProjection = pass.sunViewProjection;
    lit.eye = eye;
    lit.sunDirection = pass.sunDirection;
    lit.sunColor = pass.sunColor;
    lit.skyAmbient = linear(pass.sky.ambient);
    lit.groundAmbient = lit.skyAmbient * 0.55f + linear(pass.sky.ground) * 0.1f;
    lit.fogColor = linear(pass.sky.fog);
    lit.fogRange = Vec2(pass.sky.fogStart, pass.sky.fogEnd);
    lit.shadows = pass.shadows && !pass.intoTexture;  // a map is read from straight above
    // Bound only where it is read, so that a map can be drawn while the shadow map still is.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, lit.shadows ? shadowMap_ : 0);
    glActiveTexture(GL_TEXTURE0);
    lit.gloss = !pass.intoTexture;
    // The lamps nearest the eye light the scene (headlights), as many as the shader takes: nearest
    // first, and the lit programs leave out the rest.
    std::vector<Lamp> lamps = pass.intoTexture ? std::vector<Lamp>{} : pairedUp(view.lamps);
    std::sort(lamps.begin(), lamps.end(),
              [&](const Lamp& a, const Lamp& b) { return glm::length(a.position - eye) < glm::length(b.position - eye); });
    for (const Lamp& l : lamps) {
        lit.lampPositions.push_back(l.position);
        lit.lampDirections.push_back(l.direction);
        lit.lampColors.push_back(l.color);
    }
    lit_.beginPass(lit);

    // Nearest first, so hidden surfaces are not shaded: what stands (the merged scenery, most of
    // what is near, then the single shapes), then what lies flat, the highest layer first, so that
    // a marking hides the road under it and the road the ground. See-through ones come last,
    // farthest first.
    // A map leaves out the smallest things (a wheel, a box in the hands, a cone): they would
    // hardly show, and cost as much to draw as anything.
    Reach reach;
    reach.fogStart = std::min(pass.sky.fogStart, pass.sky.fogEnd);
    reach.fogEnd = pass.sky.fogEnd;
    reach.smallestClass = pass.intoTexture ? 1 : 0;
    reach.detail = pass.detail;
    const Mat4 identity(1.0f);
    const std::array<Vec4, 6> planes = planesOf(viewProjection);
    auto drawBatch = [&](const Batch& b) {
        faceFront(identity);
        if (!lit.shadows || !boxInside(pass.sunPlanes, b.boundsMin, b.boundsMax)) {
            lit_.use(b.surface, LitPrograms::Geometry::InWorld, lit.shadows);
            drawRuns(b, planes, eye, reach);
            return;
        }
        // Partly in the shadow map (the ground reaches far beyond it): the runs outside it look
        // up no shadow. Those inside are the nearer, so they go first.
        auto inMap = [&](const Vec3& min, const Vec3& max) { return boxInside(pass.sunPlanes, min, max); };
        lit_.use(b.surface, LitPrograms::Geometry::InWorld);
        drawRuns(b, planes, eye, reach, inMap);
        lit_.use(b.surface, LitPrograms::Geometry::InWorld, true);
        drawRuns(b, planes, eye, reach, [&](const Vec3& min, const Vec3& max) { return !inMap(min, max); });
    };
    auto drawSolid = [&](const Shape& s) { drawShape(s, false, false, pass); };
    struct Layer {
        float top;
        const Batch* batch;
        const Shape* shape;
    };
    std::vector<Layer> flat;
    for (const Batch* b : visibleBatches(viewProjection, eye, reach)) {
        if (b->flat)
            flat.push_back({b->boundsMax.y, b, nullptr});
        else
            drawBatch(*b);
    }
    const std::vector<const Shape*> shown = visible(view, viewProjection, eye, reach);
    for (const Shape* s : shown) {
        if (s->translucent) continue;
        if (s->modelFile.empty() && liesFlat(s->model, Vec3(1))) {
            flat.push_back({s->model[3].y + extentOf(s->model, Vec3(1), 1) * 0.5f, nullptr, s});
        } else {
            drawSolid(*s);
        }
    }
    // What stands is most of the picture: the rasteriser can start on it while the rest is sent.
    glFlush();
    std::stable_sort(flat.begin(), flat.end(), [](const Layer& a, const Layer& b) { return a.top > b.top; });
    for (const Layer& l : flat) {
        if (l.batch)
            drawBatch(*l.batch);
        else
            drawSolid(*l.shape);
    }
    glDisable(GL_CULL_FACE);  // the sky's triangle and see-through parts show both sides
    if (sky) {
        sky();
        lit_.beginPass(lit);  // the sky's program took over
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) drawShape(**it, false, true, pass);
    // The glass of merged scenery (its opaque parts are in the batches).
    for (std::size_t i = 0; i < view.shapes.size(); ++i)
        if (still_.merged(i)) {
            const Shape& s = view.shapes[i];
            const Model* model = s.modelFile.empty() || !models_ ? nullptr : models_->model(s.modelFile, s.node);
            if (model && model->hasBlend) drawShape(s, false, true, pass);
        }
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

void SceneRenderer::faceFront(const Mat4& world) {
    const bool mirrored = glm::determinant(glm::mat3(world)) < 0;
    const int face = viewMirrors_ != mirrored ? GL_CW : GL_CCW;
    if (face == frontFace_) return;
    frontFace_ = face;
    glFrontFace(static_cast<GLenum>(face));
}

void SceneRenderer::drawShape(const Shape& s, bool depthOnly, bool translucentPass, const Pass& pass) {
    // Wholly outside the shadow map, nothing of it can be in shadow.
    bool beyondShadows = false;
    if (!depthOnly && pass.shadows && !pass.intoTexture) {
        const Vec3 centre(s.model[3]);
        const float radius = radiusOf(s);
        beyondShadows = !boxInside(pass.sunPlanes, centre - Vec3(radius), centre + Vec3(radius));
    }
    piecesOf(s, depthOnly, translucentPass, pass, [&](const Piece& piece) {
        if (depthOnly && piece.flat) return;
        if (depthOnly) {
            glUniformMatrix4fv(depthModel_, 1, GL_FALSE, glm::value_ptr(piece.world));
            faceFront(piece.world);
        } else {
            lit_.use(*piece.surface, translucentPass ? LitPrograms::Geometry::BothSides : LitPrograms::Geometry::Placed,
                     beyondShadows);
            lit_.place(piece.world);
            if (!translucentPass) faceFront(piece.world);
        }
        if (piece.mesh) {
            glBindVertexArray(piece.mesh->vertexArray);
            glDrawArrays(GL_TRIANGLES, 0, piece.mesh->vertexCount);
            triangles_ += piece.mesh->vertexCount / 3;
        } else {
            glBindVertexArray(piece.part->vertexArray);
            glDrawElements(GL_TRIANGLES, piece.part->indexCount, piece.part->indexType, nullptr);
            triangles_ += piece.part->indexCount / 3;
        }
        ++drawCalls_;
    });
}

void SceneRenderer::piecesOf(const Shape& s, bool depthOnly, bool translucentPass, const Pass& pass, const Pieces& out) {
    const SurfaceLook& look = looks_.surface(s.material);
    if (look.minimapOnly && (!pass.intoTexture || depthOnly)) return;
    const Model* model = s.modelFile.empty() || !models_ ? nullptr : models_->model(s.modelFile, s.node);
    if (model && seenFar(s, pass))
        if (const Model* lighter = models_->farModel(s.modelFile, s.node)) model = lighter;
    Surface surface;
    Piece piece;
    if (!depthOnly) piece.surface = &surface;
    if (!model) {
        // A unit shape in its material's look; ground-sized ones get a little grain.
        const bool translucent = s.translucent || (!s.material.empty() && look.color.w < 0.99f);
        if (translucent != translucentPass && !depthOnly) return;
        if (!depthOnly) {
            const bool listed = looks_.materials.count(s.material) > 0;
            Vec4 color = s.material.empty() || s.translucent ? s.color : look.color;
            if (!listed && !s.translucent) color = s.color;
            const float size = std::max({glm::length(Vec3(s.model[0])), glm::length(Vec3(s.model[2]))});
            surface.color = linear(color);
            surface.roughness = look.roughness;
            surface.emissive = linear(look.emissive);
            surface.texture = look.texture.empty() ? 0 : models_->texture(look.texture);
            surface.worldUv = true;
            surface.tiling = look.tiling;
            surface.offset = s.textureOffset + look.offset;
            surface.grain = size > 8 ? 0.12f : 0.0f;
        }
        piece.world = s.model;
        piece.mesh = &mesh(s.kind);
        piece.flat = liesFlat(s.model, Vec3(1));
        out(piece);
        return;
    }
    std::vector<Mat4> world(model->nodes.size());
    for (std::size_t i = 0; i < model->nodes.size(); ++i) {
        const ModelNode& n = model->nodes[i];
        Mat4 local = n.local;
        if (s.hasStance) {
            if (const float swing = limbSwing(n.name, s.stance); swing != 0)
                local = local * glm::mat4_cast(glm::angleAxis(swing, Vec3(1, 0, 0)));
            if (n.name == "hips" && (s.stance.crouching || s.stance.inCover)) local = glm::translate(Mat4(1.0f), Vec3(0, -0.35f, 0)) * local;
        }
        world[i] = (n.parent < 0 ? s.model : world[static_cast<std::size_t>(n.parent)]) * local;
        for (int partIndex : n.parts) {
            const ModelPart& part = model->parts[static_cast<std::size_t>(partIndex)];
            if (!depthOnly && part.blend != translucentPass) continue;
            if (depthOnly && part.blend) continue;
            if (!depthOnly) {
                surface = Surface{};
                surface.color = part.baseColor;
                surface.texture = part.texture;
                surface.emissive = part.emissive;
                surface.roughness = part.roughness;
                surface.offset = s.textureOffset;
                if (part.material == "paint" && !s.material.empty()) {
                    // The renderer's first material paints the model's paintwork.
                    surface.color = linear(look.color);
                    surface.roughness = look.roughness;
                    if (!look.texture.empty()) surface.texture = models_->texture(look.texture);
                }
                if (isLamp(part.material)) surface.emissive *= s.lampsLit ? 2.5f : 0.6f;
            }
            piece.world = world[i];
            piece.part = &part;
            const Vec3 size = part.boundsMax - part.boundsMin;  // the part's height in the world
            piece.flat = liesFlat(world[i], size);
            out(piece);
        }
    }
}

void SceneRenderer::drawParticles(const SceneView& view, const Mat4& viewProjection, const Vec3& eye) {
    if (view.emitters.empty()) return;
    std::vector<float> points, lines;
    auto push = [](std::vector<float>& out, const Vec3& p, const Vec4& c, float size) {
        out.insert(out.end(), {p.x, p.y, p.z, c.x, c.y, c.z, c.w, size});
    };
    // Most of the rain or snow round the eye is behind it or beside the view: only what may show
    // is sent, each drop in a box round it.
    const std::array<Vec4, 6> planes = planesOf(viewProjection);
    auto mayShow = [&](const Vec3& centre, float radius) {
        return boxInside(planes, centre - Vec3(radius), centre + Vec3(radius));
    };
    for (const Emitter& e : view.emitters) {
        const ParticleLook look = looks_.particle(e.name);
        const int count = static_cast<int>(static_cast<float>(look.count) * quality_.particles);
        const float t = static_cast<float>(e.time);
        const Vec3 origin(e.pose[3]);
        for (int k = 0; k < count; ++k) {
            const auto i = static_cast<std::uint32_t>(k);
            const Vec4 color = look.colors[i % look.colors.size()];
            const float a = random01(e.seed, i, 1), b = random01(e.seed, i, 2), c = random01(e.seed, i, 3);
            switch (look.kind) {
                case ParticleKind::Rain:
                case ParticleKind::Snow: {
                    // A box of falling particles around the eye, fixed to the world, wrapping round.
                    const bool rain = look.kind == ParticleKind::Rain;
                    const float sway = rain ? 0.0f : 0.6f * std::sin(t * 1.3f + c * 20.0f);
                    Vec3 p(a * 1000.0f + sway, 0, b * 1000.0f + sway * 0.7f);
                    p.x = wrapAround(p.x, eye.x, look.radius);
                    p.z = wrapAround(p.z, eye.z, look.radius);
                    const float fall = std::fmod(c * look.height + t * look.speed, look.height);
                    p.y = eye.y + look.height * 0.6f - fall;
                    if (rain) {
                        const Vec3 end = p + Vec3(0.05f, -look.size * 12.0f, 0.02f);
                        if (!mayShow((p + end) * 0.5f, glm::length(end - p) * 0.5f)) break;
                        push(lines, p, color, 1);
                        push(lines, end, Vec4(Vec3(color), color.w * 0.25f), 1);
                    } else if (mayShow(p, look.size)) {
                        push(points, p, color, look.size);
                    }
                    break;
                }
                case ParticleKind::Smoke: {
                    const float life = look.height / std::max(look.speed, 0.1f);
                    const float age = std::fmod(t + a * life, life);
                    const Vec3 drift((b - 0.5f) * look.radius, age * look.speed, (c - 0.5f) * look.radius);
                    push(points, origin + drift * (0.3f + age / life), Vec4(Vec3(color), color.w * (1 - age / life)),
                         look.size * (1 + 2 * age / life));
                    break;
                }
                case ParticleKind::Burst: {
                    // Flung up and out at the start of the cycle, fluttering down.
                    const float angle = a * 2 * kPi, lift = 0.6f + 0.4f * b;
                    const Vec3 v(std::cos(angle) * look.radius * (0.3f + c), look.speed * lift, std::sin(angle) * look.radius * (0.3f + c));
                    const float drag = 1.6f;
                    const float gone = (1 - std::exp(-drag * t)) / drag;
                    Vec3 p = origin + Vec3(v.x, 0, v.z) * gone;
                    p.y += v.y * gone - 1.2f * t;
                    p.x += 0.25f * std::sin(t * 6 + c * 30);
                    if (p.y > origin.y - look.height) push(points, p, color, look.size);
                    break;
                }
            }
        }
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_PROGRAM_POINT_SIZE);
    glUseProgram(points_.id);
    glUniformMatrix4fv(points_["viewProjection"], 1, GL_FALSE, glm::value_ptr(viewProjection));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glUniform1f(points_["pixelsPerUnit"], static_cast<float>(viewport[3]) * view.projection[1][1] * 0.5f);
    glBindVertexArray(pointArray_);
    glBindBuffer(GL_ARRAY_BUFFER, pointBuffer_);
    auto drawList = [&](const std::vector<float>& list, GLenum mode, int round) {
        if (list.empty()) return;
        glUniform1i(points_["round"], round);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(float)), list.data(), GL_STREAM_DRAW);
        glDrawArrays(mode, 0, static_cast<GLsizei>(list.size() / 8));
    };
    drawList(lines, GL_LINES, 0);
    drawList(points, GL_POINTS, 1);
    glDisable(GL_PROGRAM_POINT_SIZE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace haulage
