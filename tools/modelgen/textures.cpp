// Tileable ground textures (512 x 512 PNG) from wrapped Perlin noise and cell noise: every
// texture repeats seamlessly in both directions.
#include "models.h"

#include <glm/glm.hpp>
#include <stb_image_write.h>
#include <stb_perlin.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace modelgen {

namespace {

constexpr int kSize = 512;
constexpr float kPi = 3.14159265358979f;
using glm::vec3;

// Fractal noise in [-1, 1] that wraps at u, v = 1: each octave's frequency is a power of two,
// which is also its wrap period.
float fbm(float u, float v, int baseFreq, int octaves, float seed) {
  // The z coordinate offset by seed and octave picks a separate slice of the noise, so layers do
  // not line up. Dividing by norm cancels the octave count, the 1.6 gain stretches the usually
  // narrow Perlin range, and the clamp bounds the result.
  float sum = 0, amp = 1, norm = 0;
  int f = baseFreq;
  for (int o = 0; o < octaves; ++o, f *= 2, amp *= 0.5f) {
    sum += amp * stb_perlin_noise3(u * float(f), v * float(f), seed + float(o) * 7.31f, f, f, 0);
    norm += amp;
  }
  return std::clamp(sum / norm * 1.6f, -1.0f, 1.0f);
}

unsigned hash(int x, int y, int seed) {
  // The casts to unsigned make overflow wrap by definition, so the same inputs give the same
  // texture on every run.
  unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + unsigned(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}
// Keeps 24 bits, which a float holds exactly; both 0 and 1 are possible results.
float rand01(int x, int y, int seed) { return float(hash(x, y, seed) & 0xffffff) / float(0xffffff); }

struct Cell {
  float d1, d2;  // distance to the nearest and second nearest feature point, in cells
  int id;
};

// Cell (Voronoi) noise on an n x n grid that wraps at u, v = 1.
Cell cells(float u, float v, int n, int seed) {
  float x = u * float(n), y = v * float(n);
  int cx = int(std::floor(x)), cy = int(std::floor(y));
  Cell c{1e9f, 1e9f, 0};
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      int gx = cx + dx, gy = cy + dy;
      // Only the hash uses the wrapped cell: with n = 40, gx = -1 reads cell 39. The point's
      // position keeps the unwrapped gx, so distances stay continuous across the tile's edge.
      int wx = ((gx % n) + n) % n, wy = ((gy % n) + n) % n;
      float px = float(gx) + rand01(wx, wy, seed), py = float(gy) + rand01(wx, wy, seed + 1);
      float d = std::hypot(px - x, py - y);
      if (d < c.d1) {
        // The old nearest must move to second place before it is overwritten.
        c.d2 = c.d1;
        c.d1 = d;
        c.id = int(hash(wx, wy, seed + 2) & 0xffff);
      } else if (d < c.d2) {
        c.d2 = d;
      }
    }
  return c;
}

using Shader = vec3 (*)(float u, float v);

vec3 grass(float u, float v) {
  float n = fbm(u, v, 4, 5, 1.0f), fine = fbm(u, v, 64, 2, 2.0f);
  vec3 c = glm::mix(vec3(0.30f, 0.50f, 0.18f), vec3(0.45f, 0.64f, 0.25f), 0.5f + 0.5f * n);
  c *= 0.9f + 0.15f * fine;
  // Only noise above 0.35 dries the grass, so the blend below reaches at most 0.65 * 1.2 = 0.78.
  float dry = std::max(0.0f, fbm(u, v, 2, 3, 3.0f) - 0.35f);
  return glm::mix(c, vec3(0.55f, 0.58f, 0.30f), dry * 1.2f);
}

vec3 snowOver(vec3 under, float u, float v, float cover) {
  float n = fbm(u, v, 4, 5, 11.0f) * 0.5f + 0.5f;
  float sparkle = fbm(u, v, 128, 1, 12.0f);
  vec3 snow = vec3(0.90f, 0.93f, 0.97f) * (0.94f + 0.06f * sparkle) + vec3(0, 0, 0.02f) * n;
  // A larger cover lowers the threshold: 0.62 starts the snow at n = 0.30 and completes it at
  // 0.46. The noise seeds are fixed, so grass and sand get the same drift pattern, slightly
  // smaller on sand.
  float t = glm::smoothstep(1.0f - cover - 0.08f, 1.0f - cover + 0.08f, n);
  return glm::mix(under, snow, t);
}

vec3 grassSnow(float u, float v) { return snowOver(grass(u, v), u, v, 0.62f); }

vec3 sand(float u, float v) {
  float warp = fbm(u, v, 2, 3, 21.0f);
  // Twelve whole ripples along v and one whole sine along u keep the pattern tileable; a
  // fractional count would show a seam.
  float ripple = std::sin(2 * kPi * (12.0f * v + 1.5f * warp + 0.2f * std::sin(2 * kPi * u)));
  float n = fbm(u, v, 8, 4, 22.0f);
  vec3 c = glm::mix(vec3(0.80f, 0.66f, 0.44f), vec3(0.92f, 0.80f, 0.58f), 0.5f + 0.3f * n + 0.2f * ripple);
  return c * (0.96f + 0.05f * fbm(u, v, 128, 1, 23.0f));
}

vec3 sandSnow(float u, float v) { return snowOver(sand(u, v), u, v, 0.58f); }

vec3 gravel(float u, float v) {
  Cell c = cells(u, v, 40, 31);
  // d2 - d1 falls to zero where two stones meet, which opens the gaps between them. The second
  // factor has its limits reversed, so it fades from 1 at d1 = 0.45 to 0 at 0.75 and trims large
  // cells.
  float edge = glm::smoothstep(0.08f, 0.3f, c.d2 - c.d1) * glm::smoothstep(0.75f, 0.45f, c.d1);
  // One tone per stone, from its cell's id: 1234 gives 0.34.
  float tone = float(c.id % 100) / 100.0f;
  vec3 stone = glm::mix(vec3(0.45f, 0.43f, 0.40f), vec3(0.70f, 0.68f, 0.64f), tone);
  stone *= 0.85f + 0.2f * (1.0f - c.d1);  // rounded: lighter at the middle
  vec3 grit = vec3(0.30f, 0.28f, 0.26f) * (0.9f + 0.2f * fbm(u, v, 64, 2, 32.0f));
  return glm::mix(grit, stone, edge);
}

// Packed earth of a building site: brown soil, darker damp patches, scattered pebbles.
vec3 dirt(float u, float v) {
  float n = fbm(u, v, 4, 5, 61.0f), fine = fbm(u, v, 64, 2, 62.0f);
  vec3 c = glm::mix(vec3(0.42f, 0.31f, 0.20f), vec3(0.58f, 0.45f, 0.31f), 0.5f + 0.5f * n) * (0.93f + 0.08f * fine);
  float damp = std::max(0.0f, fbm(u, v, 2, 3, 63.0f) - 0.25f);
  c *= 1.0f - 0.35f * damp;
  Cell p = cells(u, v, 20, 64);
  // About a third of the cells carry a pebble. The fine noise shifts the rim by up to 0.1 cell so
  // that it is not a perfect circle, and the 0.8 lets some soil show through.
  if (p.id % 3 == 0 && p.d1 < 0.3f) c = glm::mix(c, vec3(0.52f, 0.48f, 0.42f) * (1.1f - p.d1) * (0.8f + 0.004f * float(p.id % 50)), 0.8f * glm::smoothstep(0.3f, 0.24f, p.d1 + 0.1f * fine));
  return c;
}

vec3 concrete(float u, float v) {
  float n = fbm(u, v, 4, 5, 41.0f), fine = fbm(u, v, 128, 1, 42.0f);
  vec3 c = vec3(0.66f, 0.65f, 0.62f) * (0.93f + 0.06f * n + 0.03f * fine);
  float stain = std::max(0.0f, fbm(u, v, 2, 4, 43.0f) - 0.3f);
  c *= 1.0f - 0.25f * stain;
  // Slab joints along the edges of the tile (two slabs each way).
  float ju = std::fabs(std::fmod(u * 2.0f + 1.0f, 1.0f) - 0.5f), jv = std::fabs(std::fmod(v * 2.0f + 1.0f, 1.0f) - 0.5f);
  // ju and jv peak at 0.5 on the joints, at 0, 0.5 and 1. The first pixel centre has ju of about
  // 0.498 and a blend near 0.28, the next 0.494 and none, so a joint is one faint pixel on each
  // side.
  float joint = std::max(glm::smoothstep(0.497f, 0.5f, ju), glm::smoothstep(0.497f, 0.5f, jv));
  return glm::mix(c, vec3(0.38f, 0.37f, 0.35f), joint);
}

vec3 asphaltBase(float u, float v) {
  float n = fbm(u, v, 4, 4, 51.0f), fine = fbm(u, v, 128, 1, 52.0f);
  // Only the positive half of the fine noise is added, giving light specks without dark ones.
  vec3 c = vec3(0.22f, 0.22f, 0.23f) * (0.92f + 0.08f * n) + vec3(0.06f) * std::max(0.0f, fine);
  float patch = std::max(0.0f, fbm(u, v, 2, 3, 53.0f) - 0.4f);
  return c * (1.0f - 0.3f * patch);
}

// A two-lane road across u (one texture width = the road's width), repeating along v: solid
// white edge lines, a dashed centre line (three dashes per tile).
vec3 asphaltRoad(float u, float v) {
  vec3 c = asphaltBase(u, v);
  vec3 paint(0.93f, 0.93f, 0.90f);
  float wear = 0.85f + 0.15f * fbm(u, v, 32, 2, 54.0f);
  // Gives 1 within half of the line's centre and 0 outside, with a soft edge about one pixel to
  // either side.
  auto line = [](float x, float at, float half) { return 1.0f - glm::smoothstep(half - 0.002f, half + 0.002f, std::fabs(x - at)); };
  float edges = std::max(line(u, 0.06f, 0.012f), line(u, 0.94f, 0.012f));
  // Paint covers the first half of each third of v, such as 0 to 1/6; whole periods let the dashes
  // continue into the next tile.
  float dash = std::fmod(v * 3.0f, 1.0f) < 0.5f ? 1.0f : 0.0f;
  float centre = line(u, 0.5f, 0.01f) * dash;
  return glm::mix(c, paint * wear, std::max(edges, centre));
}

std::string write(const std::string& assets, const std::string& name, Shader shade) {
  std::vector<unsigned char> px(size_t(kSize) * kSize * 3);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Sampling at pixel centres avoids a doubled row or column where tiles meet. The clamp keeps
      // each channel within a byte.
      vec3 c = glm::clamp(shade((float(x) + 0.5f) / kSize, (float(y) + 0.5f) / kSize), vec3(0), vec3(1));
      for (int k = 0; k < 3; ++k) px[(size_t(y) * kSize + x) * 3 + k] = (unsigned char)(c[k] * 255.0f + 0.5f);
    }
  std::string path = assets + "/textures/" + name + ".png";
  // The PNG writer does not create folders, so this must come first; an existing folder is no
  // error.
  std::filesystem::create_directories(assets + "/textures");
  if (!stbi_write_png(path.c_str(), kSize, kSize, 3, px.data(), kSize * 3)) throw std::runtime_error("cannot write " + path);
  return path;
}

}  // namespace

// The braced list runs left to right, so the paths follow the writing order. A failed write throws
// and leaves the earlier files on disk.
std::vector<std::string> buildTextures(const std::string& assets) {
  return {write(assets, "asphalt", asphaltRoad), write(assets, "asphalt_plain", asphaltBase),
          write(assets, "grass", grass),         write(assets, "grass_snow", grassSnow),
          write(assets, "sand", sand),           write(assets, "sand_snow", sandSnow),
          write(assets, "gravel", gravel),       write(assets, "concrete", concrete),
          write(assets, "dirt", dirt)};
}

}  // namespace modelgen
