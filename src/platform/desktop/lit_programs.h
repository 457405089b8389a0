#pragma once
// The lit shader of the scene in variants, one for each set of features a draw needs. A software
// rasteriser pays for every instruction of a shader at every pixel, so what a surface does not
// use (a texture, the grain of the ground, a glossy highlight) and what a pass does not have (the
// shadow map, lamps, fog) is left out of the variant that draws it. Variants are made when first
// needed and keep their uniforms: what a pass sets reaches each variant once, when it is first
// used in that pass. Needs a current OpenGL context for its whole life.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/core/math.h"
#include "platform/desktop/gl_program.h"

namespace haulage {

/// What one draw's surface looks like, as the lit shader takes it.
struct LitSurface {
    Vec4 color{1};  ///< light amounts
    float roughness = 0.8f;
    Vec3 emissive{0};
    std::uint32_t texture = 0;
    bool worldUv = false;  ///< unit shapes: the texture is laid in metres over the world
    Vec2 tiling{1}, offset{0};
    float grain = 0;
    bool operator==(const LitSurface&) const = default;
    bool operator<(const LitSurface& o) const;
};

/// What the lit shader takes once a pass, the same for every variant drawn in it.
struct LitPass {
    Mat4 viewProjection{1.0f}, sunViewProjection{1.0f};
    Vec3 eye{0}, sunDirection{0, -1, 0}, sunColor{1}, skyAmbient{0}, groundAmbient{0}, fogColor{0};
    Vec2 fogRange{1e5f, 2e5f};
    bool shadows = false;  ///< the shadow map is bound to texture unit 1
    bool gloss = true;     ///< glossy highlights are worth drawing
    /// The lamps, most important first (colours as light amounts): those after the first
    /// `LitPrograms::kMaxLamps` are left out.
    std::vector<Vec3> lampPositions, lampDirections, lampColors;
};

class LitPrograms {
public:
    static constexpr int kMaxLamps = 8;

    LitPrograms() = default;
    ~LitPrograms();
    LitPrograms(const LitPrograms&) = delete;
    LitPrograms& operator=(const LitPrograms&) = delete;

    /// Starts a pass: the next `use` of each variant sets these first.
    void beginPass(const LitPass& pass);
    /// What is drawn next: where its vertices are, and whether both its sides show.
    enum class Geometry {
        Placed,     ///< a solid, placed by `place`
        InWorld,    ///< a solid already in the world (merged scenery), its normals of unit length
        BothSides,  ///< a see-through part, placed by `place`, lit on the side that faces the eye
    };
    /// Makes current the variant that draws `surface` in this pass, with the surface set. With
    /// `beyondShadows` (what is drawn lies wholly outside the shadow map) it looks up no shadow.
    void use(const LitSurface& surface, Geometry geometry = Geometry::Placed, bool beyondShadows = false);
    /// Places the next draws (the model matrix and its normal matrix).
    void place(const Mat4& world);
    /// Variants made so far.
    std::size_t variants() const { return variants_.size(); }

private:
    enum Feature : unsigned {
        kTextured = 1u << 0,
        kGrain = 1u << 1,
        kGlossy = 1u << 2,
        kShadowed = 1u << 3,
        kFog = 1u << 4,
        kInWorld = 1u << 5,
        kBothSides = 1u << 6,
    };
    static constexpr unsigned kLampShift = 8;  ///< the number of lamps, in the bits from here up
    struct Variant {
        GlProgram program;
        int model = -1, normalMatrix = -1, baseColor = -1, emissive = -1, specular = -1, shininess = -1, worldUv = -1,
            tiling = -1, uvOffset = -1, grain = -1;
        std::uint64_t pass = 0;  ///< the pass whose uniforms it holds
        bool surfaceSet = false;
        LitSurface surface;      ///< what it holds, once surfaceSet
        bool placed = false;
        Mat4 world{1.0f};        ///< where it places, once placed
    };
    Variant& variant(unsigned features);
    void setPass(Variant& v);

    std::map<unsigned, Variant> variants_;
    Variant* current_ = nullptr;
    LitPass pass_;
    unsigned passFeatures_ = 0;
    std::uint64_t passNumber_ = 0;
};

}  // namespace haulage
