// Props the levels place: cargo boxes, pallets, checkpoint and drop-off markers, containers,
// rocks, cones, guard rails and barriers.
#include "gltf_out.h"
#include "models.h"
#include "palette.h"
#include "parts.h"

#include <cmath>

namespace modelgen {

namespace {

constexpr float kPi = 3.14159265358979f;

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
  for (int i = 0; i < 7; ++i) {  // top boards
    float x = -0.54f + 1.08f * float(i) / 6.0f;
    m.box(i % 2 ? "wood" : "wood_dark", {x, 0.085f, 0}, {0.13f, 0.03f, 1.0f}, 0.008f);
  }
  for (float z : {-0.45f, 0.0f, 0.45f}) {  // stringer boards and blocks
    m.box("wood_dark", {0, 0.055f, z}, {1.2f, 0.03f, 0.1f}, 0.008f);
    for (float x : {-0.52f, 0.0f, 0.52f}) m.box("wood", {x, -0.02f, z}, {0.15f, 0.12f, 0.1f}, 0.01f);
  }
  for (int i = 0; i < 3; ++i) {  // bottom boards
    float x = -0.52f + 0.52f * float(i);
    m.box("wood_dark", {x, -0.085f, 0}, {0.15f, 0.03f, 1.0f}, 0.008f);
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
    int bands = 8;
    for (int i = 0; i < bands; ++i) {
      float y0 = g + 0.3f + (top - g - 0.3f) * float(i) / float(bands), y1 = g + 0.3f + (top - g - 0.3f) * float(i + 1) / float(bands);
      m.box(i % 2 ? "white" : "red", {x, (y0 + y1) * 0.5f, 0}, {0.5f, y1 - y0, 0.5f}, i == 0 || i == bands - 1 ? 0.04f : 0.0f);
    }
    // Glowing strips down the inner face, front and back.
    for (float z : {-0.26f, 0.26f}) m.box("marker_glow", {x - side * 0.18f, (g + top) * 0.5f + 0.2f, z}, {0.08f, top - g - 0.8f, 0.03f});
    m.cylinderY("trim", {x, top + 0.85f, 0}, 0.2f, 0.12f, 12, 0.02f);
    m.sphere("marker_glow", {x, top + 1.1f, 0}, 0.26f, 12, 6);
  }
  // Banner: a chequer of black and white with a glowing edge top and bottom.
  float by = 3.6f + 0.25f, bh = 1.0f;
  m.box("trim", {0, by, 0}, {14.4f, bh + 0.16f, 0.3f}, 0.05f);
  int cols = 28;
  for (int i = 0; i < cols; ++i)
    for (int j = 0; j < 2; ++j)
      for (float z : {-0.16f, 0.16f})
        m.box((i + j) % 2 ? "label" : "hazard_black", {-7.0f + 14.0f * (float(i) + 0.5f) / float(cols), by - bh * 0.25f + bh * 0.5f * float(j), z},
              {14.0f / float(cols), bh * 0.5f, 0.02f});
  for (float y : {by - bh * 0.5f - 0.04f, by + bh * 0.5f + 0.04f})
    for (float z : {-0.17f, 0.17f}) m.box("marker_glow", {0, y, z}, {14.2f, 0.08f, 0.03f});
  // A glowing hoop over the middle of the banner, seen from far down the road.
  m.push(mat4(1));
  m.translate({0, by + bh * 0.5f + 1.0f, 0});
  m.rotate(90, {1, 0, 0});
  m.torusY("marker_glow", {0, 0, 0}, 0.9f, 0.12f, 24, 6);
  m.pop();
  m.box("trim", {0, by + bh * 0.5f + 0.05f, 0}, {0.15f, 0.1f, 0.15f});
}

// An arrow pointing up +Y, 1.2 m long, centred: the prefabs turn it over to point down.
void arrow(Mesh& m) {
  m.cylinderY("marker_glow", {0, -0.2f, 0}, 0.16f, 0.8f, 12, 0.03f);
  m.frustumY("marker_glow", {0, 0.2f, 0}, 0.4f, 0.0f, 0.0f, 0.45f, 12);
  m.torusY("chrome", {0, 0.2f, 0}, 0.4f, 0.035f, 16, 5);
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
      m.box("hazard_yellow", {c.x, 0.5f, c.z}, {0.25f, 1.0f, 0.25f}, 0.04f);
      for (int i = 0; i < 2; ++i) m.box("hazard_black", {c.x, 0.25f + 0.45f * float(i), c.z}, {0.26f, 0.14f, 0.26f});
      m.sphere("marker_glow", {c.x, 1.12f, c.z}, 0.16f, 10, 5);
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
  m.torusY("marker_glow", {0, -2.2f, 0}, 1.3f, 0.09f, 24, 6);
}

// A 2.5 x 2.6 x 12 m shipping container centred on its origin: corrugated sides in the
// scene's paint, corner castings, doors with locking bars at the back (-Z).
void container(Mesh& m) {
  const float hx = 1.25f, hy = 1.3f, hz = 6.0f;
  m.box("paint", {0, 0, 0}, {2 * hx - 0.08f, 2 * hy - 0.1f, 2 * hz - 0.1f});
  for (float side : {-1.f, 1.f}) {
    for (float z = -hz + 0.25f; z < hz - 0.2f; z += 0.3f)
      m.box("paint", {side * (hx - 0.05f), 0, z}, {0.05f, 2 * hy - 0.3f, 0.14f}, 0.01f);
    for (float x = -hx + 0.3f; x < hx - 0.2f; x += 0.3f)
      m.box("paint", {x, 0, side * (hz - 0.05f)}, {0.14f, 2 * hy - 0.3f, 0.05f}, 0.01f);
  }
  for (float sy : {-1.f, 1.f}) {
    for (float sx : {-1.f, 1.f}) m.box("steel_dark", {sx * (hx - 0.06f), sy * (hy - 0.06f), 0}, {0.12f, 0.12f, 2 * hz}, 0.01f);
    for (float sz : {-1.f, 1.f}) m.box("steel_dark", {0, sy * (hy - 0.06f), sz * (hz - 0.06f)}, {2 * hx, 0.12f, 0.12f}, 0.01f);
  }
  for (float sx : {-1.f, 1.f})
    for (float sz : {-1.f, 1.f}) {
      m.box("steel_dark", {sx * (hx - 0.06f), 0, sz * (hz - 0.06f)}, {0.12f, 2 * hy, 0.12f}, 0.01f);
      for (float sy : {-1.f, 1.f}) m.box("chassis", {sx * (hx - 0.09f), sy * (hy - 0.09f), sz * (hz - 0.09f)}, {0.2f, 0.2f, 0.2f}, 0.02f);
    }
  for (float x : {-0.85f, -0.4f, 0.4f, 0.85f}) {
    m.tube("steel", {x, -hy + 0.15f, -hz - 0.03f}, {x, hy - 0.15f, -hz - 0.03f}, 0.025f, 6);
    m.box("steel", {x + 0.08f, -0.2f, -hz - 0.05f}, {0.2f, 0.05f, 0.04f}, 0.01f);
  }
  m.box("white", {0.6f, 0.8f, -hz - 0.01f}, {0.6f, 0.2f, 0.01f});
}

// Jittered sphere: a boulder of flat facets, 5 x 3 x 5 m, centred (the levels' rock colliders).
void boulder(Mesh& m, const std::string& mat, vec3 size, int seed) {
  const int seg = 9, rings = 6;
  auto jitter = [&](int i, int j) {
    unsigned h = unsigned(i * 73856093) ^ unsigned(j * 19349663) ^ unsigned(seed * 83492791);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return 0.82f + 0.3f * float(h % 1000) / 1000.0f;
  };
  auto P = [&](int i, int j) {
    float phi = kPi * float(j) / float(rings);
    float th = 2 * kPi * float(i % seg) / float(seg) + 0.3f * float(j);
    float k = (j == 0 || j == rings) ? 1.0f : jitter(i % seg, j);
    vec3 p(std::sin(phi) * std::cos(th), -std::cos(phi), std::sin(phi) * std::sin(th));
    p *= k;
    if (p.y < -0.75f) p.y = -0.75f - (p.y + 0.75f) * 0.2f;  // a flattish base to sit on
    return p * size * 0.5f;
  };
  for (int j = 0; j < rings; ++j)
    for (int i = 0; i < seg; ++i) {
      vec3 a = P(i, j), b = P(i + 1, j), c = P(i + 1, j + 1), d = P(i, j + 1);
      m.tri(mat, a, b, c, (a + b + c) / 3.0f);
      m.tri(mat, a, c, d, (a + c + d) / 3.0f);
    }
}

// A traffic cone 1 m tall on a square base, centred on its origin (collider 1.2 x 1 x 1.2).
void cone(Mesh& m) {
  m.box("trim", {0, -0.47f, 0}, {0.7f, 0.06f, 0.7f}, 0.03f);
  m.frustumY("orange", {0, 0, 0}, 0.26f, 0.04f, -0.44f, 0.5f, 12);
  for (float y : {0.0f, 0.22f}) {
    float t = (y + 0.44f) / 0.94f;
    float r = 0.26f + (0.04f - 0.26f) * t;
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

// A red and white road barrier 2 m long (X) and 1.2 m tall, centred on its origin.
void barrier(Mesh& m) {
  for (float side : {-1.f, 1.f}) {
    m.box("trim", {side * 0.85f, -0.57f, 0}, {0.3f, 0.06f, 0.6f}, 0.02f);
    m.box("white", {side * 0.85f, -0.05f, 0}, {0.08f, 1.0f, 0.08f}, 0.01f);
  }
  int stripes = 8;
  for (float y : {0.3f, -0.05f})
    for (int i = 0; i < stripes; ++i)
      m.box(i % 2 ? "white" : "red", {-1.0f + 2.0f * (float(i) + 0.5f) / float(stripes), y, 0}, {2.0f / float(stripes), 0.24f, 0.06f},
            i == 0 || i == stripes - 1 ? 0.02f : 0.0f);
  for (float side : {-1.f, 1.f}) {
    m.cylinderY("trim", {side * 0.85f, 0.48f, 0}, 0.07f, 0.06f, 8);
    m.sphere("lamp_amber", {side * 0.85f, 0.57f, 0}, 0.07f, 8, 4);
  }
}

}  // namespace

std::vector<std::string> buildProps(const std::string& assets) {
  std::vector<std::string> out;
  {
    Model model;
    model.materials = palette();
    cargoBox(model.root("Box"));
    out.push_back(write(model, assets, "box"));
  }
  {
    Model model;
    model.materials = palette();
    pallet(model.root("Pallet"));
    out.push_back(write(model, assets, "pallet"));
  }
  auto one = [&](const std::string& name, const std::string& node, void (*build)(Mesh&)) {
    Model model;
    model.materials = palette();
    build(model.root(node));
    out.push_back(write(model, assets, name));
  };
  one("checkpoint", "Marker", checkpoint);
  one("arrow", "Arrow", arrow);
  one("container", "Container", container);
  one("cone", "Cone", cone);
  one("guard_rail", "GuardRail", guardRail);
  one("barrier", "Barrier", barrier);
  {
    Model model;
    model.materials = palette();
    model.root("DropOff");
    int pad = model.add("Pad", 0, {0, 0.02f, 0});
    dropoffPad(model.nodes[pad].mesh);
    int arr = model.add("Arrow", 0, {0, 6, 0});
    downArrow(model.nodes[arr].mesh);
    out.push_back(write(model, assets, "dropoff"));
  }
  {
    Model model;
    model.materials = palette();
    boulder(model.root("Rock"), "rock", {5, 3, 5}, 1);
    out.push_back(write(model, assets, "rock"));
  }
  return out;
}

}  // namespace modelgen
