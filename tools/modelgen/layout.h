// Reads the dimensions the models must fit from the game's own prefabs.
#pragma once

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace modelgen {

struct VehicleLayout {
  glm::vec3 colliderCentre{0}, colliderSize{0};
  float wheelRadius = 0.5f;
  std::vector<glm::vec3> wheels;  // every Wheel* child
  std::vector<float> axles;       // distinct wheel z, front first
  glm::vec3 hitch{0};             // Hitch (trucks) or Coupling (trailers)
  std::vector<glm::vec3> headlights;
  float wheelY() const { return wheels.empty() ? 0.0f : wheels.front().y; }
  float ground() const { return wheelY() - wheelRadius; }
};

// Throws std::runtime_error with the file name when the prefab cannot be read.
VehicleLayout readLayout(const std::string& prefabPath);

}  // namespace modelgen
