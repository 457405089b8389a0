#include "parts.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace modelgen {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kDualGap = 0.04f;
}

void wheel(Mesh& m, float r, float w, int studs, bool dual, int kSides) {
  // Built around +Y, then turned so +Y becomes +X. Fourteen sides read as round at the size
  // a truck's wheel is seen in the game; the tread is left to the tyre's silhouette.
  m.push(mat4(1));
  m.rotate(-90, {0, 0, 1});
  float ri = r * 0.64f;  // rim radius
  float h = w * 0.5f;
  auto tyre = [&](float yc) {
    // Chamfered shoulders, and a bead rolling in to the rim on the side that faces out: its
    // facets catch the light differently from the flat wall and so give the tyre its depth.
    float sh = std::min(0.07f, r * 0.14f);
    m.lathe("tyre",
            {{r, yc - h + sh},
             {r, yc + h - sh},
             {r - sh, yc + h},
             {ri + 0.02f, yc + h - 0.02f},
             {ri, yc + h - 0.05f},
             {ri, yc - h},
             {r - sh, yc - h}},
            kSides, true);
  };
  tyre(0);
  float back = -h;
  if (dual) {  // the inner tyre of a pair, towards the truck's middle, on one long rim
    tyre(-(w + kDualGap));
    back = -(w + kDualGap) - h;
    m.lathe("rim", {{ri, -h - kDualGap}, {ri, -h}}, kSides);
  }
  float face = h;  // outer face of the (outer) tyre
  // Rim: a dished disc with its face towards +Y, closed at the back so the wheel never shows
  // through from the truck's side.
  m.lathe("rim",
          {{ri, face - 0.02f},
           {ri - 0.04f, face - 0.02f},
           {ri - 0.07f, face - 0.09f},
           {r * 0.24f, face - 0.09f},
           {r * 0.2f, face - 0.05f},
           {0, face - 0.05f}},
          kSides);
  m.lathe("rim", {{0, back + 0.04f}, {ri, back + 0.04f}}, kSides);
  // Hub cap and wheel nuts (small square studs).
  m.lathe("chrome", {{r * 0.1f, face - 0.05f}, {r * 0.09f, face + 0.005f}, {0, face + 0.005f}}, 6);
  for (int i = 0; i < studs; ++i) {
    float a = 2 * kPi * float(i) / float(studs);
    float rr = r * 0.16f;
    m.push(glm::translate(mat4(1), {rr * std::cos(a), face - 0.05f, rr * std::sin(a)}));
    m.lathe("chrome", {{0.02f, 0}, {0, 0.03f}}, 4, false, 45);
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
  // The lighter version takes every other point of the same lattice: the same blob, coarser.
  const int step = detail() == Detail::Far ? 2 : 1;
  for (int j = 0; j < rings; j += step)
    for (int i = 0; i < seg; i += step) {
      const int i1 = std::min(i + step, seg), j1 = std::min(j + step, rings);
      vec3 a = P(i, j), b = P(i1, j), c = P(i1, j1), d = P(i, j1);
      m.tri(mat, a, b, c, (a + b + c) / 3.0f - centre);
      m.tri(mat, a, c, d, (a + c + d) / 3.0f - centre);
    }
}

}  // namespace modelgen
