// The generated models stay low-poly: every frame draws the player's rig and the levels' many
// props through three passes on a software rasteriser, so a model that grows past its share
// of triangles slows the game on the machines it must run on.
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <string>

namespace {

const std::string kAssets = HAULAGE_GAME_ASSETS;

size_t triangles(const std::string& file) {
  tinygltf::Model g;
  tinygltf::TinyGLTF io;
  std::string err, warn;
  EXPECT_TRUE(io.LoadBinaryFromFile(&g, &err, &warn, file)) << file << ": " << err;
  size_t n = 0;
  for (const auto& mesh : g.meshes)
    for (const auto& p : mesh.primitives) n += g.accessors.at(static_cast<size_t>(p.indices)).count / 3;
  return n;
}

TEST(ModelBudget, EachModelKeepsToItsTriangles) {
  const struct {
    const char* file;
    size_t most;
  } budgets[] = {
      {"trucks/truck0_wheel", 400}, {"trucks/truck9_wheel", 400},    {"trucks/truck9_wheel_dual", 620},
      {"trailers/box_wheel", 400},  {"trucks/truck0", 1700},         {"trucks/truck9", 2400},
      {"trucks/cab_interior", 850}, {"trailers/box", 1500},          {"trailers/flatbed", 1650},
      {"trailers/lowloader", 1750}, {"trailers/tanker", 1750},       {"props/container", 560},
      {"props/pallet", 220},        {"props/pallet_stack", 500},     {"props/checkpoint", 920},
      {"props/dropoff", 920},       {"props/guard_rail_runs", 8600}, {"props/barrier", 250},
      {"props/depot_tank", 560},    {"scenery/fence", 170},          {"scenery/pipeline", 230},
      {"scenery/forklift", 1550},   {"scenery/crane", 1500},         {"scenery/storage_tank", 900},
      {"scenery/turntable", 700},   {"scenery/warehouse", 1080},     {"character/driver", 1250},
  };
  for (const auto& b : budgets) EXPECT_LE(triangles(kAssets + "/models/" + b.file + ".glb"), b.most) << b.file;
}

}  // namespace
