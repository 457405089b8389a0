#pragma once
// Models and textures on the graphics card: glTF files read with tinygltf, PNG textures with
// stb_image, each loaded the first time it is asked for and kept until the library goes. Needs
// a current OpenGL context for its whole life.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace haulage {

/// One drawable piece of a model: a triangle list with one material.
struct ModelPart {
    std::uint32_t vertexArray = 0, vertexBuffer = 0, indexBuffer = 0;
    int indexCount = 0;
    std::uint32_t indexType = 0;  ///< GL_UNSIGNED_SHORT or GL_UNSIGNED_INT
    std::string material;         ///< the material's name in the file
    Vec4 baseColor{1};
    float roughness = 0.8f;
    Vec3 emissive{0};
    std::uint32_t texture = 0;    ///< base colour texture, 0 for none
    bool blend = false;           ///< see-through (glass)
    Vec3 boundsMin{0}, boundsMax{0};  ///< of its vertices, in its node's space
    std::vector<float> vertices;          ///< position, normal, uv a vertex, as on the card (for merging)
    std::vector<std::uint32_t> indices;
};

/// Makes the corners that are the same in every value (position, normal, texture coordinate)
/// one vertex, and points the triangles at it. Files often give each triangle corners of its
/// own; the graphics card then works out a corner shared by two triangles only once.
void weldCorners(std::vector<float>& vertices, std::vector<std::uint32_t>& indices, std::size_t stride);

struct ModelNode {
    std::string name;
    int parent = -1;       ///< index of the parent node, -1 for a root of the drawn part
    Mat4 local{1.0f};      ///< to its parent
    std::vector<int> parts;
};

struct Model {
    std::vector<ModelNode> nodes;  ///< parents before their children
    std::vector<ModelPart> parts;
    float radius = 0;  ///< a sphere about the model's origin that holds all of it at rest
    bool hasBlend = false;  ///< some part is see-through
};

class ModelLibrary {
public:
    explicit ModelLibrary(std::filesystem::path assetsRoot);
    ~ModelLibrary();
    ModelLibrary(const ModelLibrary&) = delete;
    ModelLibrary& operator=(const ModelLibrary&) = delete;

    /// The model in `file` (under the assets directory), only the subtree of `node` when one is
    /// named (that node's own placement left out); null when it cannot be read (said once in
    /// `problems`).
    const Model* model(const std::string& file, const std::string& node);
    /// The lighter version of that model for drawing far off, from NAME_far.glb beside the file,
    /// with the same nodes; null when there is none.
    const Model* farModel(const std::string& file, const std::string& node);
    /// A PNG under the assets directory as a repeating, mipmapped texture; 0 when it cannot be read.
    std::uint32_t texture(const std::string& file);

    const std::filesystem::path& assetsRoot() const { return root_; }
    /// What could not be loaded, one line each, in the order met.
    const std::vector<std::string>& problems() const { return problems_; }

private:
    std::unique_ptr<Model> load(const std::string& file, const std::string& node);

    std::filesystem::path root_;
    // by file, then node ("" for the whole model); null when refused
    std::map<std::string, std::map<std::string, std::unique_ptr<Model>, std::less<>>, std::less<>> models_;
    std::map<std::string, std::string, std::less<>> farFiles_;  // by file: its lighter version's, "" for none
    std::map<std::string, std::uint32_t> textures_;
    std::vector<std::uint32_t> modelTextures_;  // textures that came inside model files
    std::vector<std::string> problems_;
};

}  // namespace haulage
