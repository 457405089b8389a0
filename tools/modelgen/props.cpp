// Props the levels place: cargo boxes, pallets, checkpoint and drop-off markers, containers,
// rocks, cones, guard rails and barriers.
#include "gltf_out.h"
#include "models.h"
#include "palette.h"
#include "parts.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace modelgen {

namespace {


std::string write(Model& model, const std::string& assets, const std::string& name) {
  std::string path = assets + "/models/props/" + name + ".glb";
  writeGlb(model, path);
  return path;
}

// A taped cardboard carton, 1 m cube centred on its origin (the prefab stands it at y 0.5).
void cargoBox(Mesh& m) {
  m.box("cardboard", {0, 0, 0}, {1, 1, 1}, 0.04f);
  // Tape across the top and down the two faces, a label and "this way up" arrows.
  m.box("tape", {0, 0.5f, 0}, {0.22f, 0.012f, 1.004f});
  m.box("tape", {0, 0.35f, 0.5f}, {0.22f, 0.3f, 0.012f});
  m.box("tape", {0, 0.35f, -0.5f}, {0.22f, 0.3f, 0.012f});
  m.box("label", {0.5f, 0.05f, 0.12f}, {0.012f, 0.28f, 0.4f});
  m.box("hazard_black", {0.505f, 0.08f, 0.12f}, {0.006f, 0.03f, 0.3f});
  m.box("hazard_black", {0.505f, 0.0f, 0.12f}, {0.006f, 0.03f, 0.3f});
  for (float z : {-0.25f, 0.25f}) {
    m.box("hazard_black", {-0.505f, 0.1f, z}, {0.006f, 0.2f, 0.04f});
    m.hexa("hazard_black", {vec3(-0.51f, 0.2f, z - 0.08f), vec3(-0.51f, 0.2f, z + 0.08f), vec3(-0.51f, 0.2f, z + 0.08f),
                            vec3(-0.51f, 0.2f, z - 0.08f), vec3(-0.5f, 0.2f, z - 0.08f), vec3(-0.5f, 0.2f, z + 0.08f),
                            vec3(-0.5f, 0.32f, z), vec3(-0.5f, 0.32f, z)});
  }
}

// A wooden pallet 1.2 x 0.2 x 1.0 m centred on its origin (the prefab stands it at y 0.1).
void pallet(Mesh& m) {
  for (int i = 0; i < 5; ++i) {  // top boards
    float x = -0.52f + 1.04f * float(i) / 4.0f;
    m.box(i % 2 ? "wood" : "wood_dark", {x, 0.085f, 0}, {0.16f, 0.03f, 1.0f});
  }
  for (float z : {-0.45f, 0.0f, 0.45f}) {  // stringer boards and blocks
    m.box("wood_dark", {0, 0.055f, z}, {1.2f, 0.03f, 0.1f});
    for (float x : {-0.52f, 0.0f, 0.52f}) m.box("wood", {x, -0.02f, z}, {0.15f, 0.12f, 0.1f});
  }
  for (int i = 0; i < 3; ++i) {  // bottom boards
    float x = -0.52f + 0.52f * float(i);
    m.box("wood_dark", {x, -0.085f, 0}, {0.15f, 0.03f, 1.0f});
  }
}

// A gate the truck drives through: striped posts at x = +-7 with glowing strips and beacons,
// a chequered banner with glowing chevrons. Origin at the checkpoint's root, 1.3 m above the
// road (as the levels place it).
void checkpoint(Mesh& m) {
  const float g = -1.3f, top = 3.5f;
  for (float side : {-1.f, 1.f}) {
    float x = side * 7.0f;
    m.box("concrete", {x, g + 0.15f, 0}, {1.0f, 0.3f, 1.0f}, 0.05f);
    int bands = 6;
    for (int i = 0; i < bands; ++i) {
      float y0 = g + 0.3f + (top - g - 0.3f) * float(i) / float(bands), y1 = g + 0.3f + (top - g - 0.3f) * float(i + 1) / float(bands);
      m.box(i % 2 ? "white" : "red", {x, (y0 + y1) * 0.5f, 0}, {0.5f, y1 - y0, 0.5f}, i == 0 || i == bands - 1 ? 0.04f : 0.0f);
    }
    // Glowing strips down the inner face, front and back.
    for (float z : {-0.26f, 0.26f}) m.box("marker_glow", {x - side * 0.18f, (g + top) * 0.5f + 0.2f, z}, {0.08f, top - g - 0.8f, 0.03f});
    m.cylinderY("trim", {x, top + 0.85f, 0}, 0.2f, 0.12f, 8);
    m.sphere("marker_glow", {x, top + 1.1f, 0}, 0.26f, 8, 5);
  }
  // Banner: a chequer of black and white with a glowing edge top and bottom. Far off the black
  // squares are left to the banner's own near-black behind them.
  float by = 3.6f + 0.25f, bh = 1.0f;
  m.box("trim", {0, by, 0}, {14.4f, bh + 0.16f, 0.3f}, 0.05f);
  int cols = 20;
  for (int i = 0; i < cols; ++i)
    for (int j = 0; j < 2; ++j)
      for (float z : {-0.16f, 0.16f}) {  // a flat square on each face of the banner
        if ((i + j) % 2 == 0 && detail() == Detail::Far) continue;
        float x0 = -7.0f + 14.0f * float(i) / float(cols), x1 = x0 + 14.0f / float(cols);
        float y0 = by - bh * 0.5f + bh * 0.5f * float(j), y1 = y0 + bh * 0.5f;
        m.poly((i + j) % 2 ? "label" : "hazard_black", {{x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}}, {0, 0, z});
      }
  for (float y : {by - bh * 0.5f - 0.04f, by + bh * 0.5f + 0.04f})
    for (float z : {-0.17f, 0.17f}) m.box("marker_glow", {0, y, z}, {14.2f, 0.08f, 0.03f});
  // A glowing hoop over the middle of the banner, seen from far down the road.
  m.push(mat4(1));
  m.translate({0, by + bh * 0.5f + 1.0f, 0});
  m.rotate(90, {1, 0, 0});
  m.torusY("marker_glow", {0, 0, 0}, 0.9f, 0.12f, 12, 4);
  m.pop();
  m.box("trim", {0, by + bh * 0.5f + 0.05f, 0}, {0.15f, 0.1f, 0.15f});
}

// An arrow pointing up +Y, 1.2 m long, centred: the prefabs turn it over to point down.
void arrow(Mesh& m) {
  m.cylinderY("marker_glow", {0, -0.2f, 0}, 0.16f, 0.8f, 10, 0.03f);
  m.frustumY("marker_glow", {0, 0.2f, 0}, 0.4f, 0.0f, 0.0f, 0.45f, 12);
  m.torusY("chrome", {0, 0.2f, 0}, 0.4f, 0.035f, 12, 4);
}

// The drop-off bay: a glowing frame round a 12 x 4 m pad, corner beacons and ground chevrons
// (node Pad at the prefab's Pad), a big arrow pointing down (node Arrow, 6 m up).
void dropoffPad(Mesh& m) {
  const float hx = 6.0f, hz = 2.0f, w = 0.3f;
  m.box("concrete", {0, -0.01f, 0}, {2 * hx, 0.02f, 2 * hz});
  for (float s : {-1.f, 1.f}) {
    m.box("marker_glow", {0, 0.02f, s * (hz - w * 0.5f)}, {2 * hx, 0.06f, w}, 0.02f);
    m.box("marker_glow", {s * (hx - w * 0.5f), 0.02f, 0}, {w, 0.06f, 2 * hz - 2 * w}, 0.02f);
  }
  for (float sx : {-1.f, 1.f})
    for (float sz : {-1.f, 1.f}) {
      vec3 c(sx * hx, 0, sz * hz);
      m.box("hazard_yellow", {c.x, 0.5f, c.z}, {0.25f, 1.0f, 0.25f});
      for (int i = 0; i < 2; ++i) m.box("hazard_black", {c.x, 0.25f + 0.45f * float(i), c.z}, {0.26f, 0.14f, 0.26f});
      m.sphere("marker_glow", {c.x, 1.12f, c.z}, 0.16f, 8, 4);
    }
  // Chevrons across the pad, pointing in from both ends.
  for (int i = 0; i < 3; ++i)
    for (float dir : {-1.f, 1.f}) {
      float x = dir * (hx - 1.2f - 1.1f * float(i));
      for (float sz : {-1.f, 1.f})
        m.hexa("hazard_yellow", {vec3(x, 0.0f, 0), vec3(x + dir * 0.7f, 0.0f, sz * 1.2f), vec3(x + dir * 1.05f, 0.0f, sz * 1.2f), vec3(x + dir * 0.35f, 0.0f, 0),
                                 vec3(x, 0.03f, 0), vec3(x + dir * 0.7f, 0.03f, sz * 1.2f), vec3(x + dir * 1.05f, 0.03f, sz * 1.2f), vec3(x + dir * 0.35f, 0.03f, 0)});
    }
}

void downArrow(Mesh& m) {
  m.push(mat4(1));
  m.scale({2.2f, -2.2f, 2.2f});  // twice the hint arrow, pointing down
  arrow(m);
  m.pop();
  m.torusY("marker_glow", {0, -2.2f, 0}, 1.3f, 0.09f, 12, 4);
}

// A 2.5 x 2.6 x 12 m shipping container centred on its origin: corrugated sides in the
// scene's paint, corner castings, doors with locking bars at the back (-Z).
void container(Mesh& m) {
  const float hx = 1.25f, hy = 1.3f, hz = 6.0f;
  m.box("paint", {0, 0, 0}, {2 * hx - 0.08f, 2 * hy - 0.1f, 2 * hz - 0.1f});
  // The corrugation as broad ribs a metre apart, and the door bars: too shallow to show far off.
  const bool near = detail() == Detail::Full;
  for (float side : {-1.f, 1.f}) {
    if (!near) break;
    for (float z = -hz + 0.75f; z < hz - 0.5f; z += 1.5f)
      m.box("paint", {side * (hx - 0.05f), 0, z}, {0.05f, 2 * hy - 0.3f, 0.45f});
    for (float x : {-0.6f, 0.6f}) m.box("paint", {x, 0, side * (hz - 0.05f)}, {0.5f, 2 * hy - 0.3f, 0.05f});
  }
  for (float sy : {-1.f, 1.f}) {
    for (float sx : {-1.f, 1.f}) m.box("steel_dark", {sx * (hx - 0.06f), sy * (hy - 0.06f), 0}, {0.12f, 0.12f, 2 * hz});
    for (float sz : {-1.f, 1.f}) m.box("steel_dark", {0, sy * (hy - 0.06f), sz * (hz - 0.06f)}, {2 * hx, 0.12f, 0.12f});
  }
  for (float sx : {-1.f, 1.f})
    for (float sz : {-1.f, 1.f}) {
      m.box("steel_dark", {sx * (hx - 0.06f), 0, sz * (hz - 0.06f)}, {0.12f, 2 * hy, 0.12f}, 0.01f);
      // The corner castings stand 4 cm proud of the frame: nothing of them shows far off.
      for (float sy : {-1.f, 1.f})
        if (near) m.box("chassis", {sx * (hx - 0.09f), sy * (hy - 0.09f), sz * (hz - 0.09f)}, {0.2f, 0.2f, 0.2f});
    }
  for (float x : {-0.85f, -0.4f, 0.4f, 0.85f}) {
    if (!near) break;
    m.tube("steel", {x, -hy + 0.15f, -hz - 0.03f}, {x, hy - 0.15f, -hz - 0.03f}, 0.025f, 4);
    m.box("steel", {x + 0.08f, -0.2f, -hz - 0.05f}, {0.2f, 0.05f, 0.04f}, 0.01f);
  }
  m.box("white", {0.6f, 0.8f, -hz - 0.01f}, {0.6f, 0.2f, 0.01f});
}

// A traffic cone 1 m tall on a 0.8 m square base, centred on its origin (collider 1.2 x 1 x 1.2).
void cone(Mesh& m) {
  m.box("trim", {0, -0.47f, 0}, {0.8f, 0.06f, 0.8f});
  m.frustumY("orange", {0, 0, 0}, 0.3f, 0.04f, -0.44f, 0.5f, 12);
  for (float y : {0.0f, 0.22f}) {
    float t = (y + 0.44f) / 0.94f;
    float r = 0.3f + (0.04f - 0.3f) * t;
    m.frustumY("reflective", {0, 0, 0}, r + 0.006f, r - 0.02f, y, y + 0.1f, 12);
  }
}

// A 4 m length of W-beam guard rail along Z with two posts, origin on the ground at its middle.
void guardRail(Mesh& m) {
  const float len = 4.0f;
  for (float z : {-len * 0.25f, len * 0.25f}) {
    m.box("steel_dark", {0, 0.4f, z}, {0.1f, 0.8f, 0.15f}, 0.01f);
    m.box("steel_dark", {0.1f, 0.6f, z}, {0.15f, 0.25f, 0.1f});
  }
  // The beam: two ridges and a groove, in section.
  std::vector<std::pair<float, float>> ridges = {{0.52f, 0.12f}, {0.68f, 0.12f}};
  for (auto [y, h] : ridges) m.box("steel", {0.2f, y, 0}, {0.08f, h, len}, 0.025f);
  m.box("steel", {0.17f, 0.6f, 0}, {0.04f, 0.32f, len});
  for (float z : {-len * 0.25f, len * 0.25f}) m.box("reflective", {0.25f, 0.6f, z}, {0.01f, 0.08f, 0.08f});
}

// A whole run of W-beam guard rail along Z, `len` long, for a road's edge: posts every 4 m with
// spacer blocks, the beam's two ridges facing +X and a reflector on every third post. The origin
// is 1 m above the ground at the run's middle, where the run's 2 m tall collider is centred, so
// the rail's object draws it as it stands. Plain boxes keep a 550 m run near 4k triangles.
void guardRailRun(Mesh& m, float len) {
  const float y0 = -1.0f;  // the ground under the origin
  const int posts = int(len / 4.0f);
  const float first = -float(posts) * 2.0f;
  for (int i = 0; i <= posts; ++i) {
    const float z = first + 4.0f * float(i);
    // The post and its spacer block as one three-sided column, flat to the beam's back and
    // narrowing away from the road.
    const vec3 a(0.12f, 0, z - 0.07f), b(0.12f, 0, z + 0.07f), c(-0.11f, 0, z);
    const vec3 lo(0, y0, 0), hi(0, y0 + 0.8f, 0);
    for (auto [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}}) {
      vec3 mid = (p + q) * 0.5f, centre = (a + b + c) / 3.0f;
      m.poly("steel_dark", {p + lo, q + lo, q + hi, p + hi}, mid - centre);
    }
    m.tri("steel_dark", a + hi, b + hi, c + hi, {0, 1, 0});
    if (i % 3 == 1) {
      const float x = 0.2051f, y = y0 + 0.66f;
      m.poly("reflective",
             {{x, y - 0.035f, z - 0.05f}, {x, y - 0.035f, z + 0.05f}, {x, y + 0.035f, z + 0.05f}, {x, y + 0.035f, z - 0.05f}},
             {1, 0, 0});
    }
  }
  for (float y : {0.58f, 0.74f}) m.box("steel", {0.17f, y0 + y, 0}, {0.07f, 0.12f, len});
  m.box("steel", {0.14f, y0 + 0.66f, 0}, {0.04f, 0.3f, len});
  for (float side : {-1.f, 1.f}) m.box("steel", {0.12f, y0 + 0.66f, side * (len * 0.5f + 0.2f)}, {0.1f, 0.3f, 0.4f});
  m.dropGroundFaces(y0);
}

// A red and white road barrier 2 m long (X) and 1.2 m tall, centred on its origin.
void barrier(Mesh& m) {
  for (float side : {-1.f, 1.f}) {
    m.box("trim", {side * 0.85f, -0.57f, 0}, {0.3f, 0.06f, 0.6f});
    m.box("white", {side * 0.85f, -0.05f, 0}, {0.08f, 1.0f, 0.08f});
  }
  int stripes = 6;
  for (float y : {0.3f, -0.05f})
    for (int i = 0; i < stripes; ++i)
      m.box(i % 2 ? "white" : "red", {-1.0f + 2.0f * (float(i) + 0.5f) / float(stripes), y, 0},
            {2.0f / float(stripes), 0.24f, 0.06f}, 0.0f);
  for (float side : {-1.f, 1.f}) {
    m.cylinderY("trim", {side * 0.85f, 0.48f, 0}, 0.07f, 0.06f, 6);
    m.sphere("lamp_amber", {side * 0.85f, 0.57f, 0}, 0.07f, 6, 3);
  }
  m.dropGroundFaces(-0.6f);
}

// A stack of loaded pallets 5 x 1.6 x 1.2 m, centred (the truck yard's PalletStack collider).
void palletStack(Mesh& m) {
  for (int i = 0; i < 4; ++i) {
    float x = -1.875f + 1.25f * float(i);
    for (int level = 0; level < 2; ++level) {
      float y = -0.8f + 0.8f * float(level);
      // Under its load a pallet shows only its deck edge, blocks and bottom boards.
      m.box("wood", {x, y + 0.135f, 0}, {1.15f, 0.03f, 1.2f});
      for (float dz : {-0.52f, 0.0f, 0.52f}) m.box("wood_dark", {x, y + 0.06f, dz}, {1.15f, 0.12f, 0.15f});
      // Shrink-wrapped cartons on it.
      m.box(level ? "cardboard" : "tape", {x, y + 0.46f, 0}, {1.1f, 0.62f, 1.1f});
      m.box("label", {x, y + 0.5f, 0.555f}, {0.3f, 0.2f, 0.01f});
    }
  }
  m.dropGroundFaces(-0.8f);
}

// A wooden crate 2 x 1 x 2 m, centred (the walk area's Crate collider).
void crate(Mesh& m) {
  m.box("wood", {0, 0, 0}, {1.96f, 0.96f, 1.96f}, 0.03f);
  for (float sx : {-1.f, 1.f})
    for (float sz : {-1.f, 1.f}) m.box("wood_dark", {sx * 0.92f, 0, sz * 0.92f}, {0.16f, 1.0f, 0.16f}, 0.02f);
  for (float y : {-0.42f, 0.42f})
    for (float s : {-1.f, 1.f}) {
      m.box("wood_dark", {0, y, s * 0.985f}, {1.8f, 0.14f, 0.04f});
      m.box("wood_dark", {s * 0.985f, y, 0}, {0.04f, 0.14f, 1.8f});
    }
  for (float s : {-1.f, 1.f}) {
    m.hexa("wood_dark", {vec3(-0.85f, -0.35f, s * 0.99f), vec3(-0.72f, -0.35f, s * 0.99f), vec3(0.85f, 0.35f, s * 0.99f), vec3(0.72f, 0.35f, s * 0.99f),
                         vec3(-0.85f, -0.35f, s * 1.0f), vec3(-0.72f, -0.35f, s * 1.0f), vec3(0.85f, 0.35f, s * 1.0f), vec3(0.72f, 0.35f, s * 1.0f)});
    m.box("label", {0.3f, 0.1f, s * 1.0f}, {0.5f, 0.3f, 0.01f});
  }
}

// A concrete cover wall 4 x 1.6 x 0.5 m, centred (the yards' CoverWall colliders): a wall of
// blocks with a capping and hazard stripes at its ends.
void coverWall(Mesh& m) {
  for (int row = 0; row < 4; ++row)
    for (int i = 0; i < 6; ++i) {  // bricks 0.8 m long, every other row half a brick along
      float x0 = std::max(-2.0f, -2.0f - 0.4f * float(row % 2) + 0.8f * float(i)), x1 = std::min(2.0f, -2.0f - 0.4f * float(row % 2) + 0.8f * float(i + 1));
      if (x1 - x0 < 0.05f) continue;
      m.box("concrete", {(x0 + x1) * 0.5f, -0.8f + 0.175f + 0.35f * float(row), 0}, {x1 - x0 - 0.02f, 0.33f, 0.48f});
    }
  m.box("concrete", {0, 0.72f, 0}, {4.0f, 0.16f, 0.5f}, 0.03f);
  m.dropGroundFaces(-0.8f);
  for (float s : {-1.f, 1.f})
    for (int k = 0; k < 3; ++k)
      m.box(k % 2 ? "hazard_black" : "hazard_yellow", {s * 1.9f, -0.5f + 0.4f * float(k), 0}, {0.2f, 0.4f, 0.52f});
}

// A yard gate 17.6 x 2 x 0.4 m, centred (the truck yard's Gate collider): two sliding leaves
// of steel bars with a sign.
void yardGate(Mesh& m) {
  for (float s : {-1.f, 1.f}) {
    m.box("steel_dark", {s * 8.7f, 0, 0}, {0.2f, 2.0f, 0.3f}, 0.02f);
    m.box("steel_dark", {s * 4.4f, 0.9f, 0}, {8.6f, 0.1f, 0.08f}, 0.01f);
    m.box("steel_dark", {s * 4.4f, -0.9f, 0}, {8.6f, 0.1f, 0.08f}, 0.01f);
    for (float x = 0.3f; x < 8.6f; x += 0.3f) m.box("steel", {s * x, 0, 0}, {0.04f, 1.8f, 0.04f});
    for (float x = 1.0f; x < 8.6f; x += 2.0f) m.tube("steel", {s * x, -0.85f, 0}, {s * (x + 1.0f), 0.85f, 0}, 0.025f, 4);
    m.cylinderY("trim", {s * 8.0f, -0.95f, 0}, 0.1f, 0.08f, 8);  // runner wheels
  }
  m.box("hazard_yellow", {0, 0.3f, 0.06f}, {1.6f, 0.6f, 0.02f}, 0.01f);
  m.box("hazard_black", {0, 0.3f, 0.075f}, {1.2f, 0.12f, 0.01f});
}

// The truck keys: a big key standing in a glowing ring, 1.5 x 1 x 1.5 m, centred (the
// TruckKeys collider), readable across the yard.
void truckKeys(Mesh& m) {
  m.torusY("marker_glow", {0, -0.45f, 0}, 0.6f, 0.05f, 24, 5);
  m.push(mat4(1));
  m.rotate(90, {1, 0, 0});
  m.torusY("chrome", {0, 0, -0.22f}, 0.14f, 0.045f, 14, 6);  // the bow, standing up at y 0.22
  m.pop();
  m.box("chrome", {0, -0.13f, 0}, {0.07f, 0.42f, 0.05f}, 0.01f);  // the blade
  for (float y : {-0.3f, -0.2f}) m.box("chrome", {0.06f, y, 0}, {0.08f, 0.05f, 0.05f});
  m.box("trim", {0, 0.46f, 0}, {0.2f, 0.1f, 0.06f}, 0.03f);  // the fob on its ring
  m.box("marker_glow", {0, 0.46f, 0.032f}, {0.08f, 0.04f, 0.005f});
  m.tube("steel", {0, 0.36f, 0}, {0, 0.41f, 0}, 0.012f, 4);
}

// The yard's signal pistol, a pick-up: a flare pistol half again life size so it reads across
// the yard, its barrel along +Z with the muzzle at z 0.25 and the breech behind it at z -0.05
// (the Muzzle and Breech of its prefab), a glowing band round the barrel.
void signalPistol(Mesh& m) {
  m.tube("orange", {0, 0.02f, -0.06f}, {0, 0.02f, 0.24f}, 0.035f, 10, 0.005f);  // the wide flare barrel
  m.tube("trim", {0, 0.02f, 0.235f}, {0, 0.02f, 0.255f}, 0.041f, 10);           // the muzzle ring
  m.tube("marker_glow", {0, 0.02f, 0.1f}, {0, 0.02f, 0.125f}, 0.038f, 10);
  m.box("orange", {0, 0.0f, -0.1f}, {0.05f, 0.08f, 0.11f}, 0.01f);           // the frame round the breech
  m.box("steel_dark", {0, 0.05f, -0.15f}, {0.016f, 0.03f, 0.025f}, 0.004f);  // the hammer
  m.push(mat4(1));
  m.translate({0, -0.05f, -0.14f});
  m.rotate(18, {1, 0, 0});
  m.box("trim", {0, -0.05f, 0}, {0.045f, 0.13f, 0.06f}, 0.01f);  // the grip, raked back
  m.pop();
  m.box("trim", {0, -0.06f, -0.065f}, {0.014f, 0.012f, 0.06f});      // the trigger guard
  m.box("steel_dark", {0, -0.04f, -0.075f}, {0.01f, 0.03f, 0.01f});  // the trigger
}

// The pistol's spent cartridge, 5 x 5 x 10 cm along Z, centred (its collider): a red case
// on a brass base.
void signalCartridge(Mesh& m) {
  m.tube("red", {0, 0, -0.04f}, {0, 0, 0.05f}, 0.024f, 8, 0.003f);
  m.tube("tape", {0, 0, -0.05f}, {0, 0, -0.04f}, 0.025f, 8);
}

// The depot's storage tank fitted to its 8 x 10 x 8 m collider, centred on its origin.
void depotTank(Mesh& m) {
  m.push(mat4(1));
  m.translate({0, -5.0f, 0});
  storageTankOf(m, 3.9f, 8.85f, false);  // the handrail reaches the collider's top
  m.pop();
}

// The depot's pump house, 6 x 4 x 6 m, centred: a block house with a roller door, pipes
// running into it and roof vents.
void pumpHouse(Mesh& m) {
  m.box("concrete", {0, -0.1f, 0}, {6.0f, 3.8f, 6.0f}, 0.05f);
  m.box("roof_metal", {0, 1.85f, 0}, {6.2f, 0.15f, 6.2f}, 0.03f);
  m.box("door", {0, -0.8f, 3.01f}, {2.6f, 2.4f, 0.04f});
  for (int i = 0; i < 8; ++i) m.box("steel", {0, -1.85f + 0.3f * float(i), 3.035f}, {2.6f, 0.03f, 0.02f});
  m.box("lamp_head", {0, 0.75f, 3.1f}, {0.3f, 0.06f, 0.2f}, 0.01f);
  for (float z : {-1.5f, 1.5f}) {
    m.tube("steel", {-2.9f, -1.3f, z}, {-3.15f, -1.3f, z}, 0.22f, 10);  // pipes into the wall, flanged
    m.push(mat4(1));
    m.translate({-3.1f, -1.3f, z});
    m.rotate(90, {0, 0, 1});
    m.cylinderY("red", {0, 0, 0}, 0.3f, 0.08f, 10, 0.02f);
    m.pop();
  }
  for (float x : {-1.5f, 1.5f}) m.cylinderY("steel_dark", {x, 2.1f, -1.0f}, 0.3f, 0.4f, 10, 0.04f);
  m.box("hazard_yellow", {2.2f, 0.6f, 3.015f}, {0.5f, 0.35f, 0.02f});
}

void rock(Mesh& m) { blob(m, "rock", {0, 0, 0}, {5, 3, 5}, 1); }
// The boulder under the snowy sky: snow on what faces up.
void rockSnow(Mesh& m) {
  rock(m);
  m.snowOver("white", 0.45f, {"rock"});
}

}  // namespace

std::vector<std::string> buildProps(const std::string& assets) {
  struct Prop {
    const char* file;
    const char* node;  // the root node, named like the prefab object it is drawn on
    void (*build)(Mesh&);
  };
  const Prop props[] = {
      {"box", "Box", cargoBox},
      {"pallet", "Pallet", pallet},
      {"checkpoint", "Marker", checkpoint},
      {"arrow", "Arrow", arrow},
      {"container", "Container", container},
      {"rock", "Rock", rock},
      {"rock_snow", "Rock", rockSnow},
      {"cone", "Cone", cone},
      {"guard_rail", "GuardRail", guardRail},
      {"barrier", "Barrier", barrier},
      {"pallet_stack", "PalletStack", palletStack},
      {"crate", "Crate", crate},
      {"cover_wall", "CoverWall", coverWall},
      {"yard_gate", "Gate", yardGate},
      {"truck_keys", "TruckKeys", truckKeys},
      {"depot_tank", "Tank", depotTank},
      {"pump_house", "PumpHouse", pumpHouse},
      {"signal_pistol", "Pistol", signalPistol},
      {"signal_cartridge", "Cartridge", signalCartridge},
  };
  std::vector<std::string> out;
  for (const Prop& p : props) {
    Model model;
    model.materials = palette();
    p.build(model.root(p.node));
    out.push_back(write(model, assets, p.file));
  }
  // The Heavy Vehicle levels' rails, one node a run of each road length ("Run230" for 230.5 m).
  {
    Model runs;
    runs.materials = palette();
    runs.root("GuardRails");
    for (int metres : {230, 280, 320, 360, 390, 420, 450, 480, 510, 550}) {
      int n = runs.add("Run" + std::to_string(metres), 0, {0, 0, 0});
      guardRailRun(runs.nodes[n].mesh, float(metres) + 0.5f);
    }
    out.push_back(write(runs, assets, "guard_rail_runs"));
  }
  // The drop-off has two parts placed apart, each on the prefab child of its name.
  Model model;
  model.materials = palette();
  model.root("DropOff");
  int pad = model.add("Pad", 0, {0, 0.02f, 0});
  dropoffPad(model.nodes[pad].mesh);
  int arr = model.add("Arrow", 0, {0, 6, 0});
  downArrow(model.nodes[arr].mesh);
  out.push_back(write(model, assets, "dropoff"));
  return out;
}

}  // namespace modelgen
