// The driver: a site worker in overalls, hi-vis vest and helmet, one node per limb so the
// game can swing them (walking, running, jumping, crouching, in cover). Every node's origin is
// its joint; the figure stands 1.8 m tall with its feet at y = 0, arms hanging, facing +Z.
#include "gltf_out.h"
#include "models.h"
#include "palette.h"

namespace modelgen {

namespace {

constexpr float kHip = 0.95f;       // hip joint height (the prefab's Hips)
constexpr float kWaist = 0.06f;     // torso pivot above the hips
constexpr float kShoulderY = 0.45f; // above the waist
constexpr float kNeckY = 0.5f;      // above the waist
constexpr float kUpperArm = 0.3f, kLowerArm = 0.27f;
constexpr float kUpperLeg = 0.45f;

void torso(Mesh& m) {
  m.box("overalls", {0, 0.22f, 0}, {0.38f, 0.46f, 0.22f}, 0.05f);
  // Vest over the chest with two reflective bands and a zip.
  m.box("hivis", {0, 0.25f, 0}, {0.4f, 0.36f, 0.24f}, 0.05f);
  for (float y : {0.17f, 0.31f}) m.box("reflective", {0, y, 0}, {0.41f, 0.04f, 0.245f}, 0.01f);
  m.box("trim", {0, 0.25f, 0.123f}, {0.015f, 0.34f, 0.005f});
  // Shoulders rounded off, a collar and the neck.
  for (float side : {-1.f, 1.f}) m.sphere("overalls", {side * 0.19f, kShoulderY - 0.02f, 0}, 0.075f, 6, 4);
  m.box("overalls", {0, kNeckY - 0.05f, 0}, {0.2f, 0.05f, 0.16f}, 0.02f);
  m.cylinderY("skin", {0, kNeckY - 0.01f, 0}, 0.055f, 0.08f, 6);
}

void head(Mesh& m) {
  m.box("skin", {0, 0.13f, 0.005f}, {0.19f, 0.22f, 0.21f}, 0.05f);
  m.box("skin", {0, 0.12f, 0.11f}, {0.035f, 0.05f, 0.03f}, 0.01f);  // nose
  for (float side : {-1.f, 1.f}) {
    m.box("hazard_black", {side * 0.045f, 0.16f, 0.106f}, {0.03f, 0.025f, 0.01f});
    m.box("skin", {side * 0.1f, 0.13f, 0}, {0.025f, 0.06f, 0.04f}, 0.01f);  // ears
  }
  m.box("hair", {0, 0.065f, 0.1f}, {0.1f, 0.02f, 0.015f});  // a moustache
  // Helmet: a dome, its brim and a ridge.
  std::vector<vec2> dome;
  for (int i = 0; i <= 5; ++i) {
    float a = 1.5707963f * float(i) / 5.0f;
    dome.push_back({0.125f * std::cos(a), 0.2f + 0.11f * std::sin(a)});
  }
  std::vector<vec2> prof = {{0, 0.2f}};
  for (auto it = dome.begin(); it != dome.end(); ++it) prof.push_back(*it);
  m.lathe("hazard_yellow", prof, 10);
  m.push(mat4(1));
  m.translate({0, 0.2f, 0.02f});
  m.scale({1, 1, 1.15f});
  m.cylinderY("hazard_yellow", {0, 0, 0}, 0.15f, 0.02f, 10);
  m.pop();
  m.box("hazard_yellow", {0, 0.3f, 0}, {0.03f, 0.03f, 0.22f}, 0.01f);
}

void upperArm(Mesh& m) {
  m.box("overalls", {0, -kUpperArm * 0.5f + 0.02f, 0}, {0.11f, kUpperArm + 0.04f, 0.12f}, 0.035f);
}

void lowerArm(Mesh& m) {
  m.box("overalls", {0, -0.1f, 0}, {0.1f, 0.2f, 0.11f}, 0.03f);
  m.box("trim", {0, -kLowerArm + 0.06f, 0}, {0.09f, 0.12f, 0.1f}, 0.03f);  // gloves
  m.box("trim", {0, -kLowerArm + 0.02f, 0.015f}, {0.08f, 0.06f, 0.07f}, 0.025f);
}

void upperLeg(Mesh& m) {
  m.box("overalls", {0, -kUpperLeg * 0.5f + 0.03f, 0}, {0.15f, kUpperLeg + 0.06f, 0.16f}, 0.04f);
  m.box("overalls", {0.0f, -0.22f, 0.08f}, {0.1f, 0.12f, 0.02f}, 0.01f);  // a leg pocket
}

void lowerLeg(Mesh& m) {
  float knee = kHip - kUpperLeg;  // the shin reaches the ground from the knee
  m.box("overalls", {0, -0.18f, 0}, {0.13f, 0.36f, 0.14f}, 0.035f);
  m.box("reflective", {0, -0.3f, 0}, {0.135f, 0.03f, 0.145f});
  // Boots with their toes forward.
  m.box("boots", {0, -knee + 0.07f, 0.04f}, {0.14f, 0.14f, 0.27f}, 0.04f);
  m.box("hazard_black", {0, -knee + 0.015f, 0.04f}, {0.145f, 0.03f, 0.28f}, 0.01f);
}

void hips(Mesh& m) {
  m.box("overalls", {0, 0.0f, 0}, {0.36f, 0.2f, 0.21f}, 0.05f);
  m.box("trim", {0, 0.07f, 0}, {0.37f, 0.04f, 0.22f}, 0.01f);  // belt
  m.box("steel", {0, 0.07f, 0.111f}, {0.06f, 0.03f, 0.01f});
}

}  // namespace

std::vector<std::string> buildCharacter(const std::string& assets) {
  Model model;
  model.materials = palette();
  model.nodes.push_back(Node{"hips", -1, {0, kHip, 0}, {}});
  hips(model.nodes[0].mesh);
  int t = model.add("torso", 0, {0, kWaist, 0});
  torso(model.nodes[t].mesh);
  int h = model.add("head", t, {0, kNeckY, 0});
  head(model.nodes[h].mesh);
  for (const char* s : {"L", "R"}) {
    float side = s[0] == 'L' ? -1.f : 1.f;  // the figure's left is -X, as the game's prefabs have it
    int ua = model.add(std::string("upper_arm_") + s, t, {side * 0.25f, kShoulderY, 0});
    upperArm(model.nodes[ua].mesh);
    int la = model.add(std::string("lower_arm_") + s, ua, {0, -kUpperArm, 0});
    lowerArm(model.nodes[la].mesh);
  }
  for (const char* s : {"L", "R"}) {
    float side = s[0] == 'L' ? -1.f : 1.f;
    int ul = model.add(std::string("upper_leg_") + s, 0, {side * 0.1f, -0.04f, 0});
    upperLeg(model.nodes[ul].mesh);
    int ll = model.add(std::string("lower_leg_") + s, ul, {0, -(kUpperLeg - 0.04f), 0});
    lowerLeg(model.nodes[ll].mesh);
  }
  std::string path = assets + "/models/character/driver.glb";
  writeGlb(model, path);
  return {path};
}

}  // namespace modelgen
