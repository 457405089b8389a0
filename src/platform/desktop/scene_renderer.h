#pragma once
// Draws a SceneView with OpenGL 3.3 in a stylised low-poly look: models (or unit shapes) lit by
// the sun with a shadow map, by the sky's ambient light and by the lamps on things (spot lights
// along their forward axis), emissive lamps and beacons, a gradient sky dome with the sun (the
// moon and stars at night), distance fog that melts into the horizon, the particle effects, and
// the cameras that draw into textures (the minimap), which widgets show by name. What things
// look like comes from the assets' materials.json and model files. Needs a current OpenGL
// context for its whole life.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/scene_view.h"
#include "platform/media/looks.h"

namespace haulage {

class ModelLibrary;

struct RenderQuality {
    bool shadows = true;
    float particles = 1;  ///< share of each effect's particles drawn
    int shadowSize = 1536;

    /// The lower setting: no shadows, a third of the particles.
    static RenderQuality low() { return {false, 0.35f, 0}; }
};

class SceneRenderer {
public:
    explicit SceneRenderer(RenderQuality quality = {});
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Reads models, textures and materials.json from here from now on.
    void useAssets(const std::filesystem::path& root);
    /// Draws into the bound framebuffer's viewport (`width` by `height` pixels): first the
    /// cameras that draw into textures, then the view through the current camera.
    void draw(const SceneView& view, int width, int height);
    /// The texture a camera draws into, by its name (0 when there is none).
    std::uint32_t texture(std::string_view name) const;
    /// A PNG under the assets folder as a texture (loaded once; 0 when it cannot be read).
    std::uint32_t imageTexture(const std::string& file);

    const RenderQuality& quality() const { return quality_; }
    /// What could not be read or drawn since the last call, one line each.
    std::vector<std::string> takeProblems();

private:
    struct Program {
        std::uint32_t id = 0;
        std::map<std::string, int, std::less<>> at;
        int operator[](std::string_view name) const;
    };
    struct Mesh {
        std::uint32_t vertexArray = 0, buffer = 0;
        int vertexCount = 0;
    };
    struct Target {
        std::uint32_t framebuffer = 0, color = 0, depth = 0;
        int size = 0;
    };
    struct Pass;

    void drawShadows(const SceneView& view, const Mat4& sunViewProjection);
    /// The solids, then `sky` (behind them), then the see-through ones.
    void drawScene(const SceneView& view, const Mat4& viewProjection, const Vec3& eye, const Pass& pass,
                   const std::function<void()>& sky = {});
    void drawSky(const Mat4& viewProjection, const Vec3& eye, const SkyLook& sky, const Vec3& sunDirection, double time);
    void drawParticles(const SceneView& view, const Mat4& viewProjection, const Vec3& eye);
    void drawShape(const Shape& s, bool depthOnly, bool translucentPass, const Pass& pass);
    /// The shapes inside `viewProjection`'s view and within `farthest` metres of `eye`, nearest first.
    std::vector<const Shape*> visible(const SceneView& view, const Mat4& viewProjection, const Vec3& eye, float farthest);
    Mesh& mesh(ShapeKind kind);
    Target& target(const std::string& name);

    RenderQuality quality_;
    std::filesystem::path root_;
    Looks looks_;
    std::unique_ptr<ModelLibrary> models_;
    std::vector<std::string> problems_;
    std::size_t modelProblemsTaken_ = 0;  // of models_->problems(), those already in problems_
    Program lit_, depth_, sky_, points_;
    Mesh box_, sphere_, cylinder_;
    std::uint32_t skyArray_ = 0, pointArray_ = 0, pointBuffer_ = 0;
    std::uint32_t shadowFramebuffer_ = 0, shadowMap_ = 0;
    std::map<std::string, Target, std::less<>> targets_;
};

}  // namespace haulage
