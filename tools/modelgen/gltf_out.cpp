/*
 * Turns a built node tree into one binary glTF file, or into a lighter sibling when the detail
 * level is Far. writeGlb works on a copy: it culls hidden faces, measures what is left, decides
 * whether a far file is worth writing, then fills a tinygltf model node by node. The add helpers
 * append to that model's single buffer and return the index the next layer refers to. Triangle
 * counts of full versions last for the whole run, so the full version of a path must be written
 * before its far one.
 */
#include "gltf_out.h"

#include <tiny_gltf.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace modelgen {

namespace {

// Appends raw bytes to the single buffer, 4-byte aligned, and returns the view index.
int addView(tinygltf::Model& g, const void* data, size_t bytes, int target) {
  auto& buf = g.buffers[0].data;
  while (buf.size() % 4) buf.push_back(0);
  // The offset is taken after the padding: after 6 bytes of indices the next view starts at 8,
  // because float and 32-bit data must start on a multiple of four.
  size_t offset = buf.size();
  buf.resize(offset + bytes);
  std::memcpy(buf.data() + offset, data, bytes);
  tinygltf::BufferView v;
  v.buffer = 0;
  v.byteOffset = offset;
  v.byteLength = bytes;
  v.target = target;
  g.bufferViews.push_back(v);
  return int(g.bufferViews.size()) - 1;
}

int addVec3(tinygltf::Model& g, const std::vector<vec3>& v, bool minmax) {
  tinygltf::Accessor a;
  a.bufferView = addView(g, v.data(), v.size() * sizeof(vec3), TINYGLTF_TARGET_ARRAY_BUFFER);
  a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
  a.type = TINYGLTF_TYPE_VEC3;
  a.count = v.size();
  // glTF requires min and max on position accessors; normals go without.
  if (minmax) {
    vec3 lo(1e30f), hi(-1e30f);
    for (auto& p : v) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    a.minValues = {lo.x, lo.y, lo.z};
    a.maxValues = {hi.x, hi.y, hi.z};
  }
  g.accessors.push_back(a);
  return int(g.accessors.size()) - 1;
}

// Batches hold three separate vertices per triangle, so the indices simply count up from 0. Up to
// 65535 vertices use 16 bits, with 65534 as the highest index, because glTF does not allow 65535
// there; from 65536 vertices on the indices are 32-bit.
int addIndices(tinygltf::Model& g, size_t count) {
  tinygltf::Accessor a;
  if (count < 65536) {
    std::vector<uint16_t> idx(count);
    for (size_t i = 0; i < count; ++i) idx[i] = uint16_t(i);
    a.bufferView = addView(g, idx.data(), idx.size() * 2, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
  } else {
    std::vector<uint32_t> idx(count);
    for (size_t i = 0; i < count; ++i) idx[i] = uint32_t(i);
    a.bufferView = addView(g, idx.data(), idx.size() * 4, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    a.componentType = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
  }
  a.type = TINYGLTF_TYPE_SCALAR;
  a.count = count;
  g.accessors.push_back(a);
  return int(g.accessors.size()) - 1;
}

std::map<std::string, size_t>& fullTriangles() {
  static std::map<std::string, size_t> counts;  // by the full version's path
  return counts;
}
std::vector<std::string>& farWritten() {
  static std::vector<std::string> files;
  return files;
}

}  // namespace

const std::vector<std::string>& farFilesWritten() { return farWritten(); }

void writeGlb(const Model& built, const std::string& fullPath) {
  // Faces hidden inside other parts are never drawn: leave them out of the file.
  Model model = built;
  std::vector<std::string> seeThrough{"glass"};
  for (const Material& m : model.materials)
    if (m.base.a < 1.0f) seeThrough.push_back(m.name);
  size_t triangles = 0;
  vec3 lo(1e30f), hi(-1e30f);
  for (Node& n : model.nodes) {
    n.mesh.cullHidden(seeThrough);
    for (const Batch& b : n.mesh.batches()) {
      triangles += b.positions.size() / 3;
      for (const vec3& p : b.positions) {
        lo = glm::min(lo, p + n.translation);
        hi = glm::max(hi, p + n.translation);
      }
    }
  }
  std::string path = fullPath;
  if (detail() == Detail::Far) {
    const std::filesystem::path full(fullPath);
    path = (full.parent_path() / (full.stem().string() + "_far" + full.extension().string())).string();
    const auto known = fullTriangles().find(fullPath);
    // A thing this small is a few pixels far off, where the game hardly draws it at all.
    constexpr float kSmallest = 1.5f;  // metres across
    // With 1000 triangles in the full version, 800 are accepted (4000 > 4000 is false) and 801 are
    // not; whole numbers keep that limit exact. The size compared is the diagonal of the bounding
    // box. Without a recorded full version there is no far file either.
    if (known == fullTriangles().end() || triangles == 0 || triangles * 5 > known->second * 4 || glm::length(hi - lo) < kSmallest) {
      // Deletes a far file left by an earlier run; remove does nothing when there is none.
      std::filesystem::remove(path);  // not worth it, or no longer
      return;
    }
    farWritten().push_back(path);
  } else {
    fullTriangles()[fullPath] = triangles;
  }
  tinygltf::Model g;
  g.asset.version = "2.0";
  g.asset.generator = "haulage modelgen";
  g.buffers.resize(1);

  std::map<std::string, int> matIndex;
  // Materials enter the file on first use, so those no remaining batch names are left out. The
  // search runs to the end, so of two with the same name the last wins.
  auto materialOf = [&](const std::string& name) {
    auto it = matIndex.find(name);
    if (it != matIndex.end()) return it->second;
    const Material* m = nullptr;
    for (auto& cand : model.materials)
      if (cand.name == name) m = &cand;
    if (!m) throw std::runtime_error("model " + path + " uses undefined material " + name);
    tinygltf::Material gm;
    gm.name = m->name;
    gm.pbrMetallicRoughness.baseColorFactor = {m->base.r, m->base.g, m->base.b, m->base.a};
    gm.pbrMetallicRoughness.metallicFactor = m->metallic;
    gm.pbrMetallicRoughness.roughnessFactor = m->roughness;
    gm.emissiveFactor = {m->emissive.r, m->emissive.g, m->emissive.b};
    g.materials.push_back(gm);
    int i = int(g.materials.size()) - 1;
    matIndex[name] = i;
    return i;
  };

  tinygltf::Scene scene;
  // Each turn adds one glTF node, so both lists share their indices and ni serves as the child
  // index. A parent must stand before its children, since g.nodes[n.parent] is looked up while
  // that list is still growing.
  for (size_t ni = 0; ni < model.nodes.size(); ++ni) {
    const Node& n = model.nodes[ni];
    tinygltf::Node gn;
    gn.name = n.name;
    if (n.translation != vec3(0)) gn.translation = {n.translation.x, n.translation.y, n.translation.z};
    if (!n.mesh.empty()) {
      tinygltf::Mesh gm;
      gm.name = n.name;
      for (const Batch& b : n.mesh.batches()) {
        tinygltf::Primitive p;
        p.mode = TINYGLTF_MODE_TRIANGLES;
        p.attributes["POSITION"] = addVec3(g, b.positions, true);
        p.attributes["NORMAL"] = addVec3(g, b.normals, false);
        p.indices = addIndices(g, b.positions.size());
        p.material = materialOf(b.material);
        gm.primitives.push_back(p);
      }
      g.meshes.push_back(gm);
      gn.mesh = int(g.meshes.size()) - 1;
    }
    g.nodes.push_back(gn);
    if (n.parent < 0) scene.nodes.push_back(int(ni));
    else g.nodes[n.parent].children.push_back(int(ni));
  }
  g.scenes.push_back(scene);
  g.defaultScene = 0;

  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  tinygltf::TinyGLTF io;
  if (!io.WriteGltfSceneToFile(&g, path, false, true, false, true))
    throw std::runtime_error("cannot write " + path);
}

}  // namespace modelgen
