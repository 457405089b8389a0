// The ten trucks: a body on each prefab's layout (collider, wheels, hitch, headlights) and a
// wheel of that truck's radius. Cab-overs and long-noses, day cabs and sleepers, fairings,
// stacks and bull bars make each one recognisable.
#include "gltf_out.h"
#include "layout.h"
#include "models.h"
#include "palette.h"
#include "parts.h"
#include "preview.h"

#include <cmath>
#include <string>

namespace modelgen {

namespace {

enum class Cab { Over, Nose };
enum class Roof { Low, Fairing, High, HighFairing };

struct Design {
  const char* name;
  Cab cab;
  bool sleeper;
  Roof roof;
  int stacks;        // 1: right side only, 2: both
  bool tallStacks;
  vec3 accent;       // stripes and trims of this truck's own colour
  bool bullbar;
  bool visor;
  bool lightbar;
  bool beacons;      // amber work beacons (site trucks)
  bool roundHood;    // long-noses: rounded or square hood
  bool skirts;       // side skirts between the axles
  bool airCleaners;  // chrome air cleaners beside a long-nose cab
  bool duals = false;  // twin tyres on the rear axles
};

const Design kDesigns[10] = {
    {"Runabout", Cab::Over, false, Roof::Low, 1, false, {0.10f, 0.35f, 0.75f}, false, false, false, false, false, false, false},
    {"Courier", Cab::Over, false, Roof::Fairing, 1, false, {0.95f, 0.45f, 0.05f}, false, true, false, false, false, false, false},
    {"Hauler", Cab::Nose, false, Roof::Low, 2, false, {0.75f, 0.08f, 0.08f}, false, false, false, false, true, false, false},
    {"Tipper", Cab::Over, false, Roof::Low, 2, false, {0.98f, 0.75f, 0.05f}, true, true, false, true, false, false, false},
    {"Flatbed", Cab::Nose, true, Roof::Low, 2, false, {0.12f, 0.50f, 0.25f}, false, true, false, false, false, false, true},
    {"Tanker", Cab::Over, true, Roof::High, 2, false, {0.80f, 0.10f, 0.10f}, false, false, false, false, false, true, false},
    {"Longliner", Cab::Nose, true, Roof::Fairing, 2, true, {0.10f, 0.30f, 0.70f}, false, true, false, false, true, true, false},
    {"Heavy Six", Cab::Over, true, Roof::HighFairing, 2, false, {0.95f, 0.50f, 0.05f}, true, false, true, false, false, false, false, true},
    {"Roadtrain", Cab::Nose, true, Roof::High, 2, true, {0.95f, 0.80f, 0.10f}, true, true, true, false, false, false, true, true},
    {"Titan", Cab::Nose, true, Roof::HighFairing, 2, true, {0.12f, 0.12f, 0.14f}, true, true, true, false, true, false, true, true},
};

constexpr float kHalfWidth = 1.2f;  // cab half width (the colliders are 2.4 wide)

struct Ctx {
  Mesh& m;
  const VehicleLayout& l;
  const Design& d;
  float zFront, zBack, r, wheelY, wheelTop, ground;
};

// The windscreen and side windows of a cab whose front face rises from (zf, yBelt) along a
// slope to (zf - rake, yRoof - 0.12), spanning the full cab width.
void cabGlass(Ctx& c, float zf, float zb, float yBelt, float yRoof, float rake, float doorBack) {
  Mesh& m = c.m;
  vec2 s0(zf, yBelt), s1(zf - rake, yRoof - 0.12f);
  vec2 dir = s1 - s0;
  vec2 nrm = glm::normalize(vec2(-dir.y, dir.x));
  if (nrm.x < 0) nrm = -nrm;  // towards +z
  auto at = [&](float t, float x, float out) {
    vec2 p = s0 + dir * t + nrm * out;
    return vec3(x, p.y, p.x);
  };
  float gx = kHalfWidth - 0.13f;
  vec3 n3(0, nrm.y, nrm.x);
  panel(m, "glass", at(0.1f, -gx, 0), at(0.1f, gx, 0), at(0.93f, gx, 0), at(0.93f, -gx, 0), n3, 0.02f);
  // Frame round the glass and a centre seam.
  panel(m, "trim", at(0.04f, -gx - 0.04f, 0), at(0.04f, gx + 0.04f, 0), at(0.1f, gx + 0.04f, 0),
        at(0.1f, -gx - 0.04f, 0), n3, 0.025f);
  // Wipers resting on the bottom edge.
  for (float x : {-0.55f, 0.25f}) {
    vec3 a = at(0.13f, x, 0.025f), b = at(0.16f, x + 0.55f, 0.025f);
    m.tube("trim", a, b, 0.012f, 3);
  }
  // Side windows: the door glass follows the windscreen's rake at its front edge.
  for (float side : {-1.f, 1.f}) {
    float x = side * (kHalfWidth + 0.004f);
    float y0 = yBelt + 0.1f, y1 = yRoof - 0.2f;
    float t0 = (y0 - s0.y) / dir.y, t1 = (y1 - s0.y) / dir.y;
    float zf0 = s0.x + dir.x * t0 - 0.12f, zf1 = s0.x + dir.x * t1 - 0.12f;
    vec3 a(x, y0, doorBack), b(x, y0, zf0), cc(x, y1, zf1), dd(x, y1, doorBack);
    panel(m, "glass", a, b, cc, dd, vec3(side, 0, 0), 0.015f);
    // Door shut line and handle.
    m.box("trim", {x, (c.wheelTop + yBelt) * 0.5f + 0.1f, doorBack - 0.03f}, {0.012f, yBelt - c.wheelTop, 0.02f});
    m.box("chrome", {x + side * 0.01f, yBelt - 0.12f, doorBack + 0.12f}, {0.03f, 0.04f, 0.16f}, 0.01f);
    (void)zb;
  }
}

// Mirror on an arm from the cab's front corner.
void mirrors(Ctx& c, float z, float y) {
  for (float side : {-1.f, 1.f}) {
    float x0 = side * (kHalfWidth - 0.02f), x1 = side * (kHalfWidth + 0.22f);
    c.m.tube("trim", {x0, y + 0.25f, z}, {x1, y + 0.25f, z + 0.05f}, 0.018f, 4);
    c.m.tube("trim", {x0, y - 0.15f, z}, {x1, y - 0.15f, z + 0.05f}, 0.018f, 4);
    c.m.box("trim", {x1 + side * 0.04f, y + 0.05f, z + 0.06f}, {0.09f, 0.5f, 0.2f});
    c.m.box("glass", {x1 + side * 0.04f, y + 0.05f, z - 0.045f}, {0.07f, 0.42f, 0.02f});
    // A small wide-angle mirror below.
    c.m.box("trim", {x1 + side * 0.04f, y - 0.32f, z + 0.06f}, {0.09f, 0.16f, 0.18f});
  }
}

// A sleeper's small bunk windows in its sides, or a day cab's rear window with a grab handle
// each side of it; `zb` is the back of the cab, `y` the windows' lower edge.
void rearWindows(Ctx& c, float zb, float y) {
  if (c.d.sleeper) {
    for (float side : {-1.f, 1.f}) {
      float x = side * (kHalfWidth + 0.004f);
      panel(c.m, "glass", {x, y, zb + 0.28f}, {x, y, zb + 0.78f}, {x, y + 0.3f, zb + 0.78f}, {x, y + 0.3f, zb + 0.28f}, {side, 0, 0}, 0.012f);
    }
    return;
  }
  panel(c.m, "glass", {-0.6f, y, zb - 0.004f}, {0.6f, y, zb - 0.004f}, {0.6f, y + 0.45f, zb - 0.004f}, {-0.6f, y + 0.45f, zb - 0.004f},
        {0, 0, -1}, 0.015f);
  for (float x : {-0.85f, 0.85f}) c.m.tube("chrome", {x, y - 0.3f, zb - 0.05f}, {x, y + 0.4f, zb - 0.05f}, 0.02f, 4);
}

void headlamps(Ctx& c, float zFace, bool inFender) {
  for (const vec3& h : c.l.headlights) {
    float side = h.x < 0 ? -1.f : 1.f;
    c.m.box("trim", {h.x, h.y, zFace + 0.01f}, {0.44f, 0.26f, 0.06f});
    c.m.box("lamp_head", {h.x - side * 0.05f, h.y, zFace + 0.04f}, {0.24f, 0.17f, 0.03f}, 0.01f);
    c.m.box("lamp_head", {h.x + side * 0.12f, h.y, zFace + 0.035f}, {0.1f, 0.17f, 0.03f}, 0.01f);
    c.m.box("lamp_amber", {h.x + side * (inFender ? 0.0f : 0.3f), h.y - (inFender ? 0.19f : 0.0f), zFace + 0.03f},
            {0.12f, 0.08f, 0.04f}, 0.01f);
  }
}

void bumper(Ctx& c, float zf) {
  Mesh& m = c.m;
  float y0 = c.ground + 0.28f, y1 = c.ground + 0.68f;
  bool chromeBumper = c.d.cab == Cab::Nose;
  m.box(chromeBumper ? "chrome" : "trim", {0, (y0 + y1) * 0.5f, zf - 0.1f}, {2.42f, y1 - y0, 0.26f}, 0.07f);
  // Fog lamps and a number plate.
  for (float side : {-1.f, 1.f})
    m.box("lamp_head", {side * 0.85f, y0 + 0.14f, zf + 0.035f}, {0.16f, 0.08f, 0.03f}, 0.01f);
  m.box("white", {0, (y0 + y1) * 0.5f, zf + 0.035f}, {0.52f, 0.12f, 0.02f});
  if (c.d.beacons) {  // hazard chevrons on a site truck's bumper
    for (int i = -4; i <= 4; i += 2)
      m.box("hazard_yellow", {i * 0.12f, y1 - 0.06f, zf + 0.03f}, {0.12f, 0.06f, 0.02f});
  }
  if (c.d.bullbar) {
    float yb = y1 + 0.45f;
    for (float x : {-0.95f, -0.35f, 0.35f, 0.95f}) m.tube("chrome", {x, y0 + 0.1f, zf + 0.12f}, {x, yb, zf + 0.2f}, 0.04f, 4);
    m.tube("chrome", {-1.05f, yb, zf + 0.2f}, {1.05f, yb, zf + 0.2f}, 0.045f, 6);
    m.tube("chrome", {-1.0f, y1 + 0.1f, zf + 0.18f}, {1.0f, y1 + 0.1f, zf + 0.18f}, 0.035f, 6);
  }
}

void roofExtras(Ctx& c, float zf, float zb, float yRoof, bool fairing = true) {
  Mesh& m = c.m;
  float roofTop = yRoof;
  if (fairing && (c.d.roof == Roof::Fairing || c.d.roof == Roof::HighFairing)) {
    float h = c.d.roof == Roof::Fairing ? 0.62f : 0.35f;
    float len = std::min(zf - zb - 0.2f, 2.0f);
    std::vector<vec2> prof = {{zb + 0.05f, yRoof - 0.02f}, {zb + len, yRoof - 0.02f},
                              {zb + len * 0.45f, yRoof + h}, {zb + 0.05f, yRoof + h + 0.02f}};
    m.prismX("paint", prof, -kHalfWidth + 0.08f, kHalfWidth - 0.08f, 0.06f);
    roofTop = yRoof + h;
  }
  if (c.d.visor) {
    std::vector<vec2> prof = {{zf - 0.4f, yRoof - 0.06f}, {zf + 0.08f, yRoof - 0.14f}, {zf + 0.1f, yRoof - 0.1f},
                              {zf - 0.4f, yRoof + 0.02f}};
    m.prismX("paint", prof, -kHalfWidth + 0.02f, kHalfWidth - 0.02f, 0.02f);
  }
  // Clearance lights across the top of the windscreen.
  for (int i = -2; i <= 2; ++i) m.box("lamp_amber", {i * 0.3f, yRoof + 0.025f, zf - 0.42f}, {0.1f, 0.05f, 0.06f});
  if (c.d.lightbar) {
    float y = roofTop + 0.1f;
    float z = c.d.roof == Roof::HighFairing || c.d.roof == Roof::Fairing ? zb + 0.6f : zf - 0.6f;
    if (c.d.roof == Roof::High || c.d.roof == Roof::Low) z = zf - 0.55f;
    m.box("trim", {0, y, z}, {1.9f, 0.08f, 0.12f});
    for (float x : {-0.8f, -0.4f, 0.4f, 0.8f}) {
      m.box("trim", {x, y + 0.1f, z + 0.02f}, {0.22f, 0.2f, 0.12f});
      m.box("lamp_head", {x, y + 0.1f, z + 0.085f}, {0.17f, 0.15f, 0.02f});
    }
    // Air horns beside the bar.
    for (float x : {-0.2f, 0.2f}) m.tube("chrome", {x, y + 0.06f, z - 0.35f}, {x, y + 0.06f, z + 0.05f}, 0.035f, 6);
  }
  if (c.d.beacons)
    for (float x : {-0.75f, 0.75f}) {
      m.cylinderY("trim", {x, roofTop + 0.03f, zb + 0.35f}, 0.1f, 0.06f, 8);
      m.frustumY("lamp_amber", {x, roofTop + 0.06f, zb + 0.35f}, 0.08f, 0.06f, 0, 0.14f, 8);
    }
}

void cabOver(Ctx& c, float& cabBack, float& roofTop) {
  Mesh& m = c.m;
  float zf = c.zFront - 0.03f;
  float len = c.d.sleeper ? 2.45f : 1.95f;
  float zb = zf - len;
  float y0 = c.wheelTop + 0.08f;
  float yRoof = (c.d.roof == Roof::High || c.d.roof == Roof::HighFairing) ? 2.45f : 2.02f;
  float yBelt = 1.08f;
  float rake = 0.26f;
  std::vector<vec2> prof = {{zb, y0}, {zf, y0}, {zf, yBelt}, {zf - rake, yRoof - 0.12f}, {zf - rake - 0.14f, yRoof}, {zb, yRoof}};
  m.prismX("paint", prof, -kHalfWidth, kHalfWidth, 0.07f);
  cabGlass(c, zf, zb, yBelt, yRoof, rake, zf - 1.15f);
  // Grille between the headlights, chrome bars across it and a badge.
  float gy0 = 0.4f, gy1 = yBelt - 0.08f;
  m.box("grille", {0, (gy0 + gy1) * 0.5f, zf + 0.005f}, {1.2f, gy1 - gy0, 0.03f}, 0.01f);
  for (int i = 0; i < 4; ++i) {
    float y = gy0 + (gy1 - gy0) * (float(i) + 0.5f) / 4.0f;
    m.box("chrome", {0, y, zf + 0.025f}, {1.16f, 0.035f, 0.02f}, 0.005f);
  }
  m.box("accent", {0, gy1 + 0.06f, zf + 0.01f}, {0.5f, 0.06f, 0.02f}, 0.01f);
  headlamps(c, zf, false);
  // Lower front: a step panel between the wheels down to the bumper.
  m.box("trim", {0, (c.ground + 0.6f + y0) * 0.5f, zf - 0.3f}, {1.7f, y0 - c.ground - 0.55f, 0.6f}, 0.04f);
  bumper(c, c.zFront + 0.02f);
  // Cab side stripe in the truck's own colour.
  for (float side : {-1.f, 1.f}) {
    m.box("accent", {side * (kHalfWidth + 0.003f), 0.72f, zb + len * 0.5f + 0.05f}, {0.01f, 0.12f, len - 0.3f});
    m.box("accent", {side * (kHalfWidth + 0.003f), 0.56f, zb + len * 0.5f + 0.05f}, {0.01f, 0.04f, len - 0.3f});
  }
  rearWindows(c, zb, 1.25f);
  mirrors(c, zf - 0.18f, 1.3f);
  roofExtras(c, zf, zb, yRoof);
  // Front wheel arches tucked under the cab.
  for (float side : {-1.f, 1.f})
    fender(m, "trim", c.l.axles.front(), c.wheelY, c.r + 0.07f, side * 0.86f, side * 1.26f, 5, 175, 6);
  // Steps behind the front wheel, under the door.
  float zs = c.l.axles.front() - c.r - 0.22f;
  for (float side : {-1.f, 1.f})
    for (int i = 0; i < 2; ++i)
      m.box(i ? "chrome" : "chassis", {side * 1.05f, c.wheelY + 0.05f + 0.3f * float(i), zs}, {0.32f, 0.05f, 0.34f}, 0.015f);
  cabBack = zb;
  roofTop = yRoof;
}

void longNose(Ctx& c, float& cabBack, float& roofTop) {
  Mesh& m = c.m;
  float zF = c.zFront - 0.02f;
  float hoodLen = c.d.roundHood ? 1.85f : 1.7f;
  float zh = zF - hoodLen;
  float hoodHw = 0.74f;
  float hoodTop = 1.12f;
  // Hood: rounded nose or a square classic one.
  std::vector<vec2> hood;
  float hb = c.ground + 0.62f;  // hood bottom, just above the bumper
  if (c.d.roundHood) {
    hood = {{zh, hb}, {zF - 0.05f, hb}, {zF, hb + 0.2f}, {zF, 0.85f}, {zF - 0.1f, 0.98f}, {zF - 0.35f, 1.06f}, {zh, hoodTop}};
  } else {
    hood = {{zh, hb}, {zF, hb}, {zF, 0.98f}, {zF - 0.12f, 1.04f}, {zh, hoodTop}};
  }
  m.prismX("paint", hood, -hoodHw, hoodHw, c.d.roundHood ? 0.12f : 0.06f);
  // Grille: a chrome surround, dark mesh, vertical bars.
  float gx = hoodHw - 0.12f, gy0 = hb + 0.08f, gy1 = 0.9f;
  m.box("chrome", {0, (gy0 + gy1) * 0.5f, zF + 0.01f}, {2 * gx + 0.1f, gy1 - gy0 + 0.1f, 0.04f}, 0.03f);
  m.box("grille", {0, (gy0 + gy1) * 0.5f, zF + 0.03f}, {2 * gx, gy1 - gy0, 0.02f});
  for (int i = 0; i < 7; ++i)
    m.box("chrome", {-gx + 2 * gx * (float(i) + 0.5f) / 7.0f, (gy0 + gy1) * 0.5f, zF + 0.045f}, {0.03f, gy1 - gy0 - 0.04f, 0.02f});
  m.box("accent", {0, hoodTop - 0.02f, zF - 0.5f}, {0.1f, 0.04f, 0.5f}, 0.01f);  // hood ornament strip
  // Front fenders with the headlights in their noses.
  float zfa = c.l.axles.front();
  for (float side : {-1.f, 1.f}) {
    fender(m, "paint", zfa, c.wheelY, c.r + 0.08f, side * 0.74f, side * 1.26f, 12, 168, 6, 0.06f);
    float zn0 = zfa + 0.35f;
    std::vector<vec2> nose = {{zn0, c.wheelTop - 0.02f}, {zF - 0.02f, c.wheelTop + 0.12f}, {zF, 0.78f}, {zn0 + 0.1f, 0.88f}, {zn0 - 0.25f, 0.68f}};
    m.prismX("paint", nose, side < 0 ? -1.25f : 0.72f, side < 0 ? -0.72f : 1.25f, 0.05f);
    // Running board along the hood side back to the cab.
    m.box("paint", {side * 0.98f, c.wheelTop + 0.1f, (zh + zfa - c.r) * 0.5f}, {0.5f, 0.12f, std::max(0.2f, zfa - c.r - zh)});
  }
  headlamps(c, zF, true);
  bumper(c, c.zFront + 0.06f);
  // Cab behind the hood.
  float cabLen = c.d.sleeper ? 2.55f : 1.65f;
  float zcf = zh + 0.02f, zcb = zcf - cabLen;
  float y0 = c.wheelTop - 0.05f;
  float yRoof = (c.d.roof == Roof::High || c.d.roof == Roof::HighFairing) ? 2.45f : 2.1f;
  float yBelt = 1.2f, rake = 0.42f;
  std::vector<vec2> prof = {{zcb, y0}, {zcf, y0}, {zcf, yBelt}, {zcf - rake, yRoof - 0.12f}, {zcf - rake - 0.16f, yRoof}, {zcb, yRoof}};
  if (c.d.sleeper && !(c.d.roof == Roof::High || c.d.roof == Roof::HighFairing)) {
    // Flat-roofed day part with a stepped-up sleeper box behind it.
    // A fairing-roofed truck gets a taller sleeper and a wedge leading up to it.
    bool wedge = c.d.roof == Roof::Fairing;
    float ys = yRoof + (wedge ? 0.6f : 0.3f);
    if (wedge)
      m.prismX("paint", {{zcf - 1.38f, yRoof - 0.02f}, {zcf - 0.62f, yRoof - 0.02f}, {zcf - 1.38f, ys - 0.02f}}, -kHalfWidth + 0.06f, kHalfWidth - 0.06f, 0.04f);
    std::vector<vec2> day = {{zcf - 1.4f, y0}, {zcf, y0}, {zcf, yBelt}, {zcf - rake, yRoof - 0.12f}, {zcf - rake - 0.16f, yRoof}, {zcf - 1.4f, yRoof}};
    m.prismX("paint", day, -kHalfWidth, kHalfWidth, 0.07f);
    std::vector<vec2> sl = {{zcb, y0}, {zcf - 1.35f, y0}, {zcf - 1.35f, yRoof - 0.05f}, {zcf - 1.5f, ys}, {zcb, ys}};
    m.prismX("paint", sl, -kHalfWidth, kHalfWidth, 0.07f);
    cabGlass(c, zcf, zcb, yBelt, yRoof, rake, zcf - 1.2f);
    roofExtras(c, zcf, zcf - 1.4f, yRoof, false);
    roofTop = ys;
  } else {
    m.prismX("paint", prof, -kHalfWidth, kHalfWidth, 0.07f);
    cabGlass(c, zcf, zcb, yBelt, yRoof, rake, zcf - 1.2f);
    roofExtras(c, zcf, zcb, yRoof);
    roofTop = yRoof;
  }
  // Cowl between hood and windscreen.
  m.box("trim", {0, yBelt - 0.02f, zcf + 0.02f}, {2.0f, 0.05f, 0.1f}, 0.01f);
  for (float side : {-1.f, 1.f}) {
    m.box("accent", {side * (kHalfWidth + 0.003f), 0.85f, zcf - cabLen * 0.5f}, {0.01f, 0.12f, cabLen - 0.3f});
    m.box("accent", {side * (hoodHw + 0.003f), 0.85f, zh + hoodLen * 0.5f}, {0.01f, 0.12f, hoodLen - 0.25f});
  }
  rearWindows(c, zcb, 1.3f);
  mirrors(c, zcf - 0.25f, 1.45f);
  if (c.d.airCleaners)
    for (float side : {-1.f, 1.f}) {
      m.cylinderY("chrome", {side * 1.02f, 0.75f, zcf + 0.22f}, 0.2f, 0.9f, 8);
      m.cylinderY("trim", {side * 1.02f, 1.23f, zcf + 0.22f}, 0.12f, 0.06f, 8);
    }
  // Steps under the door.
  for (float side : {-1.f, 1.f})
    for (int i = 0; i < 2; ++i)
      m.box(i ? "chrome" : "chassis", {side * 1.05f, c.wheelY + 0.05f + 0.3f * float(i), zcf - 0.45f}, {0.32f, 0.05f, 0.4f}, 0.015f);
  cabBack = zcb;
}

// Frame, tanks, stacks, mudguards, fifth wheel and the lights at the back.
void chassis(Ctx& c, float cabBack, float roofTop) {
  Mesh& m = c.m;
  const auto& ax = c.l.axles;
  float zFrontAxle = ax.front();
  float zRearMost = ax.back();
  float zRearFront = ax[1];
  float railTop = c.l.hitch.y - 0.1f;
  float railEnd = c.l.hitch.z - 0.55f;
  for (float side : {-1.f, 1.f})
    m.box("chassis", {side * 0.42f, railTop - 0.13f, (c.zFront - 0.3f + railEnd) * 0.5f}, {0.16f, 0.26f, c.zFront - 0.3f - railEnd});
  for (float z = c.zFront - 0.5f; z > railEnd; z -= 2.2f) m.box("chassis", {0, railTop - 0.13f, z}, {0.7f, 0.14f, 0.1f});
  // Axles and differential housings.
  for (float z : ax) {
    m.tube("chassis", {-0.95f, c.wheelY, z}, {0.95f, c.wheelY, z}, 0.07f, 6);
    if (z != zFrontAxle) m.sphere("chassis", {0, c.wheelY, z}, 0.2f, 6, 3);
  }
  // Fuel tank (left) and tank plus battery box (right) between the axles.
  float t0 = zFrontAxle - c.r - 0.18f, t1 = zRearFront + c.r + 0.18f;
  float avail = t0 - t1;
  float tankLen = std::min(1.6f, avail - 0.1f);
  float tr = 0.27f, ty = railTop - 0.12f;
  for (float side : {-1.f, 1.f}) {
    float len = side < 0 ? tankLen : std::min(tankLen, avail - 0.6f);
    if (len < 0.5f) len = tankLen;
    float z0 = t0 - 0.05f;
    m.tube("steel", {side * 0.84f, ty, z0}, {side * 0.84f, ty, z0 - len}, tr, 8, 0.05f);
    for (float f : {0.5f})
      m.tube("chassis", {side * 0.84f, ty, z0 - len * f + 0.03f}, {side * 0.84f, ty, z0 - len * f - 0.03f}, tr + 0.012f, 8);
    m.cylinderY("chrome", {side * 0.84f, ty + tr + 0.01f, z0 - len * 0.5f}, 0.06f, 0.04f, 6);
    if (side > 0 && avail - len > 0.55f)
      m.box("trim", {side * 0.85f, ty, z0 - len - 0.3f}, {0.5f, 0.45f, 0.45f}, 0.03f);
  }
  if (c.d.skirts)
    for (float side : {-1.f, 1.f})
      m.box("paint", {side * 1.17f, ty - 0.05f, (t0 + t1) * 0.5f}, {0.05f, 0.55f, avail}, 0.02f);
  // Exhaust stacks behind the cab, with heat shields.
  float yTop = roofTop + (c.d.tallStacks ? 0.6f : 0.3f);
  for (float side : {-1.f, 1.f}) {
    if (c.d.stacks == 1 && side < 0) continue;
    float x = side * 1.02f, z = cabBack - 0.16f;
    m.tube("chrome", {x, c.wheelTop - 0.1f, z}, {x, yTop, z}, 0.085f, 8);
    m.tube("chrome", {x, yTop - 0.05f, z}, {x, yTop + 0.07f, z - 0.05f}, 0.075f, 6);
    m.box("steel", {x + side * 0.06f, 1.0f, z}, {0.04f, 0.9f, 0.2f}, 0.015f);
    m.box("chassis", {x - side * 0.1f, 1.2f, z}, {0.14f, 0.06f, 0.08f});  // bracket to the cab
  }
  // Catwalk plate behind the cab, air tanks under it.
  float catwalkEnd = c.l.hitch.z + 0.7f;
  if (cabBack - 0.3f > catwalkEnd)
    m.box("steel_dark", {0, railTop + 0.02f, (cabBack - 0.3f + catwalkEnd) * 0.5f}, {0.9f, 0.04f, cabBack - 0.3f - catwalkEnd});
  // Fifth wheel: a mount on the rails, the plate with its slot towards the back.
  vec3 h = c.l.hitch;
  m.box("chassis", {0, railTop + 0.02f, h.z}, {1.0f, 0.05f, 0.8f}, 0.01f);
  m.cylinderY("steel_dark", {0, h.y - 0.04f, h.z}, 0.46f, 0.07f, 12, 0.02f);
  m.box("grille", {0, h.y + 0.0f, h.z - 0.3f}, {0.14f, 0.02f, 0.35f});
  m.box("chassis", {0.5f, h.y - 0.06f, h.z}, {0.08f, 0.06f, 0.3f});  // release handle
  // Rear mudguards over every rear axle, tail lights on a bar at the frame's end.
  for (size_t i = 1; i < ax.size(); ++i)
    for (float side : {-1.f, 1.f}) {
      fender(m, "trim", ax[i], c.wheelY, c.r + 0.08f, side * (c.d.duals ? 0.5f : 0.86f), side * 1.3f, 25, 155, 3, 0.04f);
    }
  float guardZ = zRearMost - c.r - 0.12f;
  for (float side : {-1.f, 1.f}) {
    float flap = c.d.duals ? 0.8f : 0.44f;
    m.box("trim", {side * (1.3f - flap * 0.5f), c.wheelY, guardZ}, {flap, 0.55f, 0.03f});  // mud flap
    m.box("white", {side * 1.08f, c.wheelY - 0.05f, guardZ - 0.02f}, {0.3f, 0.08f, 0.01f});
  }
  float zl = railEnd + 0.02f;
  m.box("chassis", {0, railTop - 0.2f, zl}, {2.1f, 0.12f, 0.08f});
  for (float side : {-1.f, 1.f}) {
    m.box("trim", {side * 0.85f, railTop - 0.2f, zl - 0.04f}, {0.34f, 0.16f, 0.04f}, 0.01f);
    m.box("lamp_tail", {side * 0.9f, railTop - 0.2f, zl - 0.065f}, {0.18f, 0.11f, 0.02f});
    m.box("lamp_amber", {side * 0.74f, railTop - 0.2f, zl - 0.065f}, {0.08f, 0.11f, 0.02f});
  }
  // Air and electric lines coiled from the cab back to the coupling.
  m.tube("accent", {-0.2f, railTop + 0.6f, cabBack - 0.05f}, {-0.2f, railTop + 0.05f, h.z + 0.7f}, 0.02f, 4);
  m.tube("trim", {0.2f, railTop + 0.6f, cabBack - 0.05f}, {0.2f, railTop + 0.05f, h.z + 0.7f}, 0.02f, 4);
}

// The cab as the driver sees it, for the in-cab view (the body is hidden there): dashboard
// with gauges, steering wheel, seats, pillars, roof, doors with open window frames and the
// mirrors. Built round the driver's eye, which every truck prefab puts at the CabInterior
// object's (-0.5, 0.4, 0); the windows are left open so the road shows through them.
void cabInterior(Mesh& m) {
  const float eyeX = -0.5f, hw = 1.17f;
  const float floorY = -1.1f, roofY = 0.8f, front = 0.95f, back = -1.0f;
  m.box("interior", {0, floorY - 0.03f, (front + back) * 0.5f}, {2 * hw, 0.06f, front - back});
  m.box("interior", {0, roofY + 0.03f, (front + back) * 0.5f - 0.05f}, {2 * hw, 0.06f, front - back - 0.1f});
  m.box("interior", {0, (floorY + roofY) * 0.5f, back}, {2 * hw, roofY - floorY, 0.06f});
  // Dashboard: a sloping top, the instrument binnacle in front of the driver, a centre stack.
  std::vector<vec2> dash = {{0.45f, -0.75f}, {front, -0.75f}, {front, -0.12f}, {0.7f, -0.05f}, {0.5f, -0.2f}};
  m.prismX("interior", dash, -hw, hw, 0.03f);
  m.box("trim", {eyeX, -0.08f, 0.62f}, {0.55f, 0.16f, 0.22f}, 0.04f);
  for (float dx : {-0.13f, 0.13f}) {
    m.push(mat4(1));
    m.translate({eyeX + dx, -0.07f, 0.505f});
    m.rotate(90, {1, 0, 0});
    m.cylinderY("gauge", {0, 0, 0}, 0.075f, 0.01f, 8);
    m.pop();
    m.box("red", {eyeX + dx + 0.02f, -0.05f, 0.498f}, {0.05f, 0.008f, 0.004f});
  }
  m.box("trim", {0.0f, -0.45f, 0.55f}, {0.35f, 0.55f, 0.2f}, 0.03f);
  m.box("gauge", {0.0f, -0.3f, 0.448f}, {0.22f, 0.12f, 0.01f});
  // Steering wheel on its column, tilted towards the driver.
  m.tube("trim", {eyeX, -0.55f, 0.7f}, {eyeX, -0.2f, 0.42f}, 0.04f, 6);
  m.push(mat4(1));
  m.translate({eyeX, -0.2f, 0.42f});
  m.rotate(-55, {1, 0, 0});
  m.torusY("trim", {0, 0, 0}, 0.21f, 0.022f, 12, 4);
  for (float a : {0.0f, 120.0f, 240.0f}) {
    m.push(mat4(1));
    m.rotate(a, {0, 1, 0});
    m.box("trim", {0.1f, 0, 0}, {0.2f, 0.02f, 0.035f});
    m.pop();
  }
  m.cylinderY("trim", {0, 0, 0}, 0.06f, 0.05f, 6);
  m.pop();
  // Seats.
  for (float x : {eyeX, 0.5f}) {
    m.box("upholstery", {x, -0.62f, -0.2f}, {0.5f, 0.14f, 0.5f}, 0.05f);
    m.box("upholstery", {x, -0.2f, -0.47f}, {0.5f, 0.7f, 0.14f}, 0.05f);
    m.box("upholstery", {x, 0.22f, -0.49f}, {0.28f, 0.18f, 0.1f});
    m.box("trim", {x, -0.85f, -0.2f}, {0.3f, 0.35f, 0.3f});
  }
  // Pillars, header with sun visors, doors up to the window line.
  for (float side : {-1.f, 1.f}) {
    m.tube("interior", {side * (hw - 0.04f), -0.1f, front - 0.05f}, {side * (hw - 0.06f), roofY, front - 0.32f}, 0.05f, 4);
    m.tube("interior", {side * (hw - 0.04f), -0.2f, back + 0.1f}, {side * (hw - 0.04f), roofY, back + 0.1f}, 0.05f, 4);
    m.box("interior", {side * hw, (floorY - 0.15f) * 0.5f, (front + back) * 0.5f}, {0.06f, -0.15f - floorY, front - back});
    m.box("trim", {side * (hw - 0.04f), -0.3f, -0.1f}, {0.04f, 0.06f, 0.3f}, 0.01f);  // door pull
    m.box("upholstery", {side * 0.6f - (side < 0 ? 0.0f : 0.0f), roofY - 0.04f, front - 0.4f}, {0.55f, 0.02f, 0.25f}, 0.01f);
    // Mirrors outside the door windows.
    m.tube("trim", {side * hw, 0.1f, front - 0.25f}, {side * (hw + 0.22f), 0.1f, front - 0.2f}, 0.018f, 4);
    m.box("trim", {side * (hw + 0.26f), 0.05f, front - 0.19f}, {0.09f, 0.5f, 0.2f});
    m.box("glass", {side * (hw + 0.26f), 0.05f, front - 0.295f}, {0.07f, 0.42f, 0.02f});
  }
  m.box("interior", {0, roofY - 0.05f, front - 0.3f}, {2 * hw, 0.1f, 0.12f});
}

}  // namespace

std::vector<std::string> buildTrucks(const std::string& assets) {
  std::vector<std::string> written;
  for (int i = 0; i < 10; ++i) {
    VehicleLayout l = readLayout(assets + "/prefabs/trucks/truck" + std::to_string(i) + ".json");
    const Design& d = kDesigns[i];
    Model model;
    model.materials = palette();
    setMaterial(model.materials, material("accent", d.accent, 0.2f, 0.4f));
    Mesh& m = model.root("Body");
    float zFront = l.colliderCentre.z + l.colliderSize.z * 0.5f;
    float zBack = l.colliderCentre.z - l.colliderSize.z * 0.5f;
    Ctx c{m, l, d, zFront, zBack, l.wheelRadius, l.wheelY(), l.wheelY() + l.wheelRadius, l.ground()};
    float cabBack = 0, roofTop = 0;
    if (d.cab == Cab::Over) cabOver(c, cabBack, roofTop);
    else longNose(c, cabBack, roofTop);
    chassis(c, cabBack, roofTop);
    std::string path = assets + "/models/trucks/truck" + std::to_string(i) + ".glb";
    writeGlb(model, path);
    written.push_back(path);

    Model w;
    w.materials = palette();
    bool heavy = l.axles.size() > 2;
    wheel(w.root("Wheel"), l.wheelRadius, heavy ? 0.42f : 0.38f, heavy ? 10 : 8);
    path = assets + "/models/trucks/truck" + std::to_string(i) + "_wheel.glb";
    writeGlb(w, path);
    written.push_back(path);
    if (d.duals) {
      Model dw;
      dw.materials = palette();
      wheel(dw.root("Wheel"), l.wheelRadius, 0.36f, 10, true);
      path = assets + "/models/trucks/truck" + std::to_string(i) + "_wheel_dual.glb";
      writeGlb(dw, path);
      written.push_back(path);
    }
  }
  Model interior;
  interior.materials = palette();
  cabInterior(interior.root("CabInterior"));
  written.push_back(assets + "/models/trucks/cab_interior.glb");
  writeGlb(interior, written.back());
  return written;
}

void previewTrucks(const std::string& assets, const std::string& dir) {
  for (int i = 0; i < 10; ++i) {
    std::string n = std::to_string(i);
    VehicleLayout l = readLayout(assets + "/prefabs/trucks/truck" + n + ".json");
    std::vector<Instance> scene{{assets + "/models/trucks/truck" + n + ".glb"}};
    for (const vec3& w : l.wheels) {
      bool rear = w.z < l.axles.front() - 0.01f;
      std::string file = kDesigns[i].duals && rear ? "_wheel_dual.glb" : "_wheel.glb";
      scene.push_back({assets + "/models/trucks/truck" + n + file, vec3(w.x, l.wheelY(), w.z), w.x < 0 ? 180.0f : 0.0f});
    }
    renderPreview(scene, dir + "/truck" + n + ".png");
  }
}

}  // namespace modelgen
