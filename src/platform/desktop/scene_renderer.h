#pragma once
// Draws a SceneView with OpenGL 3.3 in a stylised low-poly look: models (or unit shapes) lit by
// the sun with a shadow map, by the sky's ambient light and by the lamps on things (spot lights
// along their forward axis), emissive lamps and beacons, a gradient sky dome with the sun (the
// moon and stars at night), distance fog that melts into the horizon, the particle effects, and
// the cameras that draw into textures (the minimap), which widgets show by name. What things
// look like comes from the assets' materials.json and model files. Needs a current OpenGL
// context for its whole life.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/gl_program.h"
#include "platform/desktop/lit_programs.h"
#include "platform/desktop/scene_view.h"
#include "platform/desktop/still_shapes.h"
#include "platform/media/looks.h"

namespace haulage {

class ModelLibrary;
struct ModelPart;

struct RenderQuality {
    bool shadows = true;
    float particles = 1;  ///< share of each effect's particles drawn
    int shadowSize = 1536;
    /// The world is drawn this share of the window's width and height, then stretched to fill it
    /// (the widgets are drawn over it at the window's own size).
    float resolution = 1;

    /// The lower setting: no shadows, a third of the particles, the world at two thirds of the
    /// window's width and height.
    static RenderQuality low() { return {false, 0.35f, 0, 2.0f / 3.0f}; }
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
    /// cameras that draw into textures, then the view through the current camera (at the
    /// quality's resolution, stretched to fill the viewport).
    void draw(const SceneView& view, int width, int height);
    /// The texture a camera draws into, by its name (0 when there is none).
    std::uint32_t texture(std::string_view name) const;
    /// A PNG under the assets folder as a texture (loaded once; 0 when it cannot be read).
    std::uint32_t imageTexture(const std::string& file);

    const RenderQuality& quality() const { return quality_; }
    /// Draws in this quality from the next frame on (the shadow map is made or dropped).
    void setQuality(const RenderQuality& quality);
    /// Whether the scenery that keeps still is merged into batches (on unless turned off, to
    /// compare the two pictures).
    void mergeScenery(bool on);
    /// Draw calls of the last frame, all passes.
    int drawCalls() const { return drawCalls_; }
    /// Triangles of the shapes sent in the last frame, all passes.
    long triangles() const { return triangles_; }
    /// What could not be read or drawn since the last call, one line each.
    std::vector<std::string> takeProblems();

private:
    struct Mesh {
        std::uint32_t vertexArray = 0, buffer = 0;
        int vertexCount = 0;
        std::vector<float> vertices;  // as on the card, for merging
    };
    /// The uniforms that say what one surface looks like.
    using Surface = LitSurface;
    /// Which versions of the models a pass draws: each as far as it is, or all full or lighter.
    enum class Detail { ByDistance, Full, Far };
    /// Which batches hold what: shapes with one version, or the full or the lighter versions of
    /// the models that have both (drawn near and far off).
    enum class Band { Both, Near, Far };
    /// A square of the ground, a quarter of a merge cell a side, by where a shape stands.
    using Spot = std::pair<int, int>;
    static Spot spotOf(const Shape& s);
    /// The triangles of a batch whose shapes stand on one spot: consecutive in its index list,
    /// so a pass draws only the spots in its view.
    struct Run {
        int first = 0, count = 0;  ///< indices
        Vec3 boundsMin{0}, boundsMax{0};
        Spot spot{0, 0};
    };
    /// Merged scenery of one surface in one cell: its triangles in world space.
    struct Batch {
        Surface surface;
        std::uint32_t vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
        int indexCount = 0;
        std::vector<Run> runs;  ///< square by square, in order
        Vec3 boundsMin{0}, boundsMax{0};
        bool flat = false;  ///< lies flat (see `Piece::flat`)
        int sizeClass = 0;  ///< how big its members are (see `Reach`)
        Band band = Band::Both;
    };
    /// One piece of a shape to draw: a unit shape's mesh or a model's part, where it is.
    struct Piece {
        Mat4 world{1.0f};
        const Surface* surface = nullptr;  ///< null in the depth-only pass
        const Mesh* mesh = nullptr;
        const ModelPart* part = nullptr;
        /// Lies flat: the ground, roads, markings and the like. Flat pieces stay out of the shadow
        /// map and are drawn after what stands on them, the highest layer first.
        bool flat = false;
    };
    using Pieces = std::function<void(const Piece&)>;
    struct Target {
        std::uint32_t framebuffer = 0, color = 0, depth = 0;
        int size = 0;
    };
    struct Pass;
    struct Reach;
    /// The world drawn smaller than the window, before it is stretched.
    struct Reduced {
        std::uint32_t framebuffer = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };
    void drawFrame(const SceneView& view, int width, int height);
    void dropReduced();

    /// The shadow map, seen through the pass's sun view.
    void drawShadows(const SceneView& view, const Pass& pass);
    /// The solids, then `sky` (behind them), then the see-through ones.
    void drawScene(const SceneView& view, const Mat4& viewProjection, const Vec3& eye, const Pass& pass,
                   const std::function<void()>& sky = {});
    void drawSky(const Mat4& viewProjection, const Vec3& eye, const SkyLook& sky, const Vec3& sunDirection, double time);
    void drawParticles(const SceneView& view, const Mat4& viewProjection, const Vec3& eye);
    void drawShape(const Shape& s, bool depthOnly, bool translucentPass, const Pass& pass);
    /// The pieces of `s` a pass draws, each handed to `out`.
    void piecesOf(const Shape& s, bool depthOnly, bool translucentPass, const Pass& pass, const Pieces& out);
    /// The shapes inside `viewProjection`'s view and within `reach` of `eye`, nearest first,
    /// leaving out those drawn from the batches.
    std::vector<const Shape*> visible(const SceneView& view, const Mat4& viewProjection, const Vec3& eye, const Reach& reach);
    /// The batches inside the view and within `reach`, nearest first.
    std::vector<const Batch*> visibleBatches(const Mat4& viewProjection, const Vec3& eye, const Reach& reach) const;
    /// Whether a box, from its lowest corner to its highest, is wanted.
    using BoxTest = std::function<bool(const Vec3&, const Vec3&)>;
    /// Draws the runs of `b` inside the view `planes` bound (pointing inwards) and within `reach`
    /// of `eye`, adjacent ones as one, in one call; with `keep`, only the runs it keeps.
    void drawRuns(const Batch& b, const std::array<Vec4, 6>& planes, const Vec3& eye, const Reach& reach, const BoxTest& keep = {});
    /// Brings the batches up to date with this frame's shapes.
    void updateBatches(const SceneView& view);
    void dropBatches(std::vector<Batch>& batches);
    bool mergeable(const Shape& s);
    /// Whether a pass draws `s` with its model's lighter version (where it has one).
    bool seenFar(const Shape& s, const Pass& pass);
    /// The bounding radius of `s` in the world, metres.
    float radiusOf(const Shape& s);
    Mesh& mesh(ShapeKind kind);
    Target& target(const std::string& name);

    RenderQuality quality_;
    std::filesystem::path root_;
    Looks looks_;
    std::unique_ptr<ModelLibrary> models_;
    std::vector<std::string> problems_;
    std::size_t modelProblemsTaken_ = 0;  // of models_->problems(), those already in problems_
    LitPrograms lit_;
    GlProgram depth_, sky_, starrySky_, points_;  // the sky by day, and at night with stars
    int depthModel_ = -1;
    /// Back faces are culled when solids are drawn. Which winding faces the eye depends on
    /// whether the view mirrors (the eye's Z flip does) and on whether the piece's own placement does.
    void faceFront(const Mat4& world);
    bool viewMirrors_ = false;
    int frontFace_ = 0;  // the winding GL holds as front, 0 before the pass sets one
    int drawCalls_ = 0;
    long triangles_ = 0;
    std::uint64_t frameNumber_ = 0;
    bool merge_ = true;
    StillShapes still_;
    std::map<StillShapes::Cell, std::vector<Batch>> batches_;
    std::filesystem::path batchedRoot_;  // the assets the batches were made from
    Mesh box_, sphere_, cylinder_;
    std::uint32_t skyArray_ = 0, pointArray_ = 0, pointBuffer_ = 0;
    std::uint32_t shadowFramebuffer_ = 0, shadowMap_ = 0;
    std::map<std::string, Target, std::less<>> targets_;
    Reduced reduced_;
};

}  // namespace haulage
