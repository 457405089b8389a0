// Scenery for dressing the levels: trees, bushes, rocks, street furniture, yard and site
// buildings, industrial plant, machines and distant hills. Every model stands on the ground
// at its origin (y = 0), its front towards +Z.
#include "gltf_out.h"
#include "models.h"
#include "palette.h"
#include "parts.h"

#include <cmath>

namespace modelgen {

constexpr float kSceneryPi = 3.14159265358979f;

// A storage tank of radius r whose shell is h tall, with a cone roof and a handrail round the
// top, standing on y = 0; with its fittings, a stair winding up the side and pipework.
void storageTankOf(Mesh& m, float r, float h, bool fittings) {
  constexpr int kSides = 16;
  m.cylinderY("concrete", {0, 0.15f, 0}, r + (fittings ? 0.6f : 0.1f), 0.3f, kSides);
  m.lathe("tank_white", {{0, 0.3f}, {r, 0.3f}, {r, h}, {r - 0.2f, h + 0.05f}, {0, h + 0.2f * r}}, kSides);
  for (float y : {h * 0.33f, h * 0.67f}) m.lathe("steel", {{r, y - 0.06f}, {r + 0.06f, y}, {r, y + 0.06f}}, kSides);
  m.lathe("red", {{r + 0.01f, h * 0.83f}, {r + 0.01f, h * 0.91f}}, kSides);
  // Stair: a flight winding up a quarter and a half round, in sloping sections.
  // Far off, half as many steps, each twice as long, wind up the same way.
  int steps = fittings ? (detail() == Detail::Far ? 7 : 14) : 0;
  auto stairAt = [&](float t, float radius, float lift) {
    float a = (20.0f + 150.0f * t) * kSceneryPi / 180.0f;
    return vec3(radius * std::cos(a), 0.5f + (h - 0.6f) * t + lift, radius * std::sin(a));
  };
  for (int i = 0; i < steps; ++i) {
    float t0 = float(i) / float(steps), t1 = float(i + 1) / float(steps);
    float in = r + 0.05f, out = r + 0.85f;
    m.hexa("steel_dark", {stairAt(t0, in, 0), stairAt(t0, out, 0), stairAt(t1, out, 0), stairAt(t1, in, 0),
                          stairAt(t0, in, 0.05f), stairAt(t0, out, 0.05f), stairAt(t1, out, 0.05f), stairAt(t1, in, 0.05f)});
    if (i % 2 == 0) {
      vec3 o = stairAt(t0, r + 0.9f, 0);
      m.tube("steel", o, o + vec3(0, 1.0f, 0), 0.025f, 3);
    }
  }
  // The railing round the roof, in as many sides as the tank has (half of them far off).
  const int rail = detail() == Detail::Far ? kSides / 2 : kSides;
  for (int i = 0; i < rail; ++i) {
    float a0 = 2 * kSceneryPi * float(i) / float(rail), a1 = 2 * kSceneryPi * float(i + 1) / float(rail);
    vec3 p0((r - 0.15f) * std::cos(a0), h + 1.0f, (r - 0.15f) * std::sin(a0)), p1((r - 0.15f) * std::cos(a1), h + 1.0f, (r - 0.15f) * std::sin(a1));
    m.tube("hazard_yellow", p0, p1, 0.04f, 3);
    if (i % (rail / 4) == 0) m.tube("hazard_yellow", p0 - vec3(0, 0.95f, 0), p0, 0.03f, 3);
  }
  if (!fittings) return;
  // Pipework at the base.
  m.tube("steel", {0, 1.0f, r - 0.1f}, {0, 1.0f, r + 2.5f}, 0.3f, 8);
  m.cylinderY("red", {0, 1.0f, r + 1.2f}, 0.42f, 0.3f, 8);
  m.tube("steel", {0, 1.0f, r + 2.4f}, {0, 0.0f, r + 2.4f}, 0.3f, 8);
}


namespace {

constexpr float kPi = 3.14159265358979f;

void pine(Mesh& m) {
  m.frustumY("bark", {0, 0, 0}, 0.28f, 0.18f, 0, 2.0f, 7);
  const float tiers[3][3] = {{1.4f, 4.2f, 2.3f}, {3.0f, 5.6f, 1.8f}, {4.5f, 7.6f, 1.25f}};  // base y, tip y, radius
  for (int i = 0; i < 3; ++i) {
    m.push(mat4(1));
    m.rotate(20.0f * float(i), {0, 1, 0});
    m.lathe(i % 2 ? "leaf" : "leaf_dark", {{0, tiers[i][0]}, {tiers[i][2], tiers[i][0] + 0.25f}, {0, tiers[i][1]}}, 8);
    m.pop();
  }
}

// The pine under snow: each tier white where it shows below the next one, the top tier
// white to its tip.
void pineSnow(Mesh& m) {
  pine(m);
  const float tiers[3][3] = {{1.4f, 4.2f, 2.3f}, {3.0f, 5.6f, 1.8f}, {4.5f, 7.6f, 1.25f}};
  for (int i = 0; i < 3; ++i) {
    float y0 = tiers[i][0] + 0.25f, y1 = tiers[i][1], r = tiers[i][2];
    auto radiusAt = [&](float y) { return r * (1 - (y - y0) / (y1 - y0)); };
    float ya = y0 + (y1 - y0) * 0.2f;
    float yb = i < 2 ? std::min(y1, tiers[i + 1][0] + 0.35f) : y1;
    m.push(mat4(1));
    m.rotate(20.0f * float(i), {0, 1, 0});
    m.lathe("white", {{0, ya}, {radiusAt(ya) + 0.05f, ya}, {radiusAt(yb) + 0.05f, yb}, {0, yb + (i < 2 ? 0.0f : 0.05f)}}, 8);
    m.pop();
  }
}

void broadleaf(Mesh& m) {
  m.frustumY("bark", {0, 0, 0}, 0.3f, 0.2f, 0, 3.0f, 7);
  m.tube("bark", {0, 2.2f, 0}, {0.9f, 3.3f, 0.3f}, 0.12f, 6);
  m.tube("bark", {0, 2.5f, 0}, {-0.7f, 3.5f, -0.4f}, 0.11f, 6);
  blob(m, "leaf", {0, 4.4f, 0}, {4.2f, 3.4f, 4.0f}, 3, 10, 7, 0.3f, false);
  blob(m, "leaf_dark", {1.2f, 3.7f, 0.4f}, {2.4f, 2.0f, 2.4f}, 4, 8, 5, 0.3f, false);
  blob(m, "leaf", {-1.1f, 3.9f, -0.6f}, {2.6f, 2.2f, 2.4f}, 5, 8, 5, 0.3f, false);
}

void bush(Mesh& m) {
  blob(m, "leaf", {0, 0.48f, 0}, {1.6f, 1.2f, 1.5f}, 11, 8, 5);
  blob(m, "leaf_dark", {0.7f, 0.32f, 0.3f}, {1.0f, 0.85f, 1.0f}, 12, 7, 4);
  blob(m, "leaf", {-0.6f, 0.33f, -0.2f}, {1.1f, 0.9f, 1.0f}, 13, 7, 4);
}

void rocks(Mesh& m) {
  blob(m, "rock", {0, 0.6f, 0}, {2.0f, 1.4f, 1.7f}, 21);
  blob(m, "rock", {1.4f, 0.35f, 0.6f}, {1.1f, 0.8f, 1.0f}, 22, 7, 5);
  blob(m, "rock", {-1.2f, 0.3f, 0.7f}, {0.9f, 0.7f, 0.8f}, 23, 7, 5);
  blob(m, "rock", {0.3f, 0.2f, -1.2f}, {0.6f, 0.45f, 0.6f}, 24, 6, 4);
}

void lampPost(Mesh& m) {
  m.box("concrete", {0, 0.15f, 0}, {0.5f, 0.3f, 0.5f}, 0.04f);
  m.frustumY("steel", {0, 0, 0}, 0.12f, 0.07f, 0.3f, 8.0f, 8);
  // Arm out over the road (+Z) and the lamp head glowing underneath.
  m.tube("steel", {0, 7.8f, 0}, {0, 8.2f, 1.6f}, 0.05f, 6);
  m.box("steel_dark", {0, 8.2f, 1.9f}, {0.35f, 0.14f, 0.8f}, 0.05f);
  m.box("lamp_head", {0, 8.12f, 1.95f}, {0.26f, 0.02f, 0.6f}, 0.005f);
  m.box("steel_dark", {0, 1.2f, 0.08f}, {0.12f, 0.3f, 0.05f}, 0.01f);  // service hatch
}

// A direction sign: a blue panel with a white arrow pointing right, on two posts, facing +Z.
void roadSign(Mesh& m) {
  for (float x : {-0.9f, 0.9f}) m.tube("steel", {x, 0, -0.06f}, {x, 3.3f, -0.06f}, 0.05f, 8);
  m.box("door", {0, 2.6f, 0}, {2.6f, 1.3f, 0.06f}, 0.04f);
  m.box("white", {0, 2.6f, 0.032f}, {2.45f, 1.15f, 0.005f});
  m.box("door", {0, 2.6f, 0.036f}, {2.35f, 1.05f, 0.005f});
  // Arrow: shaft and head.
  m.box("white", {-0.15f, 2.6f, 0.042f}, {1.2f, 0.22f, 0.005f});
  m.hexa("white", {vec3(0.45f, 2.2f, 0.04f), vec3(0.45f, 3.0f, 0.04f), vec3(0.95f, 2.6f, 0.04f), vec3(0.95f, 2.6f, 0.04f),
                   vec3(0.45f, 2.2f, 0.046f), vec3(0.45f, 3.0f, 0.046f), vec3(0.95f, 2.6f, 0.046f), vec3(0.95f, 2.6f, 0.046f)});
  m.box("steel_dark", {0, 2.6f, -0.04f}, {2.5f, 1.2f, 0.02f});
}

// A route sign: a blue board with a white arrow pointing straight ahead (up) on two posts,
// 1.6 x 2 m at 2.3 m, facing +Z; it tells a driver the way goes on along the road.
void routeSign(Mesh& m) {
  for (float x : {-0.6f, 0.6f}) m.tube("steel", {x, 0, -0.06f}, {x, 3.2f, -0.06f}, 0.05f, 8);
  const float y = 2.3f;
  m.box("door", {0, y, 0}, {1.6f, 2.0f, 0.06f}, 0.04f);
  m.box("white", {0, y, 0.032f}, {1.48f, 1.88f, 0.005f});
  m.box("door", {0, y, 0.036f}, {1.38f, 1.78f, 0.005f});
  // The arrow: a shaft and a head pointing up.
  m.box("white", {0, y - 0.25f, 0.042f}, {0.26f, 0.95f, 0.005f});
  m.hexa("white", {vec3(-0.5f, y + 0.2f, 0.04f), vec3(0.5f, y + 0.2f, 0.04f), vec3(0, y + 0.75f, 0.04f), vec3(0, y + 0.75f, 0.04f),
                   vec3(-0.5f, y + 0.2f, 0.046f), vec3(0.5f, y + 0.2f, 0.046f), vec3(0, y + 0.75f, 0.046f), vec3(0, y + 0.75f, 0.046f)});
  m.box("steel_dark", {0, y, -0.04f}, {1.5f, 1.9f, 0.02f});
}

// A curve warning: a row of three red chevrons pointing right (+X) on a post, facing +Z.
void curveSign(Mesh& m) {
  m.tube("steel", {0, 0, -0.05f}, {0, 2.0f, -0.05f}, 0.05f, 8);
  m.box("white", {0, 1.7f, 0}, {1.5f, 0.55f, 0.05f}, 0.03f);
  for (int i = -1; i <= 1; ++i) {
    float x = float(i) * 0.42f;
    for (float s : {-1.f, 1.f})
      m.hexa("red", {vec3(x - 0.12f, 1.7f + s * 0.2f, 0.026f), vec3(x + 0.02f, 1.7f + s * 0.2f, 0.026f), vec3(x + 0.16f, 1.7f, 0.026f), vec3(x + 0.02f, 1.7f, 0.026f),
                     vec3(x - 0.12f, 1.7f + s * 0.2f, 0.032f), vec3(x + 0.02f, 1.7f + s * 0.2f, 0.032f), vec3(x + 0.16f, 1.7f, 0.032f), vec3(x + 0.02f, 1.7f, 0.032f)});
  }
  m.box("reflective", {0, 1.7f, -0.03f}, {1.45f, 0.5f, 0.01f});
}

// A 4 m length of kerb along Z, its road face on +X, striped red and white for the worlds'
// road edges; origin on the ground at its middle, 0.15 m high and 0.3 m deep.
void kerb(Mesh& m) {
  for (int i = 0; i < 4; ++i)
    m.box(i % 2 ? "red" : "white", {0, 0.075f, -1.5f + float(i)}, {0.3f, 0.15f, 0.98f}, 0.03f);
}

// A 3 m mesh fence panel along X on two feet, 2 m tall; repeat it every 3 m.
void fence(Mesh& m) {
  for (float x : {-1.5f, 1.5f}) {
    m.box("concrete", {x, 0.08f, 0}, {0.25f, 0.16f, 0.6f});
    m.tube("steel", {x, 0.1f, 0}, {x, 2.05f, 0}, 0.035f, 4);
  }
  for (float y : {0.2f, 1.95f}) m.tube("steel", {-1.5f, y, 0}, {1.5f, y, 0}, 0.025f, 4);
  // The mesh: flat wires, one strip facing each way.
  auto wire = [&](vec3 c, vec3 half) {
    for (float side : {-1.f, 1.f}) {
      vec3 z(0, 0, side * 0.001f), u = half.x > half.y ? vec3(half.x, 0, 0) : vec3(0, half.y, 0);
      vec3 v = half.x > half.y ? vec3(0, 0.006f, 0) : vec3(0.006f, 0, 0);
      m.poly("steel_dark", {c + z - u - v, c + z + u - v, c + z + u + v, c + z - u + v}, {0, 0, side});
    }
  };
  for (int i = 1; i < 15; ++i) wire({-1.5f + 3.0f * float(i) / 15.0f, 1.07f, 0}, {0, 0.875f, 0});
  for (int i = 1; i < 9; ++i) wire({0, 0.2f + 1.75f * float(i) / 9.0f, 0}, {1.49f, 0, 0});
  m.dropGroundFaces(0);
  m.box("orange", {0, 1.4f, 0.02f}, {0.6f, 0.3f, 0.01f});  // a site notice
}

// A warehouse 30 x 9 x 20 m with four loading bays on its front (+Z).
void warehouse(Mesh& m) {
  const float hx = 15.0f, h = 8.0f, hz = 10.0f;
  m.box("concrete", {0, 0.6f, 0}, {2 * hx + 0.4f, 1.2f, 2 * hz + 0.4f});  // plinth at dock height
  m.box("wall_panel", {0, 1.2f + (h - 1.2f) * 0.5f, 0}, {2 * hx, h - 1.2f, 2 * hz});
  // The panels' ribs: too shallow to show far off.
  for (float side : {-1.f, 1.f}) {
    if (detail() == Detail::Far) break;
    for (float z = -hz + 1.25f; z < hz; z += 2.5f)
      m.box("wall_panel", {side * (hx + 0.03f), 1.2f + (h - 1.2f) * 0.5f, z}, {0.06f, h - 1.3f, 0.2f});
    for (float x = -hx + 1.25f; x < hx; x += 2.5f)
      if (side < 0) m.box("wall_panel", {x, 1.2f + (h - 1.2f) * 0.5f, -hz - 0.03f}, {0.2f, h - 1.3f, 0.06f});
  }
  // Pitched roof with its ridge along the building, gables filled, skylights on both slopes.
  const float rise = 1.25f, eave = hz + 0.4f;
  std::vector<vec2> roof = {{-eave, h}, {eave, h}, {eave, h + 0.15f}, {0, h + 0.15f + rise}, {-eave, h + 0.15f}};
  m.prismX("roof_metal", roof, -hx - 0.4f, hx + 0.4f, 0.05f);
  m.prismX("wall_panel", {{-hz, h - 0.01f}, {hz, h - 0.01f}, {0, h + rise}}, -hx, hx);
  for (float x = -hx + 4; x < hx - 3; x += 6)
    for (float z : {-5.0f, 5.0f}) m.box("glass", {x, h + 0.15f + rise * (1 - std::fabs(z) / eave) + 0.02f, z}, {2.0f, 0.24f, 1.6f});
  m.box("accent", {0, h - 0.6f, hz + 0.04f}, {2 * hx, 0.6f, 0.05f});
  // Loading bays: roller doors, dock bumpers, a lamp over each, a canopy. Far off a bay is its
  // door, the beam over it and its lamp: the fittings at the dock are a few pixels there.
  const bool full = detail() == Detail::Full;
  for (int i = 0; i < 4; ++i) {
    float x = -10.5f + 7.0f * float(i);
    m.box("door", {x, 1.2f + 1.9f, hz + 0.03f}, {3.2f, 3.8f, 0.06f});
    for (int s = 0; s < 4; ++s) m.box("steel", {x, 1.5f + 0.9f * float(s), hz + 0.065f}, {3.2f, 0.04f, 0.02f});
    m.box("steel_dark", {x, 1.2f + 3.95f, hz + 0.08f}, {3.5f, 0.3f, 0.16f});
    if (full) {
      for (float side : {-1.f, 1.f}) m.box("trim", {x + side * 1.8f, 0.9f, hz + 0.35f}, {0.25f, 0.45f, 0.3f});
      m.box("steel_dark", {x, 1.18f, hz + 0.5f}, {2.4f, 0.06f, 0.8f});  // dock leveller lip
      m.box("trim", {x, 5.8f, hz + 0.3f}, {0.4f, 0.2f, 0.5f});
    }
    m.box("lamp_head", {x, 5.69f, hz + 0.35f}, {0.3f, 0.02f, 0.35f});
    if (full)
      for (float side : {-1.f, 1.f}) m.box("hazard_yellow", {x + side * 1.75f, 0.6f, hz + 0.21f}, {0.2f, 1.2f, 0.02f});
  }
  m.box("steel_dark", {0, 6.6f, hz + 1.5f}, {2 * hx, 0.15f, 3.0f});  // canopy
  // A personnel door with steps on the side (far off, the door alone).
  m.box("door", {hx + 0.04f, 2.3f, 6.0f}, {0.05f, 2.2f, 1.0f});
  if (full)
    for (int s = 0; s < 4; ++s)
      m.box("concrete", {hx + 0.4f + 0.3f * float(3 - s), 0.15f + 0.3f * float(s), 6.0f}, {0.3f, 0.3f, 1.4f});
}

// A site cabin 6 x 2.6 x 2.5 m on blocks, windows along its front (+Z), a door and steps.
void siteCabin(Mesh& m) {
  const float hx = 3.0f, hz = 1.25f, y0 = 0.25f, h = 2.6f;
  for (float x : {-2.5f, 2.5f})
    for (float z : {-0.9f, 0.9f}) m.box("concrete", {x, y0 * 0.5f, z}, {0.4f, y0, 0.4f});
  m.box("white", {0, y0 + h * 0.5f, 0}, {2 * hx, h, 2 * hz}, 0.06f);
  m.box("steel_dark", {0, y0 + 0.08f, 0}, {2 * hx + 0.06f, 0.16f, 2 * hz + 0.06f}, 0.02f);
  m.box("steel_dark", {0, y0 + h - 0.08f, 0}, {2 * hx + 0.06f, 0.16f, 2 * hz + 0.06f}, 0.02f);
  for (float sx : {-1.f, 1.f})
    for (float sz : {-1.f, 1.f}) m.box("steel_dark", {sx * hx, y0 + h * 0.5f, sz * hz}, {0.1f, h, 0.1f});
  for (float x : {-1.8f, 0.2f}) {
    m.box("trim", {x, y0 + 1.6f, hz + 0.01f}, {1.3f, 0.95f, 0.03f}, 0.01f);
    m.box("glass", {x, y0 + 1.6f, hz + 0.025f}, {1.2f, 0.85f, 0.02f});
    for (int i = 0; i < 4; ++i) m.box("steel", {x, y0 + 1.25f + 0.22f * float(i), hz + 0.05f}, {1.2f, 0.03f, 0.02f});  // grille
  }
  m.box("door", {2.0f, y0 + 1.05f, hz + 0.02f}, {0.9f, 2.0f, 0.04f}, 0.01f);
  m.box("chrome", {1.7f, y0 + 1.0f, hz + 0.05f}, {0.12f, 0.03f, 0.03f});
  for (int s = 0; s < 2; ++s) m.box("steel", {2.0f, 0.1f + 0.15f * float(s), hz + 0.55f - 0.25f * float(s)}, {1.1f, 0.05f, 0.3f});
  m.box("accent", {0, y0 + h - 0.35f, hz + 0.01f}, {2 * hx - 0.3f, 0.2f, 0.02f});
  m.box("lamp_amber", {2.0f, y0 + 2.3f, hz + 0.06f}, {0.2f, 0.1f, 0.08f}, 0.02f);
}

void storageTank(Mesh& m) { storageTankOf(m, 6.0f, 10.0f, true); }

// A 12 m pipeline length along Z on two supports, flanges at its ends; repeat every 12 m.
void pipeline(Mesh& m) {
  const float y = 1.4f, r = 0.45f;
  m.tube("steel", {0, y, -6.0f}, {0, y, 6.0f}, r, 10);
  for (float z : {-5.9f, 5.9f}) m.tube("steel_dark", {0, y, z - 0.1f}, {0, y, z + 0.1f}, r + 0.08f, 10);
  for (float z : {-3.0f, 3.0f}) {
    m.box("concrete", {0, 0.2f, z}, {1.6f, 0.4f, 0.6f});
    for (float x : {-0.6f, 0.6f}) m.box("steel_dark", {x, (0.4f + y - r) * 0.5f, z}, {0.15f, y - r - 0.4f, 0.15f});
    m.box("steel_dark", {0, y - r - 0.06f, z}, {1.4f, 0.12f, 0.2f});
  }
  m.dropGroundFaces(0);
  m.box("hazard_yellow", {0, y + r + 0.01f, 0}, {0.3f, 0.02f, 1.2f});
}

// A tower crane: a lattice mast 30 m up, the cab, a 28 m jib towards +Z with its trolley and
// hook, a counter-jib with concrete weights.
void crane(Mesh& m) {
  const float mast = 30.0f, w = 1.8f, sec = 3.0f;
  m.box("concrete", {0, 0.4f, 0}, {5.0f, 0.8f, 5.0f}, 0.06f);
  auto lattice = [&](vec3 base, vec3 along, vec3 u, vec3 v, float length, float width, float step) {
    vec3 corners[4] = {base, base + u * width, base + u * width + v * width, base + v * width};
    for (auto& c : corners) m.tube("hazard_yellow", c, c + along * length, 0.07f, 4);
    for (float s = 0; s < length - 0.01f; s += step)
      for (int k = 0; k < 4; ++k) {
        vec3 a = corners[k] + along * s, b = corners[(k + 1) % 4] + along * s;
        m.tube("hazard_yellow", a, b, 0.045f, 3);
        // Far off the rungs alone draw the lattice: the diagonals between them blur into it.
        if (detail() == Detail::Full) m.tube("hazard_yellow", a, b + along * step, 0.04f, 3);
      }
  };
  lattice({-w / 2, 0.8f, -w / 2}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, mast, w, sec);
  float top = mast + 0.8f;
  m.cylinderY("steel_dark", {0, top + 0.3f, 0}, 1.3f, 0.6f, 10);  // slewing ring
  // Cab beside the mast head.
  m.box("hazard_yellow", {1.6f, top + 1.3f, 1.0f}, {1.4f, 1.8f, 1.8f}, 0.08f);
  m.box("glass", {1.6f, top + 1.5f, 1.91f}, {1.2f, 1.0f, 0.03f});
  m.box("glass", {2.31f, top + 1.5f, 1.0f}, {0.03f, 1.0f, 1.4f});
  // Jib and counter-jib as triangular trusses.
  float jy = top + 0.6f;
  for (float x : {-0.6f, 0.6f}) m.tube("hazard_yellow", {x, jy, -9.0f}, {x, jy, 28.0f}, 0.07f, 4);
  m.tube("hazard_yellow", {0, jy + 1.4f, -9.0f}, {0, jy + 1.4f, 28.0f}, 0.07f, 4);
  for (float z = -9.0f; z < 28.0f; z += 3.0f) {
    if (detail() == Detail::Full)
      for (float x : {-0.6f, 0.6f}) m.tube("hazard_yellow", {x, jy, z}, {0, jy + 1.4f, z + 1.5f}, 0.04f, 3);
    m.tube("hazard_yellow", {-0.6f, jy, z}, {0.6f, jy, z}, 0.04f, 3);
  }
  // Apex and its ties to the jib ends.
  m.tube("hazard_yellow", {0, jy, 0}, {0, jy + 6.0f, 0}, 0.15f, 6);
  m.tube("steel", {0, jy + 6.0f, 0}, {0, jy + 1.4f, 20.0f}, 0.03f, 4);
  m.tube("steel", {0, jy + 6.0f, 0}, {0, jy + 1.4f, -8.5f}, 0.03f, 4);
  for (int i = 0; i < 3; ++i) m.box("concrete", {0, jy - 0.8f, -8.0f + 1.1f * float(i)}, {2.0f, 1.6f, 1.0f}, 0.05f);
  m.box("steel_dark", {0, jy + 0.3f, -5.5f}, {1.6f, 0.6f, 1.4f}, 0.04f);  // hoist winch
  // Trolley, cable and hook block.
  m.box("steel_dark", {0, jy - 0.25f, 18.0f}, {1.5f, 0.3f, 1.0f}, 0.03f);
  // Far off the cables are under a pixel: the hook goes with them, rather than hang in the air.
  if (detail() == Detail::Full) {
    for (float x : {-0.2f, 0.2f}) m.tube("steel", {x, jy - 0.4f, 18.0f}, {x, 12.0f, 18.0f}, 0.015f, 3);
    m.box("hazard_yellow", {0, 11.6f, 18.0f}, {0.6f, 0.8f, 0.4f}, 0.06f);
    m.torusY("steel", {0, 11.0f, 18.0f}, 0.2f, 0.06f, 8, 4);
  }
  m.sphere("lamp_tail", {0, jy + 6.2f, 0}, 0.15f, 6, 4);  // aircraft warning light
  m.sphere("lamp_tail", {0, jy + 1.6f, 28.0f}, 0.12f, 6, 4);
}

// A counterbalance forklift, forks to the front (+Z).
void forklift(Mesh& m) {
  const float r = 0.33f;
  auto wheelAt = [&](vec3 c, float rr, float w) {
    m.push(mat4(1));
    m.translate(c);
    m.rotate(c.x < 0 ? 180.0f : 0.0f, {0, 1, 0});
    wheel(m, rr, w, 4, false, 8);
    m.pop();
  };
  wheelAt({-0.5f, r, 0.55f}, r, 0.25f);
  wheelAt({0.5f, r, 0.55f}, r, 0.25f);
  wheelAt({-0.5f, 0.26f, -0.75f}, 0.26f, 0.2f);
  wheelAt({0.5f, 0.26f, -0.75f}, 0.26f, 0.2f);
  m.box("orange", {0, 0.62f, -0.05f}, {1.1f, 0.55f, 1.9f}, 0.06f);
  std::vector<vec2> weight = {{-1.25f, 0.35f}, {-0.6f, 0.35f}, {-0.6f, 1.35f}, {-1.05f, 1.3f}, {-1.25f, 1.0f}};
  m.prismX("chassis", weight, -0.58f, 0.58f, 0.06f);
  m.box("trim", {0, 0.95f, 0.15f}, {0.9f, 0.1f, 1.0f}, 0.02f);  // floor plate
  m.box("trim", {0, 1.2f, -0.35f}, {0.5f, 0.5f, 0.45f}, 0.08f);  // seat
  m.box("trim", {0, 1.55f, -0.55f}, {0.5f, 0.45f, 0.12f}, 0.05f);
  m.tube("trim", {0, 1.0f, 0.45f}, {0, 1.45f, 0.3f}, 0.04f, 4);
  m.torusY("trim", {0, 1.47f, 0.28f}, 0.16f, 0.025f, 8, 3);
  // Overhead guard.
  for (float x : {-0.5f, 0.5f}) {
    m.tube("chassis", {x, 0.9f, 0.5f}, {x, 2.15f, 0.35f}, 0.04f, 4);
    m.tube("chassis", {x, 0.9f, -0.8f}, {x, 2.15f, -0.7f}, 0.04f, 4);
  }
  m.box("chassis", {0, 2.17f, -0.17f}, {1.05f, 0.06f, 1.15f}, 0.02f);
  for (int i = -2; i <= 2; ++i) m.box("chassis", {i * 0.2f, 2.2f, -0.17f}, {0.04f, 0.03f, 1.1f});
  m.sphere("lamp_amber", {0, 2.28f, -0.6f}, 0.08f, 8, 4);
  // Mast, carriage and forks.
  for (float x : {-0.38f, 0.38f}) m.box("steel_dark", {x, 1.25f, 1.0f}, {0.1f, 2.3f, 0.14f}, 0.02f);
  m.box("steel_dark", {0, 2.35f, 1.0f}, {0.86f, 0.1f, 0.14f});
  m.box("steel_dark", {0, 0.5f, 1.1f}, {0.9f, 0.5f, 0.06f}, 0.01f);
  for (float x : {-0.25f, 0.25f}) {
    m.box("steel", {x, 0.5f, 1.14f}, {0.1f, 0.5f, 0.04f});
    m.box("steel", {x, 0.28f, 1.7f}, {0.1f, 0.05f, 1.15f}, 0.01f);
  }
  for (float x : {-0.4f, 0.4f}) m.box("lamp_head", {x, 2.0f, 1.08f}, {0.12f, 0.08f, 0.03f}, 0.01f);
}

// The garage's turntable: a 9 m disc with a chrome rim, glowing edge lights and a ramp,
// 0.2 m high.
void turntable(Mesh& m) {
  // Seen close up in the garage: the disc keeps its 32 sides.
  m.cylinderY("concrete", {0, 0.05f, 0}, 4.9f, 0.1f, 32);
  m.cylinderY("steel_dark", {0, 0.15f, 0}, 4.5f, 0.1f, 32);
  m.torusY("chrome", {0, 0.18f, 0}, 4.5f, 0.05f, 32, 4);
  m.dropGroundFaces(0);
  for (int i = 0; i < 16; ++i) {
    float a = 2 * kPi * float(i) / 16.0f;
    m.box("lamp_head", {4.72f * std::cos(a), 0.1f, 4.72f * std::sin(a)}, {0.12f, 0.03f, 0.12f}, 0.01f);
  }
  for (int i = 0; i < 12; ++i) {
    float a = 180.0f * float(i) / 12.0f;
    m.push(mat4(1));
    m.rotate(a, {0, 1, 0});
    m.box("steel", {0, 0.205f, 0}, {8.6f, 0.01f, 0.04f});  // tread lines across the disc
    m.pop();
  }
}

// One peak: rings of jittered points rising from a base of radius `base` to the summit at
// `height`, faces above two thirds of the height under snow. Its foot reaches below y = 0.
void peak(Mesh& m, vec3 c, float base, float height, int seed) {
  const int seg = 12, rings = 6;
  auto rnd = [&](int i, int j, int k) {
    unsigned h = unsigned(i) * 73856093u ^ unsigned(j) * 19349663u ^ unsigned(seed * 7 + k) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h % 1000) / 1000.0f;
  };
  auto P = [&](int i, int j) {
    if (j == rings) return c + vec3(0, height, 0);
    float t = float(j) / float(rings);
    float a = 2 * kPi * (float(i % seg) + 0.4f * rnd(i % seg, j, 0)) / float(seg);
    float r = base * (1 - t) * (0.75f + 0.5f * rnd(i % seg, j, 1));
    float y = height * (1 - std::pow(1 - t, 1.4f)) * (0.9f + 0.2f * rnd(i % seg, j, 2)) - (j == 0 ? height * 0.1f : 0.0f);
    return c + vec3(r * std::cos(a), y, r * std::sin(a));
  };
  // The lighter version climbs by every other ring of the same points: the same peak, coarser.
  const int step = detail() == Detail::Far ? 2 : 1;
  for (int j = 0; j < rings; j += step)
    for (int i = 0; i < seg; ++i) {
      vec3 p0 = P(i, j), p1 = P(i + 1, j), p2 = P(i + 1, j + step), p3 = P(i, j + step);
      for (auto tri : {std::array<vec3, 3>{p0, p1, p2}, std::array<vec3, 3>{p0, p2, p3}}) {
        vec3 mid = (tri[0] + tri[1] + tri[2]) / 3.0f;
        const char* mat = mid.y - c.y > height * 0.62f ? "white" : "rock";
        m.tri(mat, tri[0], tri[1], tri[2], mid - vec3(c.x, c.y + height * 0.3f, c.z));
      }
    }
}

// Mountains for the horizon: a snow-capped massif of three peaks, about 200 m across and 75 m
// high.
void mountain(Mesh& m) {
  peak(m, {0, 0, 0}, 80.0f, 75.0f, 1);
  peak(m, {-60, 0, 15}, 55.0f, 52.0f, 2);
  peak(m, {55, 0, -10}, 60.0f, 58.0f, 3);
}

// Distant hills: a long low ridge of facets, 120 x 30 x 60 m, for the horizon.
void hills(Mesh& m) {
  blob(m, "grass", {0, 0, 0}, {120.0f, 60.0f, 60.0f}, 31, 16, 8, 0.35f, false);
  blob(m, "grass", {-35.0f, 0, 10.0f}, {60.0f, 40.0f, 40.0f}, 32, 12, 6, 0.35f, false);
  blob(m, "rock", {30.0f, 0, -5.0f}, {50.0f, 48.0f, 40.0f}, 33, 12, 6, 0.4f, false);
}


// The snowy sky's variants: the same shapes with snow lying on what faces up.
void broadleafSnow(Mesh& m) {
  broadleaf(m);
  m.snowOver("white", 0.35f, {"leaf", "leaf_dark"});
}
void bushSnow(Mesh& m) {
  bush(m);
  m.snowOver("white", 0.3f, {"leaf", "leaf_dark"});
}
void rocksSnow(Mesh& m) {
  rocks(m);
  m.snowOver("white", 0.45f, {"rock"});
}
void hillsSnow(Mesh& m) {
  hills(m);
  m.snowOver("white", 0.25f, {"grass", "rock"});
}

}  // namespace

std::vector<std::string> buildScenery(const std::string& assets) {
  std::vector<std::string> out;
  auto one = [&](const std::string& name, void (*build)(Mesh&)) {
    Model model;
    model.materials = palette();
    build(model.root(name));
    out.push_back(assets + "/models/scenery/" + name + ".glb");
    writeGlb(model, out.back());
  };
  one("tree_pine", pine);
  one("tree_pine_snow", pineSnow);
  one("tree_broadleaf_snow", broadleafSnow);
  one("bush_snow", bushSnow);
  one("rocks_snow", rocksSnow);
  one("hills_snow", hillsSnow);
  one("tree_broadleaf", broadleaf);
  one("bush", bush);
  one("rocks", rocks);
  one("lamp_post", lampPost);
  one("road_sign", roadSign);
  one("fence", fence);
  one("warehouse", warehouse);
  one("site_cabin", siteCabin);
  one("storage_tank", storageTank);
  one("pipeline", pipeline);
  one("crane", crane);
  one("forklift", forklift);
  one("turntable", turntable);
  one("hills", hills);
  one("mountain", mountain);
  one("curve_sign", curveSign);
  one("route_sign", routeSign);
  one("kerb", kerb);
  return out;
}

}  // namespace modelgen
