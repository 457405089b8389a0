/*
 * Turns a prefab's JSON into the measurements that models are built to. readLayout takes collider
 * and suspension numbers from the object's components, then mounts, hitch and lamps from its
 * direct children, keeping the struct defaults for optional values that are absent. wheelY then
 * combines mounts and springs into a standing height.
 */
#include "layout.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace modelgen {

namespace {
glm::vec3 vec(const nlohmann::json& j) {
  return {j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>()};
}
}  // namespace

float VehicleLayout::wheelY() const {
  if (wheels.empty()) return 0.0f;
  // With four wheels and the default stiffness of 30, 9.81 / 120 gives about 0.082, so the wheel
  // centre sits 0.318 below the first mount. The 0.35 cap limits how far soft springs sink.
  float compression = std::min(0.35f, 9.81f / (float(wheels.size()) * std::max(stiffness, 1.0f)));
  return wheels.front().y - (restLength - compression);
}

VehicleLayout readLayout(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::stringstream ss;
  ss << in.rdbuf();
  nlohmann::json doc = nlohmann::json::parse(ss.str(), nullptr, true, true);
  const auto& obj = doc.at("object");
  VehicleLayout l;
  for (const auto& c : obj.value("components", nlohmann::json::array())) {
    std::string cls = c.value("class", "");
    if (cls == "BoxCollider") {
      l.colliderCentre = c.contains("center") ? vec(c["center"]) : glm::vec3(0);
      l.colliderSize = vec(c.at("size"));
    } else if (cls == "VehicleController" || cls == "TrailerLink") {
      l.wheelRadius = c.value("wheelRadius", l.wheelRadius);
      l.restLength = c.value("suspensionRestLength", l.restLength);
      l.stiffness = c.value("suspensionStiffness", l.stiffness);
    }
  }
  for (const auto& ch : obj.value("children", nlohmann::json::array())) {
    std::string name = ch.value("name", "");
    glm::vec3 pos = ch.contains("position") ? vec(ch["position"]) : glm::vec3(0);
    if (name.rfind("Wheel", 0) == 0) l.wheels.push_back(pos);
    else if (name == "Hitch" || name == "Coupling") l.hitch = pos;
    else if (name.rfind("Headlight", 0) == 0) l.headlights.push_back(pos);
  }
  // Wheels whose z differs by less than 1 cm count as one axle, so a left and right pair yields
  // one entry.
  for (const auto& w : l.wheels)
    if (std::none_of(l.axles.begin(), l.axles.end(), [&](float z) { return std::fabs(z - w.z) < 0.01f; }))
      l.axles.push_back(w.z);
  std::sort(l.axles.begin(), l.axles.end(), std::greater<float>());
  return l;
}

}  // namespace modelgen
