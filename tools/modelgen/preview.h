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
  glm::vec3 paint{-1, -1, -1};  // colour for the `paint` material, when set (x >= 0)
};

struct Camera {
  glm::vec3 eye, target;
  float fovDeg = 40;
  glm::vec3 ground{-1, -1, -1};  // colour of a ground plane at y = 0, when set
  glm::vec3 skyTop{0.45f, 0.62f, 0.85f}, skyBottom{0.85f, 0.90f, 0.95f};
};

// One view of the scene from `camera`, `width` x `height` pixels.
void renderView(const std::vector<Instance>& scene, const Camera& camera, const std::string& png,
                int width, int height);

// Throws std::runtime_error when a file does not load.
void renderPreview(const std::vector<Instance>& scene, const std::string& png, int width = 1200,
                   int height = 600);

}  // namespace modelgen
