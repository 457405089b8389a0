/*
 * Draws .glb models to PNG on the CPU. gather() loads each instance and collect() flattens its
 * node tree into world-space triangles, which raster() shades and depth-tests into an image twice
 * the wanted size; save() then averages that down. renderView() uses the caller's camera and may
 * add a ground, while renderPreview() fits two cameras to the scene's bounds and draws them side
 * by side. The depth buffer must be reset and the sky painted before raster() runs, since
 * triangles simply overwrite what is there.
 */
#include "preview.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <stb_image_write.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace modelgen {

namespace {

using glm::mat4;
using glm::vec3;
using glm::vec4;

// Corners are in world space and run counter-clockwise seen from the front, which raster() relies
// on for culling and shading.
struct Tri {
  vec3 p[3];
  vec3 colour;
  vec3 emissive;
};

// The pointer looks into the model's own buffer, so it is valid only while the model lives. count
// is in elements, stride in bytes.
template <typename T>
const T* accessorData(const tinygltf::Model& m, int index, size_t& count, size_t& stride) {
  const auto& a = m.accessors[index];
  const auto& v = m.bufferViews[a.bufferView];
  count = a.count;
  stride = v.byteStride ? v.byteStride : sizeof(T);
  return reinterpret_cast<const T*>(m.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset);
}

// A full matrix wins; otherwise translation, rotation and scale are combined so that scale acts
// first, with absent parts left as identity.
mat4 nodeMatrix(const tinygltf::Node& n) {
  if (n.matrix.size() == 16) {
    mat4 m;
    // glTF stores matrices by column, as glm does: element 12 lands in m[3][0], the X translation.
    for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = float(n.matrix[i]);
    return m;
  }
  mat4 m(1);
  if (n.translation.size() == 3)
    m = glm::translate(m, vec3(n.translation[0], n.translation[1], n.translation[2]));
  // glTF orders a quaternion x, y, z, w, while this glm constructor takes w first.
  if (n.rotation.size() == 4)
    m *= glm::mat4_cast(glm::quat(float(n.rotation[3]), float(n.rotation[0]), float(n.rotation[1]),
                                  float(n.rotation[2])));
  if (n.scale.size() == 3) m = glm::scale(m, vec3(n.scale[0], n.scale[1], n.scale[2]));
  return m;
}

// Walks the tree depth first, so a node without a mesh still passes its transform to its children.
// A negative paint.x keeps the file's own paint colour.
void collect(const tinygltf::Model& m, int node, const mat4& parent, std::vector<Tri>& out, vec3 paint) {
  const auto& n = m.nodes[node];
  mat4 world = parent * nodeMatrix(n);
  if (n.mesh >= 0) {
    for (const auto& p : m.meshes[n.mesh].primitives) {
      vec3 colour(0.8f), emissive(0);
      if (p.material >= 0) {
        const auto& mat = m.materials[p.material];
        const auto& b = mat.pbrMetallicRoughness.baseColorFactor;
        colour = vec3(b[0], b[1], b[2]);
        if (mat.name == "paint" && paint.x >= 0) colour = paint;
        if (mat.emissiveFactor.size() == 3)
          emissive = vec3(mat.emissiveFactor[0], mat.emissiveFactor[1], mat.emissiveFactor[2]);
      }
      size_t count, stride;
      const unsigned char* pos = reinterpret_cast<const unsigned char*>(
          accessorData<float>(m, p.attributes.at("POSITION"), count, stride));
      size_t posStride = m.bufferViews[m.accessors[p.attributes.at("POSITION")].bufferView].byteStride;
      // No byteStride means tightly packed positions: three 4-byte floats, 12 bytes.
      if (!posStride) posStride = 12;
      std::vector<uint32_t> idx;
      if (p.indices >= 0) {
        const auto& a = m.accessors[p.indices];
        const auto& v = m.bufferViews[a.bufferView];
        const unsigned char* d = m.buffers[v.buffer].data.data() + v.byteOffset + a.byteOffset;
        // Widens 8, 16 or 32-bit indices to one type, so the triangle loop below need not care
        // which was stored.
        for (size_t i = 0; i < a.count; ++i) {
          if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT)
            idx.push_back(reinterpret_cast<const uint16_t*>(d)[i]);
          else if (a.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)
            idx.push_back(reinterpret_cast<const uint32_t*>(d)[i]);
          else
            idx.push_back(d[i]);
        }
      } else {
        for (size_t i = 0; i < count; ++i) idx.push_back(uint32_t(i));
      }
      auto P = [&](uint32_t i) {
        const float* f = reinterpret_cast<const float*>(pos + i * posStride);
        return vec3(world * vec4(f[0], f[1], f[2], 1));
      };
      // Takes indices in threes and ignores an incomplete last group: 7 indices give 2 triangles.
      for (size_t i = 0; i + 2 < idx.size(); i += 3)
        out.push_back(Tri{{P(idx[i]), P(idx[i + 1]), P(idx[i + 2])}, colour, emissive});
    }
  }
  for (int c : n.children) collect(m, c, world, out, paint);
}

// Rows run from the top down; a pixel has three bytes in rgb and one float in depth. Both must be
// sized before drawing.
struct Image {
  int w, h;
  std::vector<unsigned char> rgb;
  std::vector<float> depth;
};

// Paints only columns x0 to x0 + vw - 1, over the full height, so two views can share one image.
void raster(const std::vector<Tri>& tris, Image& img, int x0, int vw, vec3 eye, vec3 target, float fov, float far) {
  mat4 view = glm::lookAt(eye, target, vec3(0, 1, 0));
  mat4 proj = glm::perspective(fov, float(vw) / float(img.h), 0.05f, far);
  mat4 vp = proj * view;
  vec3 light = glm::normalize(vec3(0.45f, 0.85f, 0.3f));
  for (const Tri& t : tris) {
    vec3 n = glm::cross(t.p[1] - t.p[0], t.p[2] - t.p[0]);
    // Collapsed triangles have no direction, and normalising their zero normal would divide by
    // zero.
    if (glm::length(n) < 1e-12f) continue;
    n = glm::normalize(n);
    if (glm::dot(n, eye - t.p[0]) <= 0) continue;  // back face: the models must be closed and wound right
    float lambert = std::max(0.0f, glm::dot(n, light));
    float sky = 0.5f + 0.5f * n.y;
    // A face looking straight up gets about 0.22 + 0.18 + 0.59 = 0.99 of its colour, one looking
    // straight down just 0.22.
    vec3 c = t.colour * (0.22f + 0.18f * sky + 0.7f * lambert) + t.emissive * 0.8f;
    c = glm::clamp(c, vec3(0), vec3(1));
    vec3 s[3];
    bool behind = false;
    for (int k = 0; k < 3; ++k) {
      vec4 clip = vp * vec4(t.p[k], 1);
      // A triangle with any corner at or behind the eye is dropped whole, not clipped.
      if (clip.w <= 0.01f) behind = true;
      vec3 ndc = vec3(clip) / clip.w;
      // Y is flipped because image rows count downwards: ndc.y of 1 maps to row 0.
      s[k] = vec3(x0 + (ndc.x * 0.5f + 0.5f) * vw, (0.5f - ndc.y * 0.5f) * img.h, ndc.z);
    }
    if (behind) continue;
    int minx = std::max(x0, int(std::floor(std::min({s[0].x, s[1].x, s[2].x}))));
    int maxx = std::min(x0 + vw - 1, int(std::ceil(std::max({s[0].x, s[1].x, s[2].x}))));
    int miny = std::max(0, int(std::floor(std::min({s[0].y, s[1].y, s[2].y}))));
    int maxy = std::min(img.h - 1, int(std::ceil(std::max({s[0].y, s[1].y, s[2].y}))));
    // Twice the signed area. Either sign works, as the weights below are divided by it.
    float area = (s[1].x - s[0].x) * (s[2].y - s[0].y) - (s[2].x - s[0].x) * (s[1].y - s[0].y);
    if (std::fabs(area) < 1e-9f) continue;
    for (int y = miny; y <= maxy; ++y)
      for (int x = minx; x <= maxx; ++x) {
        float px = x + 0.5f, py = y + 0.5f;
        float w0 = ((s[1].x - px) * (s[2].y - py) - (s[2].x - px) * (s[1].y - py)) / area;
        float w1 = ((s[2].x - px) * (s[0].y - py) - (s[0].x - px) * (s[2].y - py)) / area;
        float w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        // Depth after the perspective divide varies linearly across the screen, so plain weights
        // are exact. Smaller is nearer, and a tie keeps the earlier triangle.
        float z = w0 * s[0].z + w1 * s[1].z + w2 * s[2].z;
        size_t i = size_t(y) * img.w + x;
        if (z >= img.depth[i]) continue;
        img.depth[i] = z;
        for (int k = 0; k < 3; ++k) img.rgb[i * 3 + k] = (unsigned char)(c[k] * 255.0f + 0.5f);
      }
  }
}

void draw(const std::vector<Tri>& tris, Image& img, int x0, int vw, vec3 eyeDir, vec3 lo, vec3 hi) {
  vec3 centre = (lo + hi) * 0.5f;
  float radius = glm::length(hi - lo) * 0.5f;
  float fov = glm::radians(35.0f);
  // Backs off just under the distance at which the bounding sphere fills the view: about 3.16
  // radii, since sin 17.5° is 0.30.
  float dist = radius / std::sin(fov * 0.5f) * 0.95f;
  raster(tris, img, x0, vw, centre + glm::normalize(eyeDir) * dist, centre, fov, dist * 4);
}

std::vector<Tri> gather(const std::vector<Instance>& scene) {
  std::vector<Tri> tris;
  for (const Instance& inst : scene) {
    tinygltf::TinyGLTF io;
    tinygltf::Model m;
    std::string err, warn;
    if (!io.LoadBinaryFromFile(&m, &err, &warn, inst.file))
      throw std::runtime_error("cannot load " + inst.file + ": " + err);
    // Turns the model about its own origin first, then moves it, so a wheel spins in place.
    mat4 place = glm::rotate(glm::translate(mat4(1), inst.offset), glm::radians(inst.yawDeg), vec3(0, 1, 0));
    int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
    for (int n : m.scenes[sceneIndex].nodes) collect(m, n, place, tris, inst.paint);
  }
  return tris;
}

void fillSky(Image& img, vec3 top, vec3 bottom) {
  for (int y = 0; y < img.h; ++y) {
    vec3 c = glm::mix(top, bottom, float(y) / float(img.h));
    for (int x = 0; x < img.w; ++x)
      for (int k = 0; k < 3; ++k) img.rgb[(size_t(y) * img.w + x) * 3 + k] = (unsigned char)(c[k] * 255.0f);
  }
}

void save(const Image& img, const std::string& png) {
  int width = img.w / 2, height = img.h / 2;
  std::vector<unsigned char> out(size_t(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 3; ++k) {
        int s = 0;
        for (int dy = 0; dy < 2; ++dy)
          for (int dx = 0; dx < 2; ++dx) s += img.rgb[((size_t(y * 2 + dy) * img.w) + x * 2 + dx) * 3 + k];
        // The sum is at most 1020 and the division truncates: 255, 255, 0, 0 gives 127.
        out[(size_t(y) * width + x) * 3 + k] = (unsigned char)(s / 4);
      }
  if (!stbi_write_png(png.c_str(), width, height, 3, out.data(), width * 3))
    throw std::runtime_error("cannot write " + png);
}

}  // namespace

void renderView(const std::vector<Instance>& scene, const Camera& cam, const std::string& png,
                int width, int height) {
  std::vector<Tri> tris = gather(scene);
  if (cam.ground.x >= 0) {
    // Small tiles, so the ones reaching behind the camera (which are skipped) are few.
    const float g = 2.0f;
    for (int i = -150; i < 150; ++i)
      for (int j = -150; j < 150; ++j) {
        vec3 a(i * g, 0, j * g), b((i + 1) * g, 0, j * g), c((i + 1) * g, 0, (j + 1) * g), d(i * g, 0, (j + 1) * g);
        // Integer division rounds towards zero, so the middle squares are 7 tiles wide and the
        // others 4.
        vec3 col = cam.ground * ((((i / 4) + (j / 4)) & 1) ? 1.0f : 0.97f);
        // This corner order makes the normal point up; reversed, the ground would be culled from
        // above.
        tris.push_back(Tri{{a, c, b}, col, vec3(0)});
        tris.push_back(Tri{{a, d, c}, col, vec3(0)});
      }
  }
  Image img{width * 2, height * 2, {}, {}};
  img.rgb.resize(size_t(img.w) * img.h * 3);
  img.depth.assign(size_t(img.w) * img.h, 1e30f);
  fillSky(img, cam.skyTop, cam.skyBottom);
  raster(tris, img, 0, img.w, cam.eye, cam.target, glm::radians(cam.fovDeg), 1000.0f);
  save(img, png);
}

void renderPreview(const std::vector<Instance>& scene, const std::string& png, int width,
                   int height) {
  std::vector<Tri> tris = gather(scene);
  // Starts inside out, so the first point sets both bounds.
  vec3 lo(1e30f), hi(-1e30f);
  for (auto& t : tris)
    for (auto& p : t.p) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  // Supersampled twice, then averaged down.
  Image img{width * 2, height * 2, {}, {}};
  img.rgb.resize(size_t(img.w) * img.h * 3);
  img.depth.assign(size_t(img.w) * img.h, 1e30f);
  fillSky(img, {0.59f, 0.71f, 0.84f}, {0.82f, 0.88f, 0.92f});
  int half = img.w / 2;
  draw(tris, img, 0, half, vec3(1.0f, 0.55f, 1.2f), lo, hi);
  draw(tris, img, half, img.w - half, vec3(-1.1f, 0.6f, -1.0f), lo, hi);
  save(img, png);
}

}  // namespace modelgen
