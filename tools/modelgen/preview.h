// A small software rasteriser that draws .glb files to a PNG, flat-shaded, from two angles:
// enough to look at generated models without the game.
#pragma once

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace modelgen {

struct Instance {
  std::string file;
  glm::vec3 offset{0, 0, 0};
  float yawDeg = 0;  // about +Y, applied before the offset
};

// Throws std::runtime_error when a file does not load.
void renderPreview(const std::vector<Instance>& scene, const std::string& png, int width = 1200,
                   int height = 600);

}  // namespace modelgen
