#pragma once
// How things look, read from assets/materials.json: the surfaces that material names stand for,
// the four skies and the particle effects.
//
//   { "materials": { "asphalt": { "color": "#3b3f45", "roughness": 0.9, "emissive": [0, 0, 0],
//                                 "texture": "textures/asphalt.png", "tiling": [1, 1], "offset": [0, 0],
//                                 "minimapOnly": false } },
//     "skies":     { "sky_night": { "zenith": "#..", "horizon": "#..", "ground": "#..",
//                                   "sun": "#..", "sunIntensity": 0.2, "sunElevation": 35,
//                                   "sunAzimuth": 30, "ambient": "#..", "fog": "#..",
//                                   "fogStart": 60, "fogEnd": 420, "stars": true } },
//     "particles": { "Rain": { "kind": "rain", "count": 1500, "size": 0.03, "color": "#..",
//                              "speed": 16, "radius": 18, "height": 14, "colors": [ .. ] } } }
//
// A material name the file does not list gets a steady colour of its own; the sky named "" is
// the one shown before a world picks one. Particle effects are chosen by their object's name.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace haulage {

struct SurfaceLook {
    Vec4 color{0.6f, 0.6f, 0.6f, 1};
    float roughness = 0.8f;
    Vec3 emissive{0};
    std::string texture;   ///< a PNG under the assets directory; empty: plain colour
    Vec2 tiling{1, 1};     ///< texture repeats per metre of the surface's X and Z
    Vec2 offset{0, 0};     ///< shifts the texture, in texture widths (lines a road's markings up)
    bool minimapOnly = false;  ///< drawn only by cameras that draw into a texture
};

struct SkyLook {
    Vec3 zenith{0.30f, 0.52f, 0.85f}, horizon{0.75f, 0.85f, 0.95f}, ground{0.45f, 0.47f, 0.45f};
    Vec3 sun{1.0f, 0.95f, 0.85f};
    float sunIntensity = 1.0f;
    float sunElevation = 50, sunAzimuth = 35;  ///< degrees, where a scene has no sun of its own
    Vec3 ambient{0.45f, 0.5f, 0.58f};
    Vec3 fog{0.75f, 0.85f, 0.95f};
    float fogStart = 120, fogEnd = 700;  ///< metres
    bool stars = false;  ///< stars and a moon
};

enum class ParticleKind { Burst, Rain, Snow, Smoke };

struct ParticleLook {
    ParticleKind kind = ParticleKind::Burst;
    int count = 120;
    float size = 0.12f;    ///< metres
    float speed = 6;       ///< metres a second
    float radius = 2;      ///< metres around the emitter (rain and snow: around the camera)
    float height = 3;      ///< metres the particles fall or rise
    std::vector<Vec4> colors{{1, 1, 1, 1}};
};

struct Looks {
    std::map<std::string, SurfaceLook, std::less<>> materials;
    std::map<std::string, SkyLook, std::less<>> skies;
    std::map<std::string, ParticleLook, std::less<>> particles;

    /// The surface a material name stands for: listed, or a steady colour of its own.
    SurfaceLook surface(std::string_view material) const;
    /// The sky of that name, or the default one ("") when it is not listed.
    SkyLook sky(std::string_view name) const;
    /// The effect for a particle system's object name, or a burst of confetti-like flakes.
    ParticleLook particle(std::string_view objectName) const;
};

/// Reads `file`; throws ContentError naming the file and line of the first problem. A missing
/// file gives the defaults.
Looks readLooks(const std::string& file);

/// A steady hash of a name (FNV-1a): the same name always gives the same number.
std::uint32_t nameHash(std::string_view name);
/// A steady, fairly muted colour for a name: the same name always gives the same colour.
Vec4 colorForName(std::string_view name);

}  // namespace haulage
