// The mode cards' pictures: each world's truck and trailer in a little scene of its own,
// drawn with the preview rasteriser from the committed models.
#include "layout.h"
#include "models.h"
#include "preview.h"

#include <filesystem>

namespace modelgen {

namespace {

using glm::vec3;

// A truck with its trailer hitched, standing on the ground at (x, z), facing +Z turned by yaw.
void rig(std::vector<Instance>& s, const std::string& assets, int truck, const std::string& trailer, vec3 at, vec3 paint,
         vec3 trailerPaint) {
  std::string n = std::to_string(truck);
  VehicleLayout t = readLayout(assets + "/prefabs/trucks/truck" + n + ".json");
  // One trailer layout serves whichever body is named, and it is read even when no trailer is
  // wanted.
  VehicleLayout l = readLayout(assets + "/prefabs/trailer.json");
  // Subtracting the layout's ground height puts the wheels' contact level at at.y: a ground of -1
  // would raise the origin by 1.
  vec3 base = at + vec3(0, -t.ground(), 0);
  s.push_back({assets + "/models/trucks/truck" + n + ".glb", base, 0, paint});
  std::string dual = assets + "/models/trucks/truck" + n + "_wheel_dual.glb";
  for (const vec3& w : t.wheels) {
    // A wheel more than 1 cm behind the first listed axle counts as rear; the margin absorbs
    // rounding. Rear wheels use the dual model if that file exists, otherwise the single one. The
    // axle list must not be empty.
    bool rear = w.z < t.axles.front() - 0.01f;
    std::string file = rear && std::filesystem::exists(dual) ? dual : assets + "/models/trucks/truck" + n + "_wheel.glb";
    // The wheel is modelled with its rim towards +X, so those on the -X side are turned half round
    // to face outwards.
    s.push_back({file, base + vec3(w.x, t.wheelY(), w.z), w.x < 0 ? 180.0f : 0.0f});
  }
  if (trailer.empty()) return;
  // Shifts the trailer along Z until both hitch points meet: hitches at -2 and 4 would put its
  // origin 6 m behind the truck's. Height and X stay the truck's.
  vec3 tb = base + vec3(0, 0, t.hitch.z - l.hitch.z);
  s.push_back({assets + "/models/trailers/" + trailer + ".glb", tb, 0, trailerPaint});
  for (const vec3& w : l.wheels)
    s.push_back({assets + "/models/trailers/" + trailer + "_wheel.glb", tb + vec3(w.x, l.wheelY(), w.z), w.x < 0 ? 180.0f : 0.0f});
}

std::string scenery(const std::string& assets, const std::string& name) { return assets + "/models/scenery/" + name + ".glb"; }
std::string prop(const std::string& assets, const std::string& name) { return assets + "/models/props/" + name + ".glb"; }

}  // namespace

// Reads models and prefabs back from disk, so they must be written before this runs. A model that
// does not load throws and ends the run.
std::vector<std::string> buildPictures(const std::string& assets) {
  std::string dir = assets + "/textures/pictures";
  std::filesystem::create_directories(dir);
  std::vector<std::string> out;
  {  // Cargo: the logistics park.
    std::vector<Instance> s;
    rig(s, assets, 1, "box", {0, 0, 0}, {0.15f, 0.35f, 0.75f}, {0.92f, 0.92f, 0.9f});
    s.push_back({scenery(assets, "warehouse"), {-6, 0, -30}, 0});
    // i % 2 is the level and i / 2 the stack, giving centres at y 1.3 and 3.9 on z -8, then y 1.3
    // on z -21. The container is 2.6 m tall about its origin, hence the 1.3.
    for (int i = 0; i < 3; ++i) s.push_back({prop(assets, "container"), {14, 1.3f + 2.6f * float(i % 2), -8.0f - 13.0f * float(i / 2)}, 0, i ? vec3(0.7f, 0.2f, 0.1f) : vec3(0.1f, 0.35f, 0.6f)});
    s.push_back({scenery(assets, "forklift"), {-6, 0, 4}, 60});
    s.push_back({prop(assets, "pallet"), {-7.5f, 0.1f, 7}, 0});
    // 0.7 is the pallet's top at 0.2 plus half of the 1 m carton.
    s.push_back({prop(assets, "box"), {-7.5f, 0.7f, 7}, 10});
    s.push_back({scenery(assets, "tree_broadleaf"), {-22, 0, -6}, 0});
    s.push_back({scenery(assets, "tree_pine"), {-26, 0, -14}, 0});
    s.push_back({scenery(assets, "lamp_post"), {5, 0, 8}, -90});
    out.push_back(dir + "/mode_cargo.png");
    // The sky colours are left out, so the camera's defaults apply.
    renderView(s, {{-13, 7, 17}, {1, 1.2f, -3}, 42, {0.42f, 0.6f, 0.28f}}, out.back(), 512, 320);
  }
  {  // Heavy: the construction site.
    std::vector<Instance> s;
    rig(s, assets, 7, "lowloader", {0, 0, 0}, {0.95f, 0.5f, 0.05f}, {0.85f, 0.7f, 0.1f});
    s.push_back({scenery(assets, "crane"), {22, 0, -40}, 250});
    s.push_back({scenery(assets, "site_cabin"), {-9, 0, -6}, 90});
    for (int i = 0; i < 4; ++i) s.push_back({prop(assets, "cone"), {-3.5f, 0.5f, 6.0f - 3.0f * float(i)}, 0});
    s.push_back({prop(assets, "rock"), {-13, 1.5f, -18}, 30});
    s.push_back({scenery(assets, "rocks"), {7, 0, 6}, 0});
    s.push_back({prop(assets, "barrier"), {4, 0.6f, 10}, 0});
    out.push_back(dir + "/mode_heavy.png");
    renderView(s, {{-16, 4.5f, 18}, {4, 8.5f, -10}, 55, {0.62f, 0.56f, 0.46f}}, out.back(), 512, 320);
  }
  {  // Oil: the desert road and the refinery.
    std::vector<Instance> s;
    rig(s, assets, 9, "tanker", {0, 0, 0}, {0.8f, 0.1f, 0.1f}, {0.88f, 0.89f, 0.9f});
    s.push_back({scenery(assets, "storage_tank"), {-16, 0, -22}, 0});
    s.push_back({scenery(assets, "storage_tank"), {-2, 0, -34}, 0});
    // Four lengths 12 m apart, at z 6, -6, -18 and -30.
    for (int i = 0; i < 4; ++i) s.push_back({scenery(assets, "pipeline"), {16, 0, 6.0f - 12.0f * float(i)}, 0});
    s.push_back({prop(assets, "rock"), {-14, 1.2f, 0}, 70});
    out.push_back(dir + "/mode_oil.png");
    renderView(s, {{-13, 6, 18}, {1, 1.6f, -4}, 44, {0.86f, 0.74f, 0.52f}, {0.5f, 0.66f, 0.86f}, {0.95f, 0.86f, 0.72f}}, out.back(), 512, 320);
  }
  return out;
}

}  // namespace modelgen
