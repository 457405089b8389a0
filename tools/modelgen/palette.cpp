/*
 * Supplies the named materials that a builder copies into its model before adding shapes, and a
 * way to change one of them. Geometry asks for its surface by name, so the name string is the key
 * that ties shape to colour. No state is kept here: palette() makes a fresh list through
 * material(), and setMaterial() edits just the list it is handed.
 */
#include "palette.h"

namespace modelgen {

// Alpha is fixed at 1, so even glass comes out opaque. Leaving out emissive gives black, which
// means no glow.
Material material(const std::string& name, vec3 base, float metallic, float roughness,
                  vec3 emissive) {
  return Material{name, vec4(base, 1), metallic, roughness, emissive};
}

// Matches on the exact name and stops at the first hit, so a list without duplicate names stays
// that way.
void setMaterial(std::vector<Material>& mats, const Material& m) {
  for (auto& x : mats)
    if (x.name == m.name) {
      // Overwriting in place keeps the entry's position: replacing paint in a fresh palette leaves
      // it at index 0.
      x = m;
      return;
    }
  mats.push_back(m);
}

// The caller owns the returned list, so changes made for one model do not reach the next. A
// renamed entry must also be renamed where builders ask for it, and the preview recolours a
// material only if it is called exactly paint.
std::vector<Material> palette() {
  // The preview adds 0.8 of the emissive colour to the lit one, so lamp_amber gains 0.48 red and
  // 0.24 green even in shade.
  return {
      // The body paint: light and neutral, the game tints it with the truck's own colour.
      material("paint", {0.86f, 0.86f, 0.84f}, 0.1f, 0.45f),
      material("glass", {0.10f, 0.15f, 0.20f}, 0.0f, 0.08f),
      material("chrome", {0.86f, 0.87f, 0.89f}, 1.0f, 0.18f),
      material("tyre", {0.07f, 0.07f, 0.08f}, 0.0f, 0.92f),
      material("rim", {0.74f, 0.75f, 0.77f}, 0.8f, 0.32f),
      material("chassis", {0.14f, 0.15f, 0.17f}, 0.3f, 0.7f),
      material("lamp_head", {1.0f, 0.98f, 0.90f}, 0.0f, 0.2f, {1.0f, 0.95f, 0.80f}),
      material("lamp_tail", {0.75f, 0.04f, 0.03f}, 0.0f, 0.3f, {1.0f, 0.08f, 0.04f}),
      material("marker_glow", {1.0f, 0.78f, 0.12f}, 0.0f, 0.4f, {1.0f, 0.72f, 0.10f}),
      material("lamp_amber", {1.0f, 0.55f, 0.05f}, 0.0f, 0.3f, {0.6f, 0.3f, 0.0f}),
      material("trim", {0.09f, 0.09f, 0.10f}, 0.0f, 0.75f),
      material("interior", {0.32f, 0.33f, 0.35f}, 0.0f, 0.8f),
      material("upholstery", {0.20f, 0.24f, 0.32f}, 0.0f, 0.9f),
      material("gauge", {0.92f, 0.95f, 1.0f}, 0.0f, 0.4f, {0.35f, 0.45f, 0.55f}),
      material("grille", {0.05f, 0.05f, 0.06f}, 0.4f, 0.5f),
      material("steel", {0.52f, 0.54f, 0.57f}, 0.9f, 0.45f),
      material("steel_dark", {0.30f, 0.31f, 0.33f}, 0.8f, 0.55f),
      material("accent", {0.80f, 0.12f, 0.10f}, 0.1f, 0.45f),
      material("wood", {0.72f, 0.52f, 0.30f}, 0.0f, 0.85f),
      material("wood_dark", {0.50f, 0.34f, 0.18f}, 0.0f, 0.9f),
      material("cardboard", {0.78f, 0.60f, 0.38f}, 0.0f, 0.9f),
      material("tape", {0.88f, 0.78f, 0.55f}, 0.0f, 0.6f),
      material("label", {0.95f, 0.95f, 0.92f}, 0.0f, 0.7f),
      material("hazard_yellow", {0.98f, 0.78f, 0.08f}, 0.0f, 0.55f),
      material("hazard_black", {0.08f, 0.08f, 0.08f}, 0.0f, 0.6f),
      material("orange", {0.98f, 0.42f, 0.06f}, 0.0f, 0.55f),
      material("white", {0.94f, 0.94f, 0.92f}, 0.0f, 0.55f),
      material("red", {0.82f, 0.10f, 0.08f}, 0.0f, 0.5f),
      material("concrete", {0.66f, 0.65f, 0.62f}, 0.0f, 0.95f),
      material("rock", {0.55f, 0.50f, 0.45f}, 0.0f, 0.95f),
      material("container_blue", {0.12f, 0.32f, 0.62f}, 0.3f, 0.6f),
      material("container_red", {0.68f, 0.16f, 0.10f}, 0.3f, 0.6f),
      material("container_green", {0.16f, 0.45f, 0.28f}, 0.3f, 0.6f),
      material("leaf", {0.30f, 0.56f, 0.20f}, 0.0f, 0.85f),
      material("leaf_dark", {0.16f, 0.38f, 0.18f}, 0.0f, 0.85f),
      material("bark", {0.38f, 0.26f, 0.16f}, 0.0f, 0.95f),
      material("skin", {0.92f, 0.70f, 0.55f}, 0.0f, 0.7f),
      material("hivis", {0.85f, 0.95f, 0.10f}, 0.0f, 0.6f),
      material("reflective", {0.85f, 0.87f, 0.88f}, 0.3f, 0.3f),
      material("overalls", {0.18f, 0.26f, 0.42f}, 0.0f, 0.85f),
      material("boots", {0.20f, 0.14f, 0.09f}, 0.0f, 0.8f),
      material("hair", {0.22f, 0.15f, 0.10f}, 0.0f, 0.9f),
      material("grass", {0.40f, 0.62f, 0.25f}, 0.0f, 0.95f),
      material("roof_metal", {0.58f, 0.62f, 0.66f}, 0.6f, 0.5f),
      material("wall_panel", {0.78f, 0.80f, 0.82f}, 0.2f, 0.6f),
      material("door", {0.25f, 0.45f, 0.70f}, 0.3f, 0.5f),
      material("tank_white", {0.90f, 0.91f, 0.90f}, 0.3f, 0.4f),
  };
}

}  // namespace modelgen
