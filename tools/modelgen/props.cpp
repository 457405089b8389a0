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
  (void)kPi;
  return out;
}

}  // namespace modelgen
