// The trailers, all on the one trailer prefab's layout: a flatbed with its load, the box
// trailer with doors of their own, the low-loader for heavy loads and the oil tanker.
#include "gltf_out.h"
#include "layout.h"
#include "models.h"
#include "palette.h"
#include "parts.h"
#include "preview.h"

#include <algorithm>
#include <cmath>

namespace modelgen {

namespace {

constexpr float kHalfWidth = 1.25f;
constexpr float kDeckTop = 0.05f;  // just clear of the tyres at rest

struct Frame {
  const VehicleLayout& l;
  float zFront, zBack, ground, wheelY, r;
};

// The body reaches 0.8 m ahead of the king pin, over the truck's frame, as a semi-trailer does.
Frame frameOf(const VehicleLayout& l) {
  float front = std::max(l.colliderCentre.z + l.colliderSize.z * 0.5f, l.hitch.z + 0.8f);
  return {l, front, l.colliderCentre.z - l.colliderSize.z * 0.5f, l.ground(), l.wheelY(), l.wheelRadius};
}

// Beams, coupler plate and king pin, landing legs, axles, mudguards, rear bumper and lights.
void underframe(Mesh& m, const Frame& f, float beamTop, bool guards = true) {
  const vec3 k = f.l.hitch;
  for (float side : {-1.f, 1.f})
    m.box("chassis", {side * 0.48f, beamTop - 0.17f, (f.zFront + f.zBack) * 0.5f}, {0.14f, 0.34f, f.zFront - f.zBack});
  for (float z = f.zFront - 0.4f; z > f.zBack; z -= 2.0f) m.box("chassis", {0, beamTop - 0.12f, z}, {0.9f, 0.1f, 0.08f});
  // Upper coupler: its underside sits on the truck's fifth wheel, the king pin at the Coupling.
  float zc0 = f.zFront - 0.05f, zc1 = k.z - 0.6f;
  m.box("steel_dark", {0, k.y + 0.05f, (zc0 + zc1) * 0.5f}, {1.6f, 0.1f, zc0 - zc1});
  m.cylinderY("steel", {0, k.y - 0.05f, k.z}, 0.055f, 0.1f, 8, 0.01f);
  // Landing legs at the Legs collider, reaching its foot.
  float legZ = f.l.colliderCentre.z + f.l.colliderSize.z * 0.5f - 0.7f, legFoot = -0.8f;
  for (float side : {-1.f, 1.f}) {
    m.box("steel_dark", {side * 0.9f, (beamTop + legFoot) * 0.5f, legZ}, {0.14f, beamTop - legFoot, 0.14f}, 0.015f);
    m.box("chassis", {side * 0.9f, legFoot + 0.03f, legZ}, {0.3f, 0.06f, 0.3f}, 0.015f);
  }
  m.tube("steel_dark", {-0.9f, legFoot + 0.4f, legZ}, {0.9f, legFoot + 0.4f, legZ}, 0.03f, 6);
  m.box("steel", {1.05f, beamTop - 0.35f, legZ}, {0.04f, 0.04f, 0.3f});  // crank handle
  for (float z : f.l.axles) {
    m.tube("chassis", {-0.95f, f.wheelY, z}, {0.95f, f.wheelY, z}, 0.07f, 8);
    for (float side : {-1.f, 1.f}) m.box("chassis", {side * 0.48f, (f.wheelY + beamTop) * 0.5f, z}, {0.12f, beamTop - f.wheelY, 0.2f});
  }
  if (guards)
    for (float side : {-1.f, 1.f}) {
      float z0 = f.l.axles.front() + f.r + 0.12f, z1 = f.l.axles.back() - f.r - 0.12f;
      m.box("trim", {side * 1.1f, beamTop - 0.01f, (z0 + z1) * 0.5f}, {0.48f, 0.03f, z0 - z1});
      m.box("trim", {side * 1.1f, f.wheelY, z1 - 0.02f}, {0.44f, 0.55f, 0.03f});
      // Side underrun guard between the legs and the wheels.
      m.box("steel", {side * 1.18f, f.ground + 0.55f, (legZ - 0.3f + z0 + 0.1f) * 0.5f}, {0.05f, 0.1f, legZ - 0.3f - z0 - 0.1f}, 0.01f);
      m.box("steel", {side * 1.18f, f.ground + 0.8f, (legZ - 0.3f + z0 + 0.1f) * 0.5f}, {0.05f, 0.1f, legZ - 0.3f - z0 - 0.1f}, 0.01f);
    }
  // Rear underrun bar and the lights.
  m.box("steel_dark", {0, f.ground + 0.5f, f.zBack - 0.05f}, {2.2f, 0.14f, 0.1f});
  for (float side : {-1.f, 1.f}) {
    m.box("steel_dark", {side * 0.7f, (f.ground + 0.5f + beamTop) * 0.5f, f.zBack + 0.05f}, {0.08f, beamTop - f.ground - 0.5f, 0.08f});
    m.box("trim", {side * 0.95f, beamTop - 0.2f, f.zBack - 0.03f}, {0.5f, 0.18f, 0.06f}, 0.015f);
    m.box("lamp_tail", {side * 1.02f, beamTop - 0.2f, f.zBack - 0.065f}, {0.22f, 0.12f, 0.02f});
    m.box("lamp_amber", {side * 0.8f, beamTop - 0.2f, f.zBack - 0.065f}, {0.1f, 0.12f, 0.02f});
  }
  // Amber side markers along the frame.
  for (float side : {-1.f, 1.f})
    for (float z = f.zFront - 1.0f; z > f.zBack + 0.5f; z -= 4.0f)
      m.box("lamp_amber", {side * (kHalfWidth + 0.01f), beamTop - 0.04f, z}, {0.02f, 0.06f, 0.1f});
}

void deck(Mesh& m, const Frame& f, float z0, float z1, float y) {
  m.box("steel_dark", {0, y - 0.08f, (z0 + z1) * 0.5f}, {2 * kHalfWidth, 0.16f, z0 - z1}, 0.02f);
  int planks = std::max(1, int((z0 - z1) / 1.0f));
  for (int i = 0; i < planks; ++i) {
    float za = z0 - (z0 - z1) * float(i) / float(planks), zb = z0 - (z0 - z1) * float(i + 1) / float(planks);
    m.box(i % 2 ? "wood" : "wood_dark", {0, y + 0.005f, (za + zb) * 0.5f}, {2 * kHalfWidth - 0.12f, 0.02f, za - zb - 0.02f});
  }
  (void)f;
}

std::string path(const std::string& assets, const std::string& name) {
  return assets + "/models/trailers/" + name + ".glb";
}

void writeWheel(const std::string& assets, const std::string& kind, const VehicleLayout& l,
                std::vector<std::string>& out) {
  Model w;
  w.materials = palette();
  wheel(w.root("Wheel"), l.wheelRadius, 0.38f, 8);
  out.push_back(path(assets, kind + "_wheel"));
  writeGlb(w, out.back());
}

Model base() {
  Model model;
  model.materials = palette();
  model.root("Body");
  return model;
}

void flatbed(Model& model, const Frame& f) {
  Mesh& m = model.nodes[0].mesh;
  underframe(m, f, kDeckTop - 0.16f);
  deck(m, f, f.zFront, f.zBack, kDeckTop);
  // Side rails in the trailer's paint, stake pockets along them.
  for (float side : {-1.f, 1.f}) {
    m.box("paint", {side * (kHalfWidth - 0.03f), kDeckTop - 0.12f, (f.zFront + f.zBack) * 0.5f}, {0.08f, 0.26f, f.zFront - f.zBack});
    for (float z = f.zFront - 0.5f; z > f.zBack; z -= 2.0f)
      m.box("steel", {side * (kHalfWidth + 0.02f), kDeckTop - 0.1f, z}, {0.04f, 0.12f, 0.1f});
  }
  // Headboard at the front.
  float hb = f.zFront - 0.08f;
  m.box("paint", {0, kDeckTop + 0.7f, hb}, {2 * kHalfWidth - 0.1f, 0.08f, 0.1f});
  m.box("paint", {0, kDeckTop + 1.5f, hb}, {2 * kHalfWidth - 0.1f, 0.1f, 0.1f});
  for (float x = -1.1f; x <= 1.11f; x += 0.44f) m.box("paint", {x, kDeckTop + 0.78f, hb}, {0.08f, 1.5f, 0.1f});
  // The load on a node of its own: crates at the front, lumber bundles behind, strapped down.
  int load = model.add("Load", 0, {0, kDeckTop, 0});
  Mesh& L = model.nodes[load].mesh;
  float z = f.zFront - 0.25f;
  for (int i = 0; i < 2; ++i, z -= 1.25f)
    for (float x : {-0.62f, 0.62f}) {
      L.box("wood", {x, 0.6f, z - 0.6f}, {1.15f, 1.18f, 1.18f});
      for (float y : {0.15f, 1.05f}) L.box("wood_dark", {x, y, z - 0.6f}, {1.17f, 0.12f, 1.2f});
      L.box("wood_dark", {x, 0.6f, z - 0.6f}, {1.17f, 1.0f, 0.14f});
      L.box("label", {x + (x > 0 ? 0.58f : -0.58f), 0.75f, z - 0.6f}, {0.02f, 0.25f, 0.35f});
    }
  float zl0 = z, zl1 = f.zBack + 0.2f;
  for (int row = 0; row < 2; ++row)
    for (float x : {-0.62f, 0.62f}) {
      float y = 0.05f + 0.36f * float(row) + 0.18f;
      L.box("wood", {x, y, (zl0 + zl1) * 0.5f}, {1.1f, 0.32f, zl0 - zl1}, 0.03f);
      for (int p = -1; p <= 1; ++p)  // plank ends
        L.box("wood_dark", {x + p * 0.34f, y, zl1 - 0.005f}, {0.28f, 0.28f, 0.02f});
      L.box("wood_dark", {x, 0.05f + 0.36f * float(row) + 0.01f, (zl0 + zl1) * 0.5f}, {1.0f, 0.04f, zl0 - zl1 - 0.3f});
    }
  for (float zs = f.zFront - 0.85f; zs > f.zBack + 0.3f; zs -= 2.6f) {
    float top = zs > zl0 ? 1.22f : 0.78f;
    L.box("orange", {0, top, zs}, {2.46f, 0.02f, 0.08f});
    for (float side : {-1.f, 1.f}) L.box("orange", {side * 1.235f, top * 0.5f, zs}, {0.02f, top, 0.08f});
  }
}

void boxTrailer(Model& model, const Frame& f) {
  Mesh& m = model.nodes[0].mesh;
  underframe(m, f, kDeckTop - 0.16f);
  float top = 2.5f, y0 = kDeckTop - 0.06f, zf = f.zFront - 0.02f, zb = f.zBack + 0.05f, t = 0.06f;
  float hw = kHalfWidth;
  // A hollow body open at the back, so the doors swing open on a real load space.
  m.box("paint", {0, (y0 + top) * 0.5f, zf - t * 0.5f}, {2 * hw, top - y0, t}, 0.03f);
  m.box("paint", {0, top - t * 0.5f, (zf + zb) * 0.5f}, {2 * hw, t, zf - zb}, 0.03f);
  for (float side : {-1.f, 1.f}) m.box("paint", {side * (hw - t * 0.5f), (y0 + top) * 0.5f, (zf + zb) * 0.5f}, {t, top - y0, zf - zb}, 0.02f);
  m.box("wall_panel", {0, y0 + 0.03f, (zf + zb) * 0.5f}, {2 * hw - 2 * t, 0.06f, zf - zb});
  // Rails, corner posts and ribs.
  for (float y : {y0 + 0.06f, top - 0.05f})
    for (float side : {-1.f, 1.f}) m.box("steel", {side * (hw + 0.015f), y, (zf + zb) * 0.5f}, {0.05f, 0.12f, zf - zb + 0.02f}, 0.015f);
  for (float side : {-1.f, 1.f})
    for (float z : {zf, zb}) m.box("steel", {side * (hw + 0.01f), (y0 + top) * 0.5f, z}, {0.08f, top - y0 + 0.04f, 0.08f}, 0.02f);
  for (float z = zf - 0.8f; z > zb + 0.4f; z -= 0.8f)
    for (float side : {-1.f, 1.f}) m.box("paint", {side * (hw + 0.012f), (y0 + top) * 0.5f, z}, {0.025f, top - y0 - 0.2f, 0.05f});
  // The company stripe along both sides.
  for (float side : {-1.f, 1.f}) {
    m.box("accent", {side * (hw + 0.03f), 1.55f, (zf + zb) * 0.5f}, {0.01f, 0.34f, zf - zb - 0.6f});
    m.box("accent", {side * (hw + 0.03f), 1.25f, (zf + zb) * 0.5f}, {0.01f, 0.08f, zf - zb - 0.6f});
  }
  // Rear portal frame, in which the doors hang.
  m.box("steel_dark", {0, top - 0.08f, zb - 0.02f}, {2 * hw, 0.16f, 0.1f}, 0.02f);
  m.box("steel_dark", {0, y0 + 0.05f, zb - 0.02f}, {2 * hw, 0.12f, 0.1f}, 0.02f);
  for (int i = -3; i <= 3; ++i) m.box("lamp_amber", {i * 0.3f, top - 0.02f, zb - 0.08f}, {0.08f, 0.04f, 0.03f});

  // Doors at the prefab's Doors child (0, 1.2, -4.05): two leaves with locking bars.
  vec3 at(0, 1.2f, f.zBack - 0.05f);
  int d = model.add("Doors", 0, at);
  Mesh& D = model.nodes[d].mesh;
  float dy0 = y0 + 0.11f - at.y, dy1 = top - 0.16f - at.y;
  for (float side : {-1.f, 1.f}) {
    float xc = side * (hw - 0.04f) * 0.5f;
    D.box("paint", {xc, (dy0 + dy1) * 0.5f, 0}, {hw - 0.06f, dy1 - dy0, 0.05f}, 0.015f);
    for (float x : {xc - side * 0.22f, xc + side * 0.22f}) {
      D.tube("chrome", {x, dy0 + 0.05f, -0.045f}, {x, dy1 - 0.05f, -0.045f}, 0.02f, 6);
      D.box("chrome", {x + 0.06f, dy0 + 0.9f, -0.05f}, {0.16f, 0.04f, 0.04f}, 0.01f);
    }
    for (float y : {dy0 + 0.3f, (dy0 + dy1) * 0.5f, dy1 - 0.3f})
      D.box("steel", {side * (hw - 0.1f), y, -0.03f}, {0.14f, 0.08f, 0.04f}, 0.01f);
    D.box("white", {xc, dy0 + 0.35f, -0.03f}, {0.8f, 0.1f, 0.01f});  // reflective band
  }
}

void excavator(Mesh& m);

void lowloader(Model& model, const Frame& f) {
  Mesh& m = model.nodes[0].mesh;
  const vec3 k = f.l.hitch;
  float well = f.ground + 0.42f;  // the low deck between the gooseneck and the wheels
  float zNeck = f.zFront - 1.3f, zWell0 = zNeck - 0.7f;
  float zRear = f.l.axles.front() + f.r + 0.25f;
  // Gooseneck over the coupling, down to the top of the coupler plate.
  float neckLow = k.y + 0.1f;
  m.box("paint", {0, (neckLow + kDeckTop) * 0.5f, (f.zFront + zNeck) * 0.5f}, {2.3f, kDeckTop - neckLow, f.zFront - zNeck}, 0.04f);
  deck(m, f, f.zFront, zNeck, kDeckTop);
  float beamLow = well - 0.28f;
  std::vector<vec2> neck = {{zNeck + 0.3f, kDeckTop}, {zNeck, kDeckTop}, {zWell0, well}, {zWell0, beamLow}, {zNeck + 0.3f, beamLow}};
  m.prismX("paint", neck, -1.25f, 1.25f, 0.03f);
  m.box("steel_dark", {0, k.y + 0.05f, k.z + 0.1f}, {1.2f, 0.1f, 1.0f}, 0.02f);
  m.cylinderY("steel", {0, k.y - 0.05f, k.z}, 0.055f, 0.1f, 8, 0.01f);
  // Well deck on two deep side beams.
  for (float side : {-1.f, 1.f})
    m.box("paint", {side * 1.15f, well - 0.1f, (zWell0 + zRear) * 0.5f}, {0.2f, 0.36f, zWell0 - zRear + 0.3f}, 0.03f);
  deck(m, f, zWell0, zRear, well);
  for (float z = zWell0 - 0.5f; z > zRear; z -= 1.8f)
    for (float side : {-1.f, 1.f}) m.box("steel", {side * 1.27f, well - 0.05f, z}, {0.04f, 0.12f, 0.1f});
  // Chain lashing points.
  for (float z = zWell0 - 0.8f; z > zRear + 0.3f; z -= 1.5f)
    for (float side : {-1.f, 1.f}) m.torusY("steel", {side * 1.0f, well + 0.03f, z}, 0.06f, 0.015f, 4, 3);
  // Rear bogie: deck over the wheels and folded ramps.
  std::vector<vec2> rise = {{zRear + 0.05f, well - 0.25f}, {zRear + 0.05f, well + 0.02f}, {zRear - 0.5f, kDeckTop}, {zRear - 0.5f, kDeckTop - 0.4f}};
  m.prismX("paint", rise, -1.25f, 1.25f, 0.03f);
  deck(m, f, zRear - 0.5f, f.zBack, kDeckTop);
  for (float side : {-1.f, 1.f}) {
    m.box("paint", {side * 0.48f, kDeckTop - 0.3f, (zRear + f.zBack) * 0.5f}, {0.16f, 0.3f, zRear - f.zBack}, 0.02f);
    // Ramps folded up at the back, striped.
    float x = side * 0.75f;
    std::vector<vec2> ramp = {{f.zBack + 0.05f, kDeckTop}, {f.zBack + 0.25f, kDeckTop}, {f.zBack - 0.05f, kDeckTop + 1.1f}, {f.zBack - 0.2f, kDeckTop + 1.05f}};
    m.prismX("steel_dark", ramp, x - 0.35f, x + 0.35f, 0.02f);
    for (int i = 0; i < 4; ++i)
      m.box(i % 2 ? "hazard_black" : "hazard_yellow", {x, kDeckTop + 0.2f + 0.22f * float(i), f.zBack - 0.1f - 0.04f * float(i)}, {0.66f, 0.2f, 0.03f});
  }
  // Axles, mudguards, legs, lights.
  for (float z : f.l.axles) m.tube("chassis", {-0.95f, f.wheelY, z}, {0.95f, f.wheelY, z}, 0.07f, 8);
  for (float side : {-1.f, 1.f}) {
    float z0 = f.l.axles.front() + f.r + 0.12f, z1 = f.l.axles.back() - f.r - 0.12f;
    m.box("trim", {side * 1.1f, kDeckTop - 0.17f, (z0 + z1) * 0.5f}, {0.48f, 0.03f, z0 - z1});
    m.box("lamp_tail", {side * 1.0f, kDeckTop - 0.22f, f.zBack - 0.02f}, {0.2f, 0.12f, 0.04f});
    m.box("lamp_amber", {side * (kHalfWidth + 0.01f), well - 0.1f, (zWell0 + zRear) * 0.5f}, {0.02f, 0.06f, 0.1f});
  }
  float legZ = f.l.colliderCentre.z + f.l.colliderSize.z * 0.5f - 0.7f;
  for (float side : {-1.f, 1.f}) {
    m.box("steel_dark", {side * 0.9f, (kDeckTop - 0.3f - 0.8f) * 0.5f, legZ}, {0.14f, kDeckTop - 0.3f + 0.8f, 0.14f}, 0.015f);
    m.box("chassis", {side * 0.9f, -0.77f, legZ}, {0.3f, 0.06f, 0.3f}, 0.015f);
  }
  m.box("steel_dark", {0, f.ground + 0.5f, f.zBack - 0.05f}, {2.2f, 0.14f, 0.1f}, 0.02f);
  // The load on a node of its own, standing on the well deck.
  int load = model.add("Load", 0, {0, well + 0.02f, (zWell0 + zRear) * 0.5f - 0.2f});
  excavator(model.nodes[load].mesh);
}

// A tracked excavator, the low-loader's load: tracks, turntable body, cab, boom, stick and
// bucket folded over the front. Stands on y = 0, facing +Z, 2.4 m wide and 5 m long.
void excavator(Mesh& m) {
  for (float side : {-1.f, 1.f}) {
    float x = side * 0.85f;
    m.box("trim", {x, 0.35f, 0}, {0.6f, 0.7f, 3.6f}, 0.18f);
    for (int i = 0; i < 2; ++i) {
      m.push(mat4(1));
      m.translate({x + side * 0.31f, 0.25f, -0.9f + 1.8f * float(i)});
      m.rotate(90, {0, 0, 1});
      m.cylinderY("steel_dark", {0, 0, 0}, 0.16f, 0.04f, 6);
      m.pop();
    }
    for (int i = 0; i < 6; ++i) m.box("steel_dark", {x, 0.71f, -1.5f + 0.6f * float(i)}, {0.62f, 0.03f, 0.2f});
  }
  m.box("chassis", {0, 0.55f, 0}, {1.2f, 0.3f, 2.4f}, 0.05f);
  m.cylinderY("steel_dark", {0, 0.8f, 0}, 0.8f, 0.2f, 12);
  // Upper body with counterweight at the back and the cab on the left front.
  m.box("hazard_yellow", {0.25f, 1.35f, -0.3f}, {1.9f, 0.9f, 2.2f}, 0.1f);
  m.box("hazard_yellow", {0.25f, 1.2f, -1.45f}, {2.1f, 0.7f, 0.4f}, 0.15f);
  m.box("hazard_black", {0.25f, 1.2f, -1.66f}, {1.8f, 0.12f, 0.02f});
  m.box("hazard_yellow", {-0.45f, 2.05f, 0.45f}, {0.95f, 1.4f, 1.0f}, 0.08f);
  m.box("glass", {-0.45f, 2.2f, 0.955f}, {0.8f, 0.9f, 0.02f});
  m.box("glass", {-0.93f, 2.2f, 0.45f}, {0.02f, 0.8f, 0.8f});
  m.tube("chrome", {0.9f, 1.8f, -0.9f}, {0.9f, 2.5f, -0.9f}, 0.06f, 8);
  // Boom up from the body, stick down, bucket tucked in.
  vec3 heel(0.45f, 1.6f, 0.7f), knee(0.45f, 2.9f, 2.0f), wrist(0.45f, 1.0f, 2.5f);
  m.tube("hazard_yellow", heel, knee, 0.16f, 6);
  m.tube("hazard_yellow", knee, wrist, 0.12f, 6);
  m.tube("steel", heel + vec3(0, -0.3f, 0.2f), knee + vec3(0, -0.35f, -0.1f), 0.05f, 6);  // ram
  m.box("steel_dark", {0.45f, 0.7f, 2.45f}, {0.7f, 0.5f, 0.5f}, 0.06f);
  for (int i = -1; i <= 1; ++i) m.box("steel", {0.45f + 0.2f * float(i), 0.45f, 2.62f}, {0.08f, 0.12f, 0.08f});
}

void tanker(Model& model, const Frame& f) {
  Mesh& m = model.nodes[0].mesh;
  underframe(m, f, kDeckTop - 0.06f);
  // The tank at the prefab's Tank child (0, 1.6, -0.5): domed ends, ring stiffeners, a
  // walkway with hatches and a handrail on top.
  vec3 at(0, 1.6f, -0.5f);
  int t = model.add("Tank", 0, at);
  Mesh& T = model.nodes[t].mesh;
  float R = 1.05f;
  float cy = kDeckTop + R + 0.08f - at.y;
  float z0 = f.zBack + 0.15f - at.z, z1 = f.zFront - 0.25f - at.z;
  float dome = 0.35f;
  std::vector<vec2> prof;  // (radius, z) before turning Y onto Z
  for (int i = 0; i <= 3; ++i) {
    float a = 1.5707963f * float(i) / 3.0f;
    prof.push_back({R * std::sin(a), z0 + dome * (1 - std::cos(a))});
  }
  for (int i = 0; i <= 3; ++i) {
    float a = 1.5707963f * float(3 - i) / 3.0f;
    prof.push_back({R * std::sin(a), z1 - dome * (1 - std::cos(a))});
  }
  T.push(mat4(1));
  T.translate({0, cy, 0});
  T.rotate(90, {1, 0, 0});
  T.lathe("paint", prof, 16);
  for (float zr = z0 + 1.2f; zr < z1 - 0.5f; zr += 2.4f)
    T.lathe("steel", {{R, zr - 0.06f}, {R + 0.035f, zr}, {R, zr + 0.06f}}, 16);
  T.pop();
  // The turn put the lathe's axis along +Z; the walkway and fittings are placed directly.
  float yTop = cy + R;
  T.box("steel_dark", {0, yTop + 0.03f, (z0 + z1) * 0.5f}, {0.5f, 0.04f, z1 - z0 - 1.2f});
  for (float zh = z0 + 1.2f; zh < z1 - 0.8f; zh += 1.7f) {
    T.cylinderY("steel", {0, yTop + 0.08f, zh}, 0.28f, 0.1f, 8);
    T.cylinderY("steel_dark", {0.12f, yTop + 0.14f, zh}, 0.05f, 0.04f, 5);
  }
  for (float side : {-1.f, 1.f}) {
    T.tube("chrome", {side * 0.3f, yTop + 0.45f, z0 + 0.7f}, {side * 0.3f, yTop + 0.45f, z1 - 0.7f}, 0.02f, 4);
    for (float zp = z0 + 0.7f; zp <= z1 - 0.69f; zp += (z1 - z0 - 1.4f) / 2.0f)
      T.tube("chrome", {side * 0.3f, yTop + 0.02f, zp}, {side * 0.3f, yTop + 0.45f, zp}, 0.018f, 3);
    // A red band along each side.
    T.box("red", {side * (R - 0.02f), cy - 0.1f, (z0 + z1) * 0.5f}, {0.06f, 0.16f, z1 - z0 - 0.8f});
  }
  // Ladder at the back and discharge valves underneath.
  float zl = z0 + 0.02f;
  for (float x : {-0.22f, 0.22f}) T.tube("steel", {x, cy - 0.4f, zl - 0.1f}, {x, yTop + 0.3f, zl + 0.18f}, 0.02f, 4);
  for (float y = cy - 0.3f; y < yTop; y += 0.45f)
    T.tube("steel", {-0.22f, y, zl - 0.1f + (y - cy + 0.4f) * 0.2f}, {0.22f, y, zl - 0.1f + (y - cy + 0.4f) * 0.2f}, 0.015f, 3);
  for (float zv = z0 + 1.5f; zv < z1 - 1.0f; zv += 2.0f) {
    T.tube("steel", {0.7f, cy - R + 0.15f, zv}, {1.05f, cy - R + 0.05f, zv}, 0.06f, 6);
    T.cylinderY("red", {1.08f, cy - R + 0.05f, zv}, 0.07f, 0.05f, 6);
  }
  // Saddles that carry the tank on the frame.
  for (float zs : {z0 + 0.9f, (z0 + z1) * 0.5f, z1 - 0.9f})
    T.box("chassis", {0, kDeckTop + 0.04f - at.y, zs}, {1.6f, 0.2f, 0.25f});

  // The hazard plate at the prefab's HazardPlate child (0, 1.2, -4.05).
  int h = model.add("HazardPlate", 0, {0, 1.2f, -4.05f});
  Mesh& H = model.nodes[h].mesh;
  H.box("orange", {0, 0, 0}, {0.5f, 0.32f, 0.02f}, 0.01f);
  H.box("hazard_black", {0, 0, -0.012f}, {0.46f, 0.015f, 0.005f});
  H.box("hazard_black", {0, 0, -0.012f}, {0.46f, 0.28f, 0.002f});
  H.box("orange", {0, 0.07f, -0.014f}, {0.42f, 0.1f, 0.003f});
  H.box("orange", {0, -0.07f, -0.014f}, {0.42f, 0.1f, 0.003f});
}

}  // namespace

std::vector<std::string> buildTrailers(const std::string& assets) {
  VehicleLayout l = readLayout(assets + "/prefabs/trailer.json");
  Frame f = frameOf(l);
  std::vector<std::string> out;
  auto emit = [&](const std::string& kind, void (*build)(Model&, const Frame&)) {
    Model model = base();
    build(model, f);
    out.push_back(path(assets, kind));
    writeGlb(model, out.back());
    writeWheel(assets, kind, l, out);
  };
  emit("flatbed", flatbed);
  emit("box", boxTrailer);
  emit("lowloader", lowloader);
  emit("tanker", tanker);
  return out;
}

}  // namespace modelgen

namespace modelgen {

void previewTrailers(const std::string& assets, const std::string& dir) {
  VehicleLayout l = readLayout(assets + "/prefabs/trailer.json");
  VehicleLayout t = readLayout(assets + "/prefabs/trucks/truck3.json");
  for (const char* kind : {"flatbed", "box", "lowloader", "tanker"}) {
    std::vector<Instance> alone{{path(assets, kind)}}, hitched{{path(assets, kind), {0, 0, t.hitch.z - l.hitch.z}}};
    for (const vec3& w : l.wheels) {
      Instance wi{path(assets, std::string(kind) + "_wheel"), vec3(w.x, l.wheelY(), w.z), w.x < 0 ? 180.0f : 0.0f};
      alone.push_back(wi);
      wi.offset.z += t.hitch.z - l.hitch.z;
      hitched.push_back(wi);
    }
    renderPreview(alone, dir + "/trailer_" + kind + ".png");
    hitched.push_back({assets + "/models/trucks/truck3.glb"});
    for (const vec3& w : t.wheels)
      hitched.push_back({assets + "/models/trucks/truck3_wheel.glb", vec3(w.x, t.wheelY(), w.z), w.x < 0 ? 180.0f : 0.0f});
    renderPreview(hitched, dir + "/rig_" + kind + ".png");
  }
}

}  // namespace modelgen
