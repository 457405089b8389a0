// The generated models in assets/models: each loads as glTF, and each fits what the game's
// prefabs expect of it (the trucks' colliders, wheels and lights, the trailer's coupling, the
// driver's limbs and capsule).
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kAssets = HAULAGE_GAME_ASSETS;

struct V3 {
  double x = 0, y = 0, z = 0;
};

struct Box {
  V3 lo{1e30, 1e30, 1e30}, hi{-1e30, -1e30, -1e30};
  void add(const V3& p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
};

// Positions of every triangle corner of a loaded model, in the model's coordinates, with the
// material each belongs to. Nodes of these files carry translations only.
struct Geometry {
  tinygltf::Model model;
  std::map<std::string, std::vector<V3>> byMaterial;
  std::map<std::string, int> parentOf;  // node name -> parent node index (-1: a scene root)
  Box bounds;
};

void walk(Geometry& g, int node, V3 offset) {
  const auto& n = g.model.nodes[node];
  if (n.translation.size() == 3) offset = {offset.x + n.translation[0], offset.y + n.translation[1], offset.z + n.translation[2]};
  for (int c : n.children) {
    g.parentOf[g.model.nodes[c].name] = node;
    walk(g, c, offset);
  }
  if (n.mesh < 0) return;
  for (const auto& p : g.model.meshes[n.mesh].primitives) {
    const auto& acc = g.model.accessors.at(p.attributes.at("POSITION"));
    const auto& view = g.model.bufferViews.at(acc.bufferView);
    const auto* data = g.model.buffers.at(view.buffer).data.data() + view.byteOffset + acc.byteOffset;
    size_t stride = view.byteStride ? view.byteStride : 12;
    std::string mat = p.material >= 0 ? g.model.materials[p.material].name : "";
    for (size_t i = 0; i < acc.count; ++i) {
      const float* f = reinterpret_cast<const float*>(data + i * stride);
      V3 v{f[0] + offset.x, f[1] + offset.y, f[2] + offset.z};
      g.byMaterial[mat].push_back(v);
      g.bounds.add(v);
    }
  }
}

Geometry load(const std::string& file) {
  Geometry g;
  tinygltf::TinyGLTF io;
  std::string err, warn;
  EXPECT_TRUE(io.LoadBinaryFromFile(&g.model, &err, &warn, file)) << file << ": " << err;
  if (g.model.scenes.empty()) {
    ADD_FAILURE() << file << " has no scene";
    return g;
  }
  for (int n : g.model.scenes[std::max(g.model.defaultScene, 0)].nodes) {
    g.parentOf[g.model.nodes[n].name] = -1;
    walk(g, n, {});
  }
  return g;
}

nlohmann::json prefab(const std::string& rel) {
  std::ifstream in(kAssets + "/" + rel);
  std::stringstream ss;
  ss << in.rdbuf();
  return nlohmann::json::parse(ss.str(), nullptr, true, true).at("object");
}

V3 vec(const nlohmann::json& j) { return {j.at(0).get<double>(), j.at(1).get<double>(), j.at(2).get<double>()}; }

const nlohmann::json* child(const nlohmann::json& obj, const std::string& name) {
  if (!obj.contains("children")) return nullptr;
  for (const auto& c : obj.at("children"))
    if (c.value("name", "") == name) return &c;
  return nullptr;
}

const nlohmann::json* component(const nlohmann::json& obj, const std::string& cls) {
  if (!obj.contains("components")) return nullptr;
  for (const auto& c : obj.at("components"))
    if (c.value("class", "") == cls) return &c;
  return nullptr;
}

bool near(const std::vector<V3>& pts, const V3& at, double within) {
  for (const V3& p : pts)
    if (std::hypot(p.x - at.x, p.y - at.y, p.z - at.z) <= within) return true;
  return false;
}

// The first object named `name` anywhere under `obj`.
const nlohmann::json* find(const nlohmann::json& obj, const std::string& name) {
  if (obj.value("name", "") == name) return &obj;
  if (!obj.contains("children")) return nullptr;
  for (const auto& c : obj.at("children"))
    if (const auto* f = find(c, name)) return f;
  return nullptr;
}

// Whether the corners of some faces at the height of `at` surround it in x and z: a plate
// whose underside (or top) is at that point.
bool faceAt(const std::vector<V3>& pts, const V3& at) {
  Box level;
  for (const V3& p : pts)
    if (std::abs(p.y - at.y) < 0.03) level.add(p);
  return level.lo.x <= at.x && at.x <= level.hi.x && level.lo.z <= at.z && at.z <= level.hi.z;
}

}  // namespace

TEST(ModelFiles, EveryModelLoadsWithNamedMaterialsAndTriangles) {
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(kAssets + "/models")) {
    if (e.path().extension() != ".glb") continue;
    ++files;
    SCOPED_TRACE(e.path().string());
    Geometry g = load(e.path().string());
    EXPECT_FALSE(g.model.meshes.empty());
    for (const auto& mesh : g.model.meshes)
      for (const auto& p : mesh.primitives) {
        EXPECT_EQ(p.mode, TINYGLTF_MODE_TRIANGLES);
        EXPECT_TRUE(p.attributes.count("NORMAL"));
        EXPECT_GE(p.material, 0);
      }
    for (const auto& m : g.model.materials) EXPECT_FALSE(m.name.empty());
  }
  EXPECT_GE(files, 30);
}

// The body sits on the prefab's colliders: no wider or longer than them by more than mirrors
// and bumpers stick out, not below the ground the wheels stand on, and no higher than roof
// fairings and stacks reach above the cab collider.
TEST(ModelFiles, TrucksFitTheirPrefabs) {
  for (int i = 0; i < 10; ++i) {
    std::string n = std::to_string(i);
    SCOPED_TRACE("truck" + n);
    auto obj = prefab("prefabs/trucks/truck" + n + ".json");
    const auto* box = component(obj, "BoxCollider");
    const auto* vc = component(obj, "VehicleController");
    ASSERT_TRUE(box && vc);
    V3 c = box->contains("center") ? vec((*box)["center"]) : V3{}, s = vec(box->at("size"));
    double radius = vc->value("wheelRadius", 0.5);
    const auto* cab = child(obj, "Cab");
    ASSERT_TRUE(cab);
    double cabTop = vec(cab->at("position")).y + vec(component(*cab, "BoxCollider")->at("size")).y * 0.5;
    double wheelMount = vec(child(obj, "WheelFL")->at("position")).y;
    double ground = wheelMount - vc->value("suspensionRestLength", 0.4) - radius;

    Geometry body = load(kAssets + "/models/trucks/truck" + n + ".glb");
    for (const char* m : {"paint", "glass", "chrome", "chassis", "lamp_head", "lamp_tail"})
      EXPECT_TRUE(body.byMaterial.count(m)) << "no material " << m;
    EXPECT_FALSE(body.byMaterial.count("tyre")) << "the body carries no wheels";
    const Box& b = body.bounds;
    EXPECT_LE(b.hi.x, c.x + s.x / 2 + 0.3);  // mirrors
    EXPECT_GE(b.lo.x, c.x - s.x / 2 - 0.3);
    EXPECT_LE(b.hi.z, c.z + s.z / 2 + 0.4);  // bumper, bull bar
    EXPECT_GE(b.lo.z, vec(child(obj, "Hitch")->at("position")).z - 0.7);  // the frame ends behind the fifth wheel
    EXPECT_GE(b.lo.y, ground);
    EXPECT_LE(b.hi.y, cabTop + 1.6);  // stacks and roof fairings
    EXPECT_GE(b.hi.y, cabTop - 0.2);  // a cab, not just a frame
    for (const char* lamp : {"HeadlightL", "HeadlightR"})
      EXPECT_TRUE(near(body.byMaterial["lamp_head"], vec(child(obj, lamp)->at("position")), 0.3)) << lamp;
    V3 hitch = vec(child(obj, "Hitch")->at("position"));
    EXPECT_TRUE(faceAt(body.byMaterial["steel_dark"], {hitch.x, hitch.y - 0.005, hitch.z})) << "the fifth wheel's top is at the Hitch";

    Geometry wheel = load(kAssets + "/models/trucks/truck" + n + "_wheel.glb");
    ASSERT_TRUE(wheel.byMaterial.count("tyre") && wheel.byMaterial.count("rim"));
    const Box& w = wheel.bounds;
    EXPECT_NEAR((w.hi.y - w.lo.y) / 2, radius, 0.04);
    EXPECT_NEAR((w.hi.z - w.lo.z) / 2, radius, 0.04);
    EXPECT_NEAR(w.hi.y + w.lo.y, 0.0, 0.01) << "centred on its axle";
    EXPECT_LT(w.hi.x - w.lo.x, radius) << "the axle is along X";
    Box rim;
    for (const V3& p : wheel.byMaterial["rim"]) rim.add(p);
    EXPECT_GT(rim.hi.x, -rim.lo.x) << "the rim's face is towards +X";

    // Twin rear tyres, where a truck has them: the outer tyre where the single one is, the
    // inner one towards the truck's middle, clear of the frame rails.
    std::string dualFile = kAssets + "/models/trucks/truck" + n + "_wheel_dual.glb";
    if (!fs::exists(dualFile)) continue;
    Geometry dual = load(dualFile);
    EXPECT_NEAR(dual.bounds.hi.x, w.hi.x, 0.03);
    EXPECT_LT(dual.bounds.lo.x, w.lo.x - 0.3);
    double wheelX = std::abs(vec(child(obj, "WheelRL")->at("position")).x);
    EXPECT_GT(wheelX + dual.bounds.lo.x, 0.5) << "the inner tyre clears the frame";
    EXPECT_NEAR((dual.bounds.hi.y - dual.bounds.lo.y) / 2, radius, 0.04);
  }
}

// The in-cab model surrounds the driver's eye: the steering wheel is in front of it, within
// reach, and nothing is closer than a hand's breadth.
TEST(ModelFiles, CabInteriorSurroundsTheDriversSeat) {
  Geometry g = load(kAssets + "/models/trucks/cab_interior.glb");
  ASSERT_TRUE(g.parentOf.count("CabInterior"));
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE("truck" + std::to_string(i));
    auto obj = prefab("prefabs/trucks/truck" + std::to_string(i) + ".json");
    V3 seat = vec(component(obj, "VehicleController")->at("driverSeat"));
    V3 at = vec(child(obj, "CabInterior")->at("position"));
    V3 eye{seat.x - at.x, seat.y - at.y, seat.z - at.z};
    Box wheel;
    for (const V3& p : g.byMaterial["trim"])
      if (std::abs(p.x - eye.x) < 0.3 && p.z > eye.z + 0.2 && p.z < eye.z + 0.8 && p.y < eye.y) wheel.add(p);
    EXPECT_LT(wheel.lo.x, wheel.hi.x) << "a steering wheel ahead of the seat";
    for (const auto& [mat, pts] : g.byMaterial)
      for (const V3& p : pts) ASSERT_GT(std::hypot(p.x - eye.x, p.y - eye.y, p.z - eye.z), 0.12) << mat;
  }
}

TEST(ModelFiles, TrailersMeetTheCoupling) {
  auto obj = prefab("prefabs/trailer.json");
  const auto* box = component(obj, "BoxCollider");
  V3 c = vec(box->at("center")), s = vec(box->at("size"));
  V3 coupling = vec(child(obj, "Coupling")->at("position"));
  const std::map<std::string, std::set<std::string>> kinds = {
      {"flatbed", {"Body", "Load"}}, {"box", {"Body", "Doors"}}, {"lowloader", {"Body", "Load"}}, {"tanker", {"Body", "Tank", "HazardPlate"}}};
  for (const auto& [kind, nodes] : kinds) {
    SCOPED_TRACE(kind);
    Geometry g = load(kAssets + "/models/trailers/" + kind + ".glb");
    for (const auto& node : nodes) EXPECT_TRUE(g.parentOf.count(node)) << "no node " << node;
    EXPECT_TRUE(g.byMaterial.count("lamp_tail"));
    EXPECT_LE(std::abs(g.bounds.hi.x), c.x + s.x / 2 + 0.1);
    EXPECT_NEAR(g.bounds.lo.z, c.z - s.z / 2, 0.3);
    EXPECT_LE(g.bounds.hi.z, coupling.z + 1.0);
    EXPECT_LE(g.bounds.hi.y, c.y + s.y / 2 + 0.8);
    // The coupler's underside rests on the truck's fifth wheel at the Coupling.
    EXPECT_TRUE(faceAt(g.byMaterial["steel_dark"], coupling));
    Geometry w = load(kAssets + "/models/trailers/" + kind + "_wheel.glb");
    EXPECT_TRUE(w.byMaterial.count("tyre"));
  }
}

TEST(ModelFiles, DriverHasItsLimbsAndFitsTheCapsule) {
  Geometry g = load(kAssets + "/models/character/driver.glb");
  const std::map<std::string, std::string> parent = {
      {"torso", "hips"},           {"head", "torso"},
      {"upper_arm_L", "torso"},    {"upper_arm_R", "torso"},
      {"lower_arm_L", "upper_arm_L"}, {"lower_arm_R", "upper_arm_R"},
      {"upper_leg_L", "hips"},     {"upper_leg_R", "hips"},
      {"lower_leg_L", "upper_leg_L"}, {"lower_leg_R", "upper_leg_R"}};
  ASSERT_TRUE(g.parentOf.count("hips"));
  EXPECT_EQ(g.parentOf["hips"], -1);
  for (const auto& [node, up] : parent) {
    ASSERT_TRUE(g.parentOf.count(node)) << "no node " << node;
    EXPECT_EQ(g.model.nodes[g.parentOf[node]].name, up) << node;
  }
  // Left is -X, as in the prefabs.
  for (const auto& n : g.model.nodes)
    if (n.name == "upper_arm_L" || n.name == "upper_leg_L") EXPECT_LT(n.translation.at(0), 0) << n.name;
  auto obj = prefab("prefabs/character/third_person.json");
  const auto* capsule = component(obj.at("children").at(0), "CapsuleCollider");
  ASSERT_TRUE(capsule);
  double r = capsule->value("radius", 0.3), h = capsule->value("height", 1.8);
  EXPECT_NEAR(g.bounds.lo.y, 0.0, 0.02) << "feet on the ground";
  EXPECT_NEAR(g.bounds.hi.y, h, 0.1);
  EXPECT_LE(std::max(-g.bounds.lo.x, g.bounds.hi.x), r + 0.05);
  EXPECT_LE(std::max(-g.bounds.lo.z, g.bounds.hi.z), r + 0.05);
}

// A lighter version for far off stands in for its model: the same nodes under the same
// parents (the game places and turns them by name), the same lamps, the same size bar the thin
// parts it leaves out, and clearly fewer triangles.
TEST(ModelFiles, EachLighterVersionHasItsModelsNodesAndSizeAndFewerTriangles) {
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(kAssets + "/models")) {
    const std::string stem = e.path().stem().string();
    if (e.path().extension() != ".glb" || !stem.ends_with("_far")) continue;
    ++files;
    SCOPED_TRACE(e.path().string());
    const fs::path fullPath = e.path().parent_path() / (stem.substr(0, stem.size() - 4) + ".glb");
    ASSERT_TRUE(fs::exists(fullPath)) << "beside the model it stands for";
    const Geometry far = load(e.path().string()), full = load(fullPath.string());
    std::map<std::string, std::string> farParents, fullParents;
    for (const auto* g : {&far, &full})
      for (const auto& [name, parent] : g->parentOf)
        (g == &far ? farParents : fullParents)[name] = parent < 0 ? "" : g->model.nodes[parent].name;
    EXPECT_EQ(farParents, fullParents);
    // Lamps show from afar however small: every glowing material stays.
    for (const auto& [material, corners] : full.byMaterial) {
      bool glows = false;
      for (const auto& m : full.model.materials)
        if (m.name == material)
          for (double e : m.emissiveFactor) glows = glows || e > 0;
      if (glows) EXPECT_TRUE(far.byMaterial.count(material)) << material << " is left out";
    }
    size_t farCorners = 0, fullCorners = 0;
    for (const auto& [m, v] : far.byMaterial) farCorners += v.size();
    for (const auto& [m, v] : full.byMaterial) fullCorners += v.size();
    EXPECT_LE(farCorners * 5, fullCorners * 4);
    EXPECT_GT(farCorners, 0u);
    // Within the full one's box, and most of its size on every axis (forks and coarser curves
    // make it a little smaller).
    constexpr double kMargin = 0.05;  // metres
    const auto& [lo, hi] = far.bounds;
    const auto& [fullLo, fullHi] = full.bounds;
    EXPECT_GE(lo.x, fullLo.x - kMargin);
    EXPECT_GE(lo.y, fullLo.y - kMargin);
    EXPECT_GE(lo.z, fullLo.z - kMargin);
    EXPECT_LE(hi.x, fullHi.x + kMargin);
    EXPECT_LE(hi.y, fullHi.y + kMargin);
    EXPECT_LE(hi.z, fullHi.z + kMargin);
    EXPECT_GT(hi.x - lo.x, 0.6 * (fullHi.x - fullLo.x));
    EXPECT_GT(hi.y - lo.y, 0.6 * (fullHi.y - fullLo.y));
    EXPECT_GT(hi.z - lo.z, 0.6 * (fullHi.z - fullLo.z));
  }
  EXPECT_GT(files, 20) << "the trucks, trailers, props and scenery have lighter versions";
}

// Scenery stands on the ground at its origin; the hills and the mountain sink into it.
TEST(ModelFiles, SceneryStandsOnItsOrigin) {
  int files = 0;
  for (const auto& e : fs::directory_iterator(kAssets + "/models/scenery")) {
    if (e.path().extension() != ".glb") continue;
    ++files;
    SCOPED_TRACE(e.path().filename().string());
    Geometry g = load(e.path().string());
    std::string stem = e.path().stem().string();
    if (stem.ends_with("_far")) stem.resize(stem.size() - 4);  // a lighter version stands as its model does
    if (stem == "hills" || stem == "hills_snow" || stem == "mountain") {
      EXPECT_LT(g.bounds.lo.y, 0.0);
      EXPECT_GT(g.bounds.hi.y, 10.0);
      continue;
    }
    EXPECT_NEAR(g.bounds.lo.y, 0.0, 0.05);
    EXPECT_LT(std::abs(g.bounds.lo.x + g.bounds.hi.x) / 2, std::max(g.bounds.hi.x - g.bounds.lo.x, 1.0)) << "origin within its footprint";
  }
  EXPECT_GE(files, 18);
}

// Props drawn on a collider fill it: centred on the object's origin, no bigger than the
// collider and not much smaller.
TEST(ModelFiles, PropsFillTheCollidersTheyAreDrawnOn) {
  struct Case {
    const char* model;
    const char* prefab;  // where the collider is, or null for the size the levels give it
    const char* object;
    V3 size;
  };
  const Case cases[] = {
      {"pallet_stack", "prefabs/heavy/truck_yard.json", "PalletStack", {}},
      {"cover_wall", "prefabs/heavy/truck_yard.json", "CoverWall", {}},
      {"yard_gate", "prefabs/heavy/truck_yard.json", "Gate", {}},
      {"truck_keys", "prefabs/heavy/truck_yard.json", "TruckKeys", {}},
      {"crate", "prefabs/character/walk_area.json", "Crate", {}},
      {"depot_tank", "prefabs/oil/finale_rig.json", "Tank1", {}},
      {"pump_house", "prefabs/oil/finale_rig.json", "PumpHouse", {}},
      {"container", nullptr, nullptr, {2.5, 2.6, 12}},
      {"rock", nullptr, nullptr, {5, 3, 5}},
      {"cone", nullptr, nullptr, {1.2, 1, 1.2}},
      {"box", nullptr, nullptr, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model);
    V3 size = c.size;
    if (c.prefab) {
      const nlohmann::json doc = prefab(c.prefab);
      const auto* o = find(doc, c.object);
      ASSERT_TRUE(o) << c.object;
      size = vec(component(*o, "BoxCollider")->at("size"));
    }
    Geometry g = load(kAssets + "/models/props/" + c.model + ".glb");
    const Box& b = g.bounds;
    const double got[3][2] = {{b.lo.x, b.hi.x}, {b.lo.y, b.hi.y}, {b.lo.z, b.hi.z}};
    const double want[3] = {size.x, size.y, size.z};
    for (int k = 0; k < 3; ++k) {
      EXPECT_LE(got[k][1] - got[k][0], want[k] + 0.3) << "axis " << k;
      EXPECT_GE(got[k][1] - got[k][0], want[k] * 0.6) << "axis " << k;
      EXPECT_NEAR((got[k][0] + got[k][1]) / 2, 0.0, 0.2) << "axis " << k;
    }
  }
}
