#include "parts.h"

#include <cmath>

namespace modelgen {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kDualGap = 0.04f;
}

void wheel(Mesh& m, float r, float w, int studs, bool dual) {
  // Built around +Y, then turned so +Y becomes +X.
  m.push(mat4(1));
  m.rotate(-90, {0, 0, 1});
  float ri = r * 0.64f;  // rim radius
  auto tyre = [&](float yc) {
    float h = w * 0.5f;
    float sh = std::min(0.07f, r * 0.14f);  // rounded shoulders
    std::vector<vec2> prof = {{r, yc - h + sh},      {r, yc + h - sh},      {r - sh * 0.3f, yc + h - sh * 0.3f},
                              {r - sh, yc + h},      {ri + 0.02f, yc + h - 0.02f}, {ri, yc + h - 0.05f},
                              {ri, yc - h + 0.05f},  {ri + 0.02f, yc - h + 0.02f}, {r - sh, yc - h},
                              {r - sh * 0.3f, yc - h + sh * 0.3f}};
    m.lathe("tyre", prof, 24, true);
    // Tread blocks across the crown.
    int blocks = 16;
    for (int i = 0; i < blocks; ++i) {
      float a = 360.0f * float(i) / float(blocks);
      m.push(mat4(1));
      m.rotate(a, {0, 1, 0});
      m.box("tyre", {r + 0.008f, yc - h * 0.45f, 0}, {0.03f, w * 0.32f, 2 * kPi * r / blocks * 0.45f});
      m.box("tyre", {r + 0.008f, yc + h * 0.45f, 0.02f}, {0.03f, w * 0.32f, 2 * kPi * r / blocks * 0.45f});
      m.pop();
    }
  };
  float h = w * 0.5f;
  tyre(0);
  if (dual) tyre(-(w + kDualGap));  // the inner tyre of a pair, towards the truck's middle
  float face = h;                   // outer face of the (outer) tyre
  float back = dual ? -(w + kDualGap) - h : -h;
  // Rim: a dished disc with its face towards +Y, the hub standing out of it.
  std::vector<vec2> rim = {{0, back + 0.05f},
                           {ri + 0.005f, back + 0.05f},
                           {ri + 0.005f, face - 0.02f},
                           {ri - 0.035f, face - 0.02f},
                           {ri - 0.06f, face - 0.09f},
                           {r * 0.30f, face - 0.10f},
                           {r * 0.26f, face - 0.05f},
                           {r * 0.13f, face - 0.04f},
                           {r * 0.10f, face + 0.01f},
                           {0, face + 0.01f}};
  m.lathe("rim", rim, 20);
  // Hub cap and wheel nuts.
  m.cylinderY("chrome", {0, face - 0.005f, 0}, r * 0.09f, 0.04f, 8, 0.01f);
  for (int i = 0; i < studs; ++i) {
    float a = 2 * kPi * float(i) / float(studs);
    float rr = r * 0.2f;
    m.cylinderY("chrome", {rr * std::cos(a), face - 0.055f, rr * std::sin(a)}, 0.022f, 0.05f, 6);
  }
  // Ventilation holes suggested by dark slots in the dish.
  for (int i = 0; i < 6; ++i) {
    float a = 360.0f * (float(i) + 0.5f) / 6.0f;
    m.push(mat4(1));
    m.rotate(a, {0, 1, 0});
    m.box("chassis", {r * 0.44f, face - 0.092f, 0}, {r * 0.12f, 0.012f, r * 0.08f});
    m.pop();
  }
  m.pop();
}

void panel(Mesh& m, const std::string& mat, vec3 a, vec3 b, vec3 c, vec3 d, vec3 normal,
           float t) {
  vec3 o = glm::normalize(normal) * t;
  m.hexa(mat, {a, b, c, d, a + o, b + o, c + o, d + o});
}

void fender(Mesh& m, const std::string& mat, float zc, float yc, float radius, float x0, float x1,
            float fromDeg, float toDeg, int segments, float t) {
  for (int i = 0; i < segments; ++i) {
    float a0 = (fromDeg + (toDeg - fromDeg) * float(i) / float(segments)) * kPi / 180.0f;
    float a1 = (fromDeg + (toDeg - fromDeg) * float(i + 1) / float(segments)) * kPi / 180.0f;
    auto P = [&](float a, float rr, float x) {
      return vec3(x, yc + rr * std::sin(a), zc + rr * std::cos(a));
    };
    float ro = radius + t;
    m.hexa(mat, {P(a0, radius, x0), P(a1, radius, x0), P(a1, radius, x1), P(a0, radius, x1),
                 P(a0, ro, x0), P(a1, ro, x0), P(a1, ro, x1), P(a0, ro, x1)});
  }
}

void blob(Mesh& m, const std::string& mat, vec3 centre, vec3 size, int seed, int seg, int rings,
          float roughness, bool flatBase) {
  auto jitter = [&](int i, int j) {
    unsigned h = unsigned(i) * 73856093u ^ unsigned(j) * 19349663u ^ unsigned(seed) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return 1.0f - roughness * 0.6f + roughness * float(h % 1000) / 1000.0f;
  };
  auto P = [&](int i, int j) {
    float phi = kPi * float(j) / float(rings);
    float th = 2 * kPi * float(i % seg) / float(seg) + 0.3f * float(j);
    float k = (j == 0 || j == rings) ? 1.0f : jitter(i % seg, j);
    vec3 p(std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th));
    p *= k;
    if (flatBase && p.y < -0.75f) p.y = -0.75f - (p.y + 0.75f) * 0.2f;
    return centre + p * size * 0.5f;
  };
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < seg; ++i) {
      vec3 a = P(i, j), b = P(i + 1, j), c = P(i + 1, j + 1), d = P(i, j + 1);
      m.tri(mat, a, b, c, (a + b + c) / 3.0f - centre);
      m.tri(mat, a, c, d, (a + c + d) / 3.0f - centre);
    }
}

}  // namespace modelgen
