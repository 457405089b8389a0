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
  float restLength = 0.4f;   // suspensionRestLength
  float stiffness = 30.0f;   // suspensionStiffness, per kilogram of body mass
  // Height of the wheel centres with the vehicle standing on its wheels: the Wheel* children
  // are the suspension mounts, the wheel hangs the rest length below them less what the
  // body's weight compresses the springs (g / (wheels x stiffness)).
  float wheelY() const;
  float ground() const { return wheelY() - wheelRadius; }
};

// Throws std::runtime_error with the file name when the prefab cannot be read.
VehicleLayout readLayout(const std::string& prefabPath);

}  // namespace modelgen
