/*
 * Loads glTF models and image textures from below the assets root, uploads them to OpenGL and
 * keeps them until the library goes. `model` calls `load` only on the first request for a file and
 * node; `load` turns primitives into uploaded parts and nodes into a parents-first list that
 * refers to those parts by number. A model or texture that fails leaves a line in `problems_` and
 * is cached as null or 0, so it is not tried again. An OpenGL context must be current whenever
 * something loads and on destruction.
 */
#include "platform/desktop/model_library.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image.h>
#include <tiny_gltf.h>

#include "platform/desktop/gl.h"

namespace haulage {

namespace {

/// Position, normal and texture coordinate, eight floats a vertex.
constexpr int kStride = 8;

// glTF gives a node either 16 column-major numbers, the order glm uses too, or separate parts that
// may be absent. Each part multiplies on the right, so scale acts first, then rotation, then
// translation: scale 2 with a move of (1, 0, 0) takes (1, 0, 0) to (3, 0, 0).
Mat4 localOf(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        Mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
        return m;
    }
    Mat4 m(1.0f);
    if (n.translation.size() == 3)
        m = glm::translate(m, Vec3(static_cast<float>(n.translation[0]), static_cast<float>(n.translation[1]),
                                   static_cast<float>(n.translation[2])));
    // glTF stores a quaternion as x, y, z, w, while the constructor takes w first.
    if (n.rotation.size() == 4)
        m *= glm::mat4_cast(Quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                                 static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2])));
    if (n.scale.size() == 3)
        m = glm::scale(m, Vec3(static_cast<float>(n.scale[0]), static_cast<float>(n.scale[1]), static_cast<float>(n.scale[2])));
    return m;
}

/// Reads element `i` of a float accessor with `width` components (normalised integers too).
bool readFloats(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t i, int width, float* out) {
    // Each refusal comes before the first write, so on false `out` is as it was; `load` counts on
    // that for its fallback normal.
    if (a.bufferView < 0) return false;
    const tinygltf::BufferView& view = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    const tinygltf::Buffer& buffer = m.buffers[static_cast<std::size_t>(view.buffer)];
    const int component = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    const int stride = a.ByteStride(view);
    if (component <= 0 || stride <= 0) return false;
    const std::size_t at = view.byteOffset + a.byteOffset + i * static_cast<std::size_t>(stride);
    if (at + static_cast<std::size_t>(component * width) > buffer.data.size()) return false;
    const unsigned char* p = buffer.data.data() + at;
    for (int k = 0; k < width; ++k) {
        switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&out[k], p + 4 * k, 4); break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: out[k] = p[k] / 255.0f; break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t s;
                std::memcpy(&s, p + 2 * k, 2);
                out[k] = s / 65535.0f;
                break;
            }
            default: return false;
        }
    }
    return true;
}

std::uint32_t readIndex(const tinygltf::Model& m, const tinygltf::Accessor& a, std::size_t i) {
    const tinygltf::BufferView& view = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    const tinygltf::Buffer& buffer = m.buffers[static_cast<std::size_t>(view.buffer)];
    const int component = tinygltf::GetComponentSizeInBytes(static_cast<std::uint32_t>(a.componentType));
    const int stride = a.ByteStride(view);
    const std::size_t at = view.byteOffset + a.byteOffset + i * static_cast<std::size_t>(stride);
    if (at + static_cast<std::size_t>(component) > buffer.data.size()) return 0;
    const unsigned char* p = buffer.data.data() + at;
    if (component == 1) return p[0];
    if (component == 2) {
        std::uint16_t s;
        std::memcpy(&s, p, 2);
        return s;
    }
    std::uint32_t u;
    std::memcpy(&u, p, 4);
    return u;
}

std::uint32_t uploadTexture(int width, int height, const unsigned char* rgba) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    // The sRGB format makes look-ups return light amounts, which is what the lit shader calculates
    // with.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The minifying filter below reads mipmaps; without them the texture would be incomplete and
    // sample as black.
    glGenerateMipmap(GL_TEXTURE_2D);
    // Filtered within the nearest mipmap level: half the texel reads of blending two levels, which a
    // software rasteriser feels at every pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

}  // namespace

// Joins equal corners and rewrites the indices to match, keeping the order of first appearance.
// Corners A B C A C D become four vertices, A B C D, with a `moved` table of 0 1 2 0 2 3. `stride`
// counts floats, and every index must be below the vertex count, as the table is read unchecked.
void weldCorners(std::vector<float>& vertices, std::vector<std::uint32_t>& indices, std::size_t stride) {
    const std::size_t count = vertices.size() / stride;
    // Keyed by the corner's bytes: only corners that are the same to the bit are joined.
    std::unordered_map<std::string_view, std::uint32_t> seen;
    seen.reserve(count);
    std::vector<std::uint32_t> moved(count);
    // The keys of `seen` point into `vertices`, so that must stay unchanged until the loop ends;
    // the joined corners gather here meanwhile.
    std::vector<float> kept;
    kept.reserve(vertices.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::string_view corner(reinterpret_cast<const char*>(&vertices[i * stride]), stride * sizeof(float));
        const auto [at, added] = seen.try_emplace(corner, static_cast<std::uint32_t>(kept.size() / stride));
        if (added)
            kept.insert(kept.end(), vertices.begin() + static_cast<std::ptrdiff_t>(i * stride),
                        vertices.begin() + static_cast<std::ptrdiff_t>((i + 1) * stride));
        moved[i] = at->second;
    }
    for (std::uint32_t& index : indices) index = moved[index];
    vertices = std::move(kept);
}

ModelLibrary::ModelLibrary(std::filesystem::path assetsRoot) : root_(std::move(assetsRoot)) {}

// Textures are not deleted part by part, since several parts may share one; `modelTextures_` lists
// each once. Models that failed to load are null and images that failed are 0.
ModelLibrary::~ModelLibrary() {
    for (auto& [file, nodes] : models_)
        for (auto& [node, m] : nodes) {
            if (!m) continue;
            for (ModelPart& p : m->parts) {
                glDeleteBuffers(1, &p.vertexBuffer);
                glDeleteBuffers(1, &p.indexBuffer);
                glDeleteVertexArrays(1, &p.vertexArray);
            }
        }
    for (auto& [file, t] : textures_)
        if (t) glDeleteTextures(1, &t);
    for (std::uint32_t t : modelTextures_) glDeleteTextures(1, &t);
}

// An empty `node` stands for the whole scene. The result is null if loading failed; otherwise the
// library owns it, and the pointer holds because later loads only add entries.
const Model* ModelLibrary::model(const std::string& file, const std::string& node) {
    // Asked for by every shape every frame: found without making a string.
    auto byFile = models_.find(file);
    if (byFile == models_.end()) byFile = models_.try_emplace(file).first;
    auto it = byFile->second.find(node);
    if (it == byFile->second.end()) it = byFile->second.emplace(node, load(file, node)).first;
    return it->second.get();
}

// For trucks/van.glb this looks for trucks/van_far.glb. The answer is kept per file, with an empty
// string for none, so the disk is asked once. Null means there is no such file or `model` failed
// on it.
const Model* ModelLibrary::farModel(const std::string& file, const std::string& node) {
    auto known = farFiles_.find(file);
    if (known == farFiles_.end()) {
        const std::filesystem::path full(file);
        std::string far = (full.parent_path() / (full.stem().string() + "_far" + full.extension().string())).generic_string();
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(root_ / far, ignored)) far.clear();
        known = farFiles_.emplace(file, std::move(far)).first;
    }
    return known->second.empty() ? nullptr : model(known->second, node);
}

// Returns 0 if the image cannot be read, and keeps that 0, so the problem is listed once however
// often the texture is asked for.
std::uint32_t ModelLibrary::texture(const std::string& file) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second;
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load((root_ / file).string().c_str(), &w, &h, &channels, 4);
    std::uint32_t t = 0;
    if (pixels) {
        t = uploadTexture(w, h, pixels);
        stbi_image_free(pixels);
    } else {
        problems_.push_back("texture " + file + " cannot be read");
    }
    textures_[file] = t;
    return t;
}

// The steps depend on each other: materials come before the parts that copy them, parts before the
// nodes that refer to them, and nodes before the radius.
std::unique_ptr<Model> ModelLibrary::load(const std::string& file, const std::string& only) {
    tinygltf::TinyGLTF reader;
    tinygltf::Model g;
    std::string error, warning;
    const std::string path = (root_ / file).string();
    const bool ok = file.size() > 4 && file.substr(file.size() - 4) == ".glb"
                        ? reader.LoadBinaryFromFile(&g, &error, &warning, path)
                        : reader.LoadASCIIFromFile(&g, &error, &warning, path);
    if (!ok) {
        problems_.push_back("model " + file + " cannot be read: " + error);
        return nullptr;
    }
    auto out = std::make_unique<Model>();

    // Materials, with their base colour textures.
    struct MaterialLook {
        std::string name;
        Vec4 color{1};
        float roughness = 0.8f;
        Vec3 emissive{0};
        std::uint32_t texture = 0;
        bool blend = false;
    };
    // One texture per image, made when a material first needs it and shared by the others; 0 means
    // not made.
    std::vector<std::uint32_t> imageTextures(g.images.size(), 0);
    std::vector<MaterialLook> materials;
    for (const tinygltf::Material& m : g.materials) {
        MaterialLook look;
        look.name = m.name;
        const auto& pbr = m.pbrMetallicRoughness;
        for (int i = 0; i < 4 && i < static_cast<int>(pbr.baseColorFactor.size()); ++i)
            look.color[i] = static_cast<float>(pbr.baseColorFactor[static_cast<std::size_t>(i)]);
        look.roughness = static_cast<float>(pbr.roughnessFactor);
        for (int i = 0; i < 3 && i < static_cast<int>(m.emissiveFactor.size()); ++i)
            look.emissive[i] = static_cast<float>(m.emissiveFactor[static_cast<std::size_t>(i)]);
        look.blend = m.alphaMode == "BLEND";
        const int t = pbr.baseColorTexture.index;
        if (t >= 0 && t < static_cast<int>(g.textures.size())) {
            const int source = g.textures[static_cast<std::size_t>(t)].source;
            if (source >= 0 && source < static_cast<int>(g.images.size())) {
                const tinygltf::Image& image = g.images[static_cast<std::size_t>(source)];
                auto& made = imageTextures[static_cast<std::size_t>(source)];
                // An image in another layout than 8-bit RGBA is not uploaded, and the material
                // stays untextured with its plain colour.
                if (!made && image.component == 4 && image.bits == 8 && !image.image.empty()) {
                    made = uploadTexture(image.width, image.height, image.image.data());
                    // The library takes ownership at once, so the texture is freed even if the
                    // rest of this load fails.
                    modelTextures_.push_back(made);
                }
                look.texture = made;
            }
        }
        materials.push_back(look);
    }

    // Meshes: one part per primitive, in the renderer's vertex layout.
    std::vector<std::vector<int>> meshParts(g.meshes.size());
    // `meshParts` keeps each mesh's places in `out->parts`, so several nodes can show one mesh
    // from a single upload.
    for (std::size_t mi = 0; mi < g.meshes.size(); ++mi) {
        for (const tinygltf::Primitive& prim : g.meshes[mi].primitives) {
            // Mode -1 is a primitive that names none, which glTF treats as triangles; lines,
            // points and strips are skipped.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
            auto position = prim.attributes.find("POSITION");
            if (position == prim.attributes.end()) continue;
            const tinygltf::Accessor& pa = g.accessors[static_cast<std::size_t>(position->second)];
            const tinygltf::Accessor* na = nullptr;
            const tinygltf::Accessor* ta = nullptr;
            if (auto n = prim.attributes.find("NORMAL"); n != prim.attributes.end()) na = &g.accessors[static_cast<std::size_t>(n->second)];
            if (auto t = prim.attributes.find("TEXCOORD_0"); t != prim.attributes.end()) ta = &g.accessors[static_cast<std::size_t>(t->second)];
            std::vector<float> vertices(pa.count * kStride, 0.0f);
            Vec3 boundsMin(0), boundsMax(0);
            for (std::size_t i = 0; i < pa.count; ++i) {
                float* v = &vertices[i * kStride];
                if (!readFloats(g, pa, i, 3, v)) {
                    problems_.push_back("model " + file + " has a broken vertex list");
                    return nullptr;
                }
                // A missing or unreadable normal becomes (0, 1, 0), as the vertex starts out as
                // zeros.
                if (!na || !readFloats(g, *na, i, 3, v + 3)) v[4] = 1;
                if (ta) readFloats(g, *ta, i, 2, v + 6);
                const Vec3 p(v[0], v[1], v[2]);
                // The first vertex replaces the starting zeros: points from x 5 to 7 give 5..7,
                // where keeping the zero would give 0..7.
                boundsMin = i ? glm::min(boundsMin, p) : p;
                boundsMax = i ? glm::max(boundsMax, p) : p;
            }
            std::vector<std::uint32_t> indices;
            if (prim.indices >= 0) {
                const tinygltf::Accessor& ia = g.accessors[static_cast<std::size_t>(prim.indices)];
                indices.reserve(ia.count);
                // Clamped to the last vertex, since `weldCorners` looks indices up unchecked: with
                // 100 vertices, 250 becomes 99.
                for (std::size_t i = 0; i < ia.count; ++i) indices.push_back(std::min<std::uint32_t>(readIndex(g, ia, i), static_cast<std::uint32_t>(pa.count - 1)));
            } else {
                for (std::size_t i = 0; i < pa.count; ++i) indices.push_back(static_cast<std::uint32_t>(i));
            }
            // Has to run before the upload, as it changes both lists; the bounds stay right
            // because it only drops duplicates.
            weldCorners(vertices, indices, kStride);
            ModelPart part;
            part.boundsMin = boundsMin;
            part.boundsMax = boundsMax;
            if (prim.material >= 0 && prim.material < static_cast<int>(materials.size())) {
                const MaterialLook& m = materials[static_cast<std::size_t>(prim.material)];
                part.material = m.name;
                part.baseColor = m.color;
                part.roughness = m.roughness;
                part.emissive = m.emissive;
                part.texture = m.texture;
                // A base alpha of 0.5 makes a part see-through even when the file does not mark
                // the material as blended.
                part.blend = m.blend || m.color.w < 0.99f;
            }
            glGenVertexArrays(1, &part.vertexArray);
            glGenBuffers(1, &part.vertexBuffer);
            glGenBuffers(1, &part.indexBuffer);
            glBindVertexArray(part.vertexArray);
            glBindBuffer(GL_ARRAY_BUFFER, part.vertexBuffer);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
            // Attributes 0, 1 and 2 start at floats 0, 3 and 6 of the eight, matching the
            // locations in the lit vertex shader.
            for (int a = 0; a < 3; ++a) {
                glEnableVertexAttribArray(static_cast<GLuint>(a));
                glVertexAttribPointer(static_cast<GLuint>(a), a == 2 ? 2 : 3, GL_FLOAT, GL_FALSE, kStride * sizeof(float),
                                      bufferOffset(a * 3 * sizeof(float)));
            }
            // The vertex array records the index buffer bound while it is current, so this has to
            // come before the unbinding below.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, part.indexBuffer);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                         GL_STATIC_DRAW);
            glBindVertexArray(0);
            part.indexCount = static_cast<int>(indices.size());
            part.indexType = GL_UNSIGNED_INT;
            part.vertices = std::move(vertices);
            part.indices = std::move(indices);
            out->hasBlend = out->hasBlend || part.blend;
            meshParts[mi].push_back(static_cast<int>(out->parts.size()));
            out->parts.push_back(part);
        }
    }

    // Nodes, parents first: the default scene's roots, or the one named node.
    std::function<void(int, int, bool)> walk = [&](int index, int parent, bool top) {
        const tinygltf::Node& n = g.nodes[static_cast<std::size_t>(index)];
        ModelNode node;
        node.name = n.name;
        node.parent = parent;
        // A node asked for by name drops its own placement, so its model sits at the node's
        // origin; its children keep theirs relative to it.
        node.local = top && !only.empty() ? Mat4(1.0f) : localOf(n);
        if (n.mesh >= 0 && n.mesh < static_cast<int>(meshParts.size())) node.parts = meshParts[static_cast<std::size_t>(n.mesh)];
        // An index, not a reference: the recursion grows `out->nodes`, which may move its
        // elements.
        const int at = static_cast<int>(out->nodes.size());
        out->nodes.push_back(std::move(node));
        for (int child : n.children)
            if (child >= 0 && child < static_cast<int>(g.nodes.size())) walk(child, at, false);
    };
    if (!only.empty()) {
        for (std::size_t i = 0; i < g.nodes.size(); ++i)
            if (g.nodes[i].name == only) {
                walk(static_cast<int>(i), -1, true);
                break;
            }
        if (out->nodes.empty()) {
            problems_.push_back("model " + file + " has no node named " + only);
            return nullptr;
        }
    } else {
        const int scene = g.defaultScene >= 0 ? g.defaultScene : 0;
        if (scene < static_cast<int>(g.scenes.size())) {
            for (int root : g.scenes[static_cast<std::size_t>(scene)].nodes) walk(root, -1, false);
        } else {
            for (std::size_t i = 0; i < g.nodes.size(); ++i) walk(static_cast<int>(i), -1, false);
        }
    }
    // How far the model reaches from its origin, parts placed by their nodes.
    std::vector<Mat4> rest(out->nodes.size());
    // `walk` adds a parent before its children, so `rest` already holds the parent's matrix when a
    // child needs it.
    for (std::size_t i = 0; i < out->nodes.size(); ++i) {
        const ModelNode& n = out->nodes[i];
        rest[i] = (n.parent < 0 ? Mat4(1.0f) : rest[static_cast<std::size_t>(n.parent)]) * n.local;
        for (int p : n.parts) {
            const ModelPart& part = out->parts[static_cast<std::size_t>(p)];
            // The bits of `corner` choose max or min for x, y and z: 5 is max x, min y, max z.
            for (int corner = 0; corner < 8; ++corner) {
                const Vec3 c((corner & 1) ? part.boundsMax.x : part.boundsMin.x, (corner & 2) ? part.boundsMax.y : part.boundsMin.y,
                             (corner & 4) ? part.boundsMax.z : part.boundsMin.z);
                // Box corners reach at least as far as the vertices inside, so the radius may be
                // larger than needed but not smaller. A box from (0, 0, 0) to (3, 4, 0) at the
                // origin gives 5.
                out->radius = std::max(out->radius, glm::length(Vec3(rest[i] * Vec4(c, 1))));
            }
        }
    }
    return out;
}

}  // namespace haulage
