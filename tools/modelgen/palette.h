// The one palette every generated model draws from, so the world looks of a piece.
#pragma once

#include "mesh.h"

#include <string>
#include <vector>

namespace modelgen {

// All shared materials: the names the renderer relies on (paint, glass, chrome, tyre, rim,
// chassis, lamp_head, lamp_tail, marker_glow) and the common trims, woods and plastics.
std::vector<Material> palette();
Material material(const std::string& name, vec3 base, float metallic, float roughness,
                  vec3 emissive = vec3(0));
// Replaces (or adds) a material by name.
void setMaterial(std::vector<Material>& mats, const Material& m);

}  // namespace modelgen
