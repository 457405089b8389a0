/*
 * Links the scene's lit shaders on demand and skips uniform writes whose values a program already
 * holds. `beginPass` stores camera, light and lamps and derives feature bits; `use` adds the bits
 * of surface and geometry and makes that variant current; `place` then gives it a matrix, so the
 * calls must run in that order. Each variant remembers its last pass, surface and matrix, because
 * uniforms stay with their program, while texture bindings belong to the context.
 */
#include "platform/desktop/lit_programs.h"

#include <algorithm>
#include <string>
#include <tuple>

#include <glm/gtc/type_ptr.hpp>

#include "platform/desktop/gl.h"

namespace haulage {

namespace {

// Both stages start with the variant's features as defines: TEXTURED, GRAIN, GLOSSY, SHADOWED,
// FOG, IN_WORLD (no placement) and BOTH_SIDES, and LAMPS as the number of lamps. Only the
// normal and, where a feature needs them, the position, the texture coordinate and the place in
// the shadow map pass from vertex to pixel: each one passed costs every triangle and every pixel.
constexpr const char* kPrelude = R"(
#if defined(GRAIN) || defined(GLOSSY) || defined(LAMPS) || defined(FOG)
#define POSITIONED
#endif
)";

// Locations 0, 1 and 2 must match the attributes the model library sets up. With worldUv the
// normal picks the texture's plane: y above 0.6 takes x and z, otherwise (1, 0, 0) takes z and y,
// and (0, 0, 1) takes x and y. sunPos is scaled from -1..1 to 0..1 for the shadow look-up.
constexpr const char* kVertex = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
uniform mat4 model;
uniform mat3 normalMatrix;
uniform mat4 viewProjection;
uniform vec3 eye;
out vec3 worldNormal;
#ifdef POSITIONED
out vec3 worldPos;
#endif
#ifdef TEXTURED
uniform int worldUv;
uniform vec2 tiling;
uniform vec2 uvOffset;
out vec2 texUv;
#endif
#ifdef SHADOWED
uniform mat4 sunViewProjection;  // an orthographic view: no division
out vec3 sunPos;
#endif
void main() {
#ifdef IN_WORLD
    vec4 w = vec4(position, 1.0);
    vec3 n = normal;
#else
    vec4 w = model * vec4(position, 1.0);
    vec3 n = normalize(normalMatrix * normal);
#endif
#ifdef BOTH_SIDES
    if (dot(n, eye - w.xyz) < 0.0) n = -n;  // the inside of a see-through part
#endif
    worldNormal = n;
#ifdef POSITIONED
    worldPos = w.xyz;
#endif
#ifdef TEXTURED
    vec3 a = abs(n);
    vec2 planar = a.y > 0.6 ? w.xz : (a.x > a.z ? w.zy : w.xy);
    texUv = (worldUv == 1 ? planar * tiling : uv) + uvOffset;
#endif
#ifdef SHADOWED
    sunPos = (sunViewProjection * w).xyz * 0.5 + 0.5;
#endif
    gl_Position = viewProjection * w;
}
)";

// Colours are light amounts until the square root at the end, which roughly encodes them for the
// screen, so fogColor is a light amount too. Wrapped diffuse gives 0 at a facing of -0.15, about
// 0.13 at 0 and 1 at 1. A grain of 0.2 varies the colour between 0.9 and 1.1 times. Points outside
// the shadow map count as sunlit.
constexpr const char* kFragment = R"(
in vec3 worldNormal;
#ifdef POSITIONED
in vec3 worldPos;
#endif
uniform vec4 baseColor;
uniform vec3 emissive;
uniform vec3 eye;
uniform vec3 sunDirection;
uniform vec3 sunColor;
uniform vec3 skyAmbient;
uniform vec3 groundAmbient;
out vec4 fragment;

#ifdef TEXTURED
in vec2 texUv;
uniform sampler2D baseTexture;
#endif

#ifdef GRAIN
uniform float grain;
// A value noise from a hash of plain arithmetic (no sine: the cheapest on a software rasteriser).
float hash(vec2 p) {
    vec2 q = fract(p * vec2(0.1031, 0.1030));
    q += dot(q, q.yx + 33.33);
    return fract((q.x + q.y) * q.x);
}
float noise(vec2 p) {
    vec2 i = floor(p), f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash(i), hash(i + vec2(1, 0)), u.x), mix(hash(i + vec2(0, 1)), hash(i + vec2(1, 1)), u.x), u.y);
}
#endif

#ifdef GLOSSY
uniform float specular;  // highlight strength
uniform float shininess;
#endif

#ifdef SHADOWED
in vec3 sunPos;
uniform sampler2DShadow shadowMap;
float sunShadow(float facing) {
    if (facing <= 0.0) return 1.0;
    vec3 s = sunPos;
    if (s.x <= 0.0 || s.y <= 0.0 || s.x >= 1.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    float bias = 0.0015 + 0.002 * (1.0 - facing);
    // One filtered look-up: the comparison is blended over the four nearest texels.
    return texture(shadowMap, vec3(s.xy, s.z - bias));
}
#endif

#ifdef LAMPS
uniform vec3 lampPosition[LAMPS];
uniform vec3 lampDirection[LAMPS];
uniform vec3 lampColor[LAMPS];
#endif

#ifdef FOG
uniform vec3 fogColor;
uniform vec2 fogRange;
#endif

void main() {
    vec4 albedo = baseColor;
#ifdef TEXTURED
    albedo *= texture(baseTexture, texUv);
#endif
#ifdef GRAIN
    albedo.rgb *= 1.0 + grain * (noise(worldPos.xz * 0.6) - 0.5);
#endif
    vec3 n = worldNormal;
    float facing = dot(n, -sunDirection);
    float shade = 1.0;
#ifdef SHADOWED
    shade = sunShadow(facing);
#endif
    // Wrapped diffuse keeps the shaded side soft, as a low-poly look wants; the sky lights from
    // above, the ground a little from below.
    vec3 light = mix(groundAmbient, skyAmbient, n.y * 0.5 + 0.5) + sunColor * (clamp((facing + 0.15) / 1.15, 0.0, 1.0) * shade);
    vec3 color = albedo.rgb * light;
#ifdef POSITIONED
    vec3 toEye = eye - worldPos;
    float distance = length(toEye);
#endif
#ifdef GLOSSY
    vec3 h = normalize(toEye / max(distance, 1e-4) - sunDirection);
    color += sunColor * shade * pow(max(dot(normalize(n), h), 0.0), shininess) * specular;
#endif
#ifdef LAMPS
    // As many lamps as the variant was made for: a loop of a known length, unrolled.
    for (int i = 0; i < LAMPS; ++i) {
        vec3 d = lampPosition[i] - worldPos;
        float squared = max(dot(d, d), 1e-8);
        float inverse = inversesqrt(squared);
        float cone = smoothstep(0.72, 0.93, -dot(d, lampDirection[i]) * inverse);
        float falloff = 1.0 / (1.0 + 0.012 * squared);
        color += albedo.rgb * lampColor[i] * (max(dot(n, d) * inverse, 0.0) * cone * falloff);
    }
#endif
    color += emissive;
#ifdef FOG
    color = mix(color, fogColor, smoothstep(fogRange.x, fogRange.y, distance));
#endif
    fragment = vec4(sqrt(max(color, vec3(0.0))), albedo.a);
}
)";

float glossOf(const LitSurface& s) { return std::clamp(1.0f - s.roughness, 0.0f, 1.0f); }
// The default roughness of 0.8 gives a gloss of about 0.2, which is not above the limit and so
// gets no highlight; a roughness of 0.5 does.
bool glossy(const LitSurface& s) { return glossOf(s) > 0.2f; }

}  // namespace

// Texture compares first, so sorted surfaces that share one stand together. The tuple has to hold
// each field that `==` compares, or different surfaces could count as equivalent.
bool LitSurface::operator<(const LitSurface& o) const {
    auto tie = [](const LitSurface& x) {
        return std::make_tuple(x.texture, x.worldUv, x.grain, x.roughness, x.color.x, x.color.y, x.color.z, x.color.w, x.emissive.x,
                               x.emissive.y, x.emissive.z, x.tiling.x, x.tiling.y, x.offset.x, x.offset.y);
    };
    return tie(*this) < tie(o);
}

LitPrograms::~LitPrograms() {
    for (auto& [features, v] : variants_) glDeleteProgram(v.program.id);
}

// The reference stays good when more variants are added, since a std::map does not move its nodes;
// `current_` relies on this.
LitPrograms::Variant& LitPrograms::variant(unsigned features) {
    auto found = variants_.find(features);
    if (found != variants_.end()) return found->second;
    std::string defines = "#version 330 core\n";
    const std::pair<Feature, const char*> names[] = {{kTextured, "TEXTURED"},   {kGrain, "GRAIN"}, {kGlossy, "GLOSSY"},
                                                     {kShadowed, "SHADOWED"},   {kFog, "FOG"},     {kInWorld, "IN_WORLD"},
                                                     {kBothSides, "BOTH_SIDES"}};
    for (const auto& [feature, name] : names)
        if (features & feature) defines += std::string("#define ") + name + "\n";
    // For example 0x30B holds 3 lamps in its upper bits and texture, grain and shadow in the lower
    // ones. Without lamps LAMPS stays undefined, which drops the loop from the shader.
    if (const unsigned lamps = features >> kLampShift) defines += "#define LAMPS " + std::to_string(lamps) + "\n";
    defines += kPrelude;
    Variant v;
    v.program = GlProgram::link((defines + kVertex).c_str(), (defines + kFragment).c_str());
    const GlProgram& p = v.program;
    // OpenGL gives -1 for a uniform the variant leaves out and ignores writes to it, so `use` and
    // `place` can set them all without looking at the features.
    v.model = p["model"];
    v.normalMatrix = p["normalMatrix"];
    v.baseColor = p["baseColor"];
    v.emissive = p["emissive"];
    v.specular = p["specular"];
    v.shininess = p["shininess"];
    v.worldUv = p["worldUv"];
    v.tiling = p["tiling"];
    v.uvOffset = p["uvOffset"];
    v.grain = p["grain"];
    // glUniform1i writes to the current program, hence the switch first. `current_` stays as it
    // was, so `use` still sees a switch and makes the program current itself.
    glUseProgram(p.id);
    glUniform1i(p["baseTexture"], 0);
    glUniform1i(p["shadowMap"], 1);
    return variants_.emplace(features, std::move(v)).first->second;
}

void LitPrograms::beginPass(const LitPass& pass) {
    pass_ = pass;
    if (pass_.lampPositions.size() > static_cast<std::size_t>(kMaxLamps)) {
        pass_.lampPositions.resize(kMaxLamps);
        pass_.lampDirections.resize(kMaxLamps);
        pass_.lampColors.resize(kMaxLamps);
    }
    // Fog that starts at 10000 or further counts as none, as in the default range. Shadows, fog
    // from 200 and two lamps make 8 + 16 + 512 = 0x218.
    passFeatures_ = (pass_.shadows ? kShadowed : 0u) | (pass_.fogRange.x < 1e4f ? kFog : 0u) |
                    static_cast<unsigned>(pass_.lampPositions.size()) << kLampShift;
    // A new number puts the pass uniforms of the existing variants out of date. It is at least 1
    // from here on, so a new variant, at 0, gets them too.
    ++passNumber_;
    current_ = nullptr;
}

// Writes to the current program, so `v` must already be in use. The lamp directions and colours
// must be as many as the positions, whose count serves for all three.
void LitPrograms::setPass(Variant& v) {
    v.pass = passNumber_;
    const GlProgram& p = v.program;
    glUniformMatrix4fv(p["viewProjection"], 1, GL_FALSE, glm::value_ptr(pass_.viewProjection));
    glUniformMatrix4fv(p["sunViewProjection"], 1, GL_FALSE, glm::value_ptr(pass_.sunViewProjection));
    glUniform3fv(p["eye"], 1, glm::value_ptr(pass_.eye));
    glUniform3fv(p["sunDirection"], 1, glm::value_ptr(pass_.sunDirection));
    glUniform3fv(p["sunColor"], 1, glm::value_ptr(pass_.sunColor));
    glUniform3fv(p["skyAmbient"], 1, glm::value_ptr(pass_.skyAmbient));
    glUniform3fv(p["groundAmbient"], 1, glm::value_ptr(pass_.groundAmbient));
    glUniform3fv(p["fogColor"], 1, glm::value_ptr(pass_.fogColor));
    glUniform2fv(p["fogRange"], 1, glm::value_ptr(pass_.fogRange));
    const auto lamps = static_cast<GLsizei>(pass_.lampPositions.size());
    if (lamps > 0) {
        glUniform3fv(p["lampPosition"], lamps, glm::value_ptr(pass_.lampPositions[0]));
        glUniform3fv(p["lampDirection"], lamps, glm::value_ptr(pass_.lampDirections[0]));
        glUniform3fv(p["lampColor"], lamps, glm::value_ptr(pass_.lampColors[0]));
    }
}

void LitPrograms::use(const LitSurface& s, Geometry geometry, bool beyondShadows) {
    const unsigned features = (beyondShadows ? passFeatures_ & ~kShadowed : passFeatures_) | (s.texture ? kTextured : 0u) |
                              (s.grain > 0 ? kGrain : 0u) | (pass_.gloss && glossy(s) ? kGlossy : 0u) |
                              (geometry == Geometry::InWorld ? kInWorld : 0u) | (geometry == Geometry::BothSides ? kBothSides : 0u);
    Variant& v = variant(features);
    const bool switched = current_ != &v;
    if (switched) {
        glUseProgram(v.program.id);
        current_ = &v;
    }
    if (v.pass != passNumber_) setPass(v);
    // Compared with what this program last took, even in an earlier pass, as its uniforms outlive
    // the pass.
    const bool same = v.surfaceSet && v.surface == s;
    if (switched || !same) {  // another variant, or another surface, may have bound another texture
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, s.texture);
    }
    if (same) return;
    v.surfaceSet = true;
    v.surface = s;
    glUniform4fv(v.baseColor, 1, glm::value_ptr(s.color));
    glUniform3fv(v.emissive, 1, glm::value_ptr(s.emissive));
    const float gloss = glossOf(s);
    // A roughness of 0.5 gives a strength of 0.3 and an exponent of 84: smoother surfaces get a
    // brighter, tighter highlight.
    glUniform1f(v.specular, gloss * 0.6f);
    glUniform1f(v.shininess, 4.0f + 160.0f * gloss);
    glUniform1i(v.worldUv, s.worldUv ? 1 : 0);
    glUniform2fv(v.tiling, 1, glm::value_ptr(s.tiling));
    glUniform2fv(v.uvOffset, 1, glm::value_ptr(s.offset));
    glUniform1f(v.grain, s.grain);
}

// Acts on the variant that `use` made current and does nothing when there is none. Each variant
// holds its own matrix, so a switch needs a new call.
void LitPrograms::place(const Mat4& world) {
    if (!current_) return;
    Variant& v = *current_;
    if (v.placed && v.world == world) return;
    v.placed = true;
    v.world = world;
    glUniformMatrix4fv(v.model, 1, GL_FALSE, glm::value_ptr(world));
    // The inverse transpose keeps normals square to their surface under uneven scale: stretching x
    // by 2 scales a normal's x by 0.5. The shader brings the length back to 1.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(world)));
    glUniformMatrix3fv(v.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
}

}  // namespace haulage
