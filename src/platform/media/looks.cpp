/*
 * Reads surfaces, skies and particle effects from a JSON file and answers lookups by name with a
 * fallback for names not listed. readLooks() checks the top-level keys, then section() hands each
 * named entry to its reader, which starts from the struct's defaults and overwrites the keys
 * present. The small typed readers check each value, and everything wrong ends in fail(), which
 * throws, so a caller gets either complete looks or an exception. Unknown keys are errors too, so
 * a misspelt key is reported instead of quietly leaving a default in place.
 */
#include "platform/media/looks.h"

#include <cmath>
#include <filesystem>

#include <fmt/format.h>

#include "platform/core/json_doc.h"

namespace haulage {

namespace {

// Being noreturn lets color() end in a call to it without a return value.
[[noreturn]] void fail(const std::string& file, const JsonNode& at, const std::string& what) {
    throw ContentError(fmt::format("{}:{}: {}", file, at.line, what));
}

float number(const std::string& file, const JsonNode& v, const std::string& key) {
    if (!v.isNumber()) fail(file, v, fmt::format("\"{}\" must be a number, got {}", key, v.brief()));
    return static_cast<float>(v.number);
}

// Takes a hex string with six or eight digits, or an array of three or four numbers. Array numbers
// are used as they stand, with no clamping to 0-1. A string or array of the wrong shape falls
// through to the error at the end.
Vec4 color(const std::string& file, const JsonNode& v, const std::string& key) {
    if (v.type == JsonNode::Type::String) {
        const std::string& s = v.string;
        // Checking every character after the # here means std::stoi below gets only hex digits and
        // cannot throw.
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
            // Two digits make one channel: in "#3b3f45", channel(1) reads "3b", which is 59, and
            // gives 59 / 255, about 0.23.
            auto channel = [&](std::size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
            return {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
        }
    } else if (v.type == JsonNode::Type::Array && (v.items.size() == 3 || v.items.size() == 4)) {
        // Starting from all ones leaves alpha at 1 when the array has three items.
        Vec4 c(1);
        for (std::size_t i = 0; i < v.items.size(); ++i) c[static_cast<int>(i)] = number(file, v.items[i], key);
        return c;
    }
    fail(file, v, fmt::format("\"{}\" must be a colour (\"#rrggbb\" or [r, g, b]), got {}", key, v.brief()));
}

Vec2 pair(const std::string& file, const JsonNode& v, const std::string& key) {
    if (v.type != JsonNode::Type::Array || v.items.size() != 2) fail(file, v, fmt::format("\"{}\" must be [x, y]", key));
    return {number(file, v.items[0], key), number(file, v.items[1], key)};
}

bool flag(const std::string& file, const JsonNode& v, const std::string& key) {
    if (v.type != JsonNode::Type::Bool) fail(file, v, fmt::format("\"{}\" must be true or false, got {}", key, v.brief()));
    return v.boolean;
}

std::string text(const std::string& file, const JsonNode& v, const std::string& key) {
    if (v.type != JsonNode::Type::String) fail(file, v, fmt::format("\"{}\" must be a string, got {}", key, v.brief()));
    return v.string;
}

void section(const std::string& file, const JsonNode& root, const char* name,
             const std::function<void(const std::string&, const JsonNode&)>& entry) {
    const JsonNode* s = root.find(name);
    // A section may be left out; its map then stays empty and lookups use their fallbacks.
    if (!s) return;
    if (s->type != JsonNode::Type::Object) fail(file, *s, fmt::format("\"{}\" must be an object of named entries", name));
    for (const auto& [key, value] : s->members) {
        if (value.type != JsonNode::Type::Object) fail(file, value, fmt::format("{} {} must be an object", name, key));
        entry(key, value);
    }
}

SurfaceLook readSurface(const std::string& file, const JsonNode& n) {
    SurfaceLook s;
    for (const auto& [key, v] : n.members) {
        if (key == "color") s.color = color(file, v, key);
        else if (key == "roughness") s.roughness = number(file, v, key);
        else if (key == "emissive") s.emissive = Vec3(color(file, v, key));
        else if (key == "texture") s.texture = text(file, v, key);
        else if (key == "tiling") s.tiling = pair(file, v, key);
        else if (key == "offset") s.offset = pair(file, v, key);
        else if (key == "minimapOnly") s.minimapOnly = flag(file, v, key);
        else fail(file, v, fmt::format("unknown key \"{}\" in a material", key));
    }
    return s;
}

SkyLook readSky(const std::string& file, const JsonNode& n) {
    SkyLook s;
    for (const auto& [key, v] : n.members) {
        if (key == "zenith") s.zenith = Vec3(color(file, v, key));
        else if (key == "horizon") s.horizon = Vec3(color(file, v, key));
        else if (key == "ground") s.ground = Vec3(color(file, v, key));
        else if (key == "sun") s.sun = Vec3(color(file, v, key));
        else if (key == "sunIntensity") s.sunIntensity = number(file, v, key);
        else if (key == "sunElevation") s.sunElevation = number(file, v, key);
        else if (key == "sunAzimuth") s.sunAzimuth = number(file, v, key);
        else if (key == "ambient") s.ambient = Vec3(color(file, v, key));
        else if (key == "fog") s.fog = Vec3(color(file, v, key));
        else if (key == "fogStart") s.fogStart = number(file, v, key);
        else if (key == "fogEnd") s.fogEnd = number(file, v, key);
        else if (key == "stars") s.stars = flag(file, v, key);
        else fail(file, v, fmt::format("unknown key \"{}\" in a sky", key));
    }
    // Tested after the loop because the keys can come in any order. Defaults count as well: a sky
    // that sets only fogStart to 800 fails against the default fogEnd of 700. Equal values fail
    // too.
    if (!(s.fogEnd > s.fogStart)) fail(file, n, "a sky's fogEnd must lie beyond its fogStart");
    return s;
}

ParticleLook readParticle(const std::string& file, const JsonNode& n) {
    ParticleLook p;
    for (const auto& [key, v] : n.members) {
        if (key == "kind") {
            const std::string k = text(file, v, key);
            if (k == "burst") p.kind = ParticleKind::Burst;
            else if (k == "rain") p.kind = ParticleKind::Rain;
            else if (k == "snow") p.kind = ParticleKind::Snow;
            else if (k == "smoke") p.kind = ParticleKind::Smoke;
            else fail(file, v, "\"kind\" must be burst, rain, snow or smoke, got \"" + k + "\"");
        } else if (key == "count") {
            const float c = number(file, v, key);
            // The range is checked before the conversion to int, which drops any fraction: 12.7
            // becomes 12.
            if (c < 0 || c > 20000) fail(file, v, "\"count\" must be 0 to 20000");
            p.count = static_cast<int>(c);
        } else if (key == "size") p.size = number(file, v, key);
        else if (key == "speed") p.speed = number(file, v, key);
        else if (key == "radius") p.radius = number(file, v, key);
        else if (key == "height") p.height = number(file, v, key);
        else if (key == "colors") {
            if (v.type != JsonNode::Type::Array || v.items.empty()) fail(file, v, "\"colors\" must be a list of colours");
            // Removes the default white so that only the listed colours remain. The list was found
            // not to be empty, so there is at least one.
            p.colors.clear();
            for (const JsonNode& c : v.items) p.colors.push_back(color(file, c, key));
        } else fail(file, v, fmt::format("unknown key \"{}\" in a particle effect", key));
    }
    return p;
}

}  // namespace

// An empty material name keeps the default grey of SurfaceLook; an unlisted one changes only the
// colour and keeps the other defaults.
SurfaceLook Looks::surface(std::string_view material) const {
    if (auto it = materials.find(material); it != materials.end()) return it->second;
    SurfaceLook s;
    if (!material.empty()) s.color = colorForName(material);
    return s;
}

SkyLook Looks::sky(std::string_view name) const {
    if (auto it = skies.find(name); it != skies.end()) return it->second;
    // If the file lists no sky named "" either, the defaults of SkyLook are used.
    if (auto it = skies.find(""); it != skies.end()) return it->second;
    return {};
}

ParticleLook Looks::particle(std::string_view objectName) const {
    if (auto it = particles.find(objectName); it != particles.end()) return it->second;
    ParticleLook p;
    p.colors = {{1, 0.3f, 0.3f, 1}, {1, 0.85f, 0.2f, 1}, {0.3f, 0.7f, 1, 1}, {0.4f, 0.95f, 0.4f, 1}};
    return p;
}

Looks readLooks(const std::string& file) {
    Looks looks;
    std::error_code ec;
    // With the error code overload a failed check does not throw; it counts as a missing file and
    // gives the defaults.
    if (!std::filesystem::exists(file, ec)) return looks;
    const JsonNode root = readJsonFile(file);
    if (root.type != JsonNode::Type::Object) fail(file, root, "the file must be a JSON object");
    for (const auto& [key, v] : root.members)
        if (key != "materials" && key != "skies" && key != "particles") fail(file, v, "unknown key \"" + key + "\"");
    section(file, root, "materials", [&](const std::string& k, const JsonNode& v) { looks.materials[k] = readSurface(file, v); });
    section(file, root, "skies", [&](const std::string& k, const JsonNode& v) { looks.skies[k] = readSky(file, v); });
    section(file, root, "particles", [&](const std::string& k, const JsonNode& v) { looks.particles[k] = readParticle(file, v); });
    return looks;
}

std::uint32_t nameHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    // The cast makes bytes above 127 hash alike whether char is signed or not. The unsigned
    // product wraps modulo 2^32, which the hash relies on.
    for (char ch : name) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    return h;
}

// Builds the colour from hue, saturation and value, drawing the last two from higher bits of the
// hash so that they vary apart from the hue. Saturation stays within 0.35 to 0.64 and value within
// 0.55 to 0.89.
Vec4 colorForName(std::string_view name) {
    const std::uint32_t h = nameHash(name);
    const float hue = static_cast<float>(h % 360u) / 60.0f;
    const float saturation = 0.35f + static_cast<float>((h >> 9) % 30u) / 100.0f;
    const float value = 0.55f + static_cast<float>((h >> 17) % 35u) / 100.0f;
    const float chroma = value * saturation;
    const float x = chroma * (1 - std::abs(std::fmod(hue, 2.0f) - 1));
    Vec3 rgb;
    // The whole part of hue, 0 to 5, picks the sixth of the colour circle. With hue 1.5, value 0.8
    // and saturation 0.5, chroma is 0.4 and x is 0.2, so case 1 gives (0.2, 0.4, 0).
    switch (static_cast<int>(hue)) {
        case 0: rgb = {chroma, x, 0}; break;
        case 1: rgb = {x, chroma, 0}; break;
        case 2: rgb = {0, chroma, x}; break;
        case 3: rgb = {0, x, chroma}; break;
        case 4: rgb = {x, 0, chroma}; break;
        default: rgb = {chroma, 0, x}; break;
    }
    // Adding value - chroma to each channel lifts the largest one to value: the example becomes
    // (0.6, 0.8, 0.4).
    return Vec4(rgb + Vec3(value - chroma), 1);
}

}  // namespace haulage
