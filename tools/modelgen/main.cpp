// haulage_modelgen: writes the game's generated models and textures into assets/.
//   haulage_modelgen models ASSETS      every .glb under ASSETS/models, and the lighter
//                                       NAME_far.glb versions for far off
//   haulage_modelgen textures ASSETS    every .png under ASSETS/textures (run after models:
//                                       the mode pictures are drawn from the models)
//   haulage_modelgen preview ASSETS DIR preview sheets of the models into DIR
//   haulage_modelgen view OUT.png FILE.glb...   one sheet of the given files
#include "gltf_out.h"
#include "models.h"
#include "palette.h"
#include "preview.h"

#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace modelgen;

namespace {

int usage() {
  std::cerr << "usage: haulage_modelgen models|textures ASSETS\n"
               "       haulage_modelgen preview ASSETS DIR\n"
               "       haulage_modelgen view OUT.png FILE.glb...\n";
  return 2;
}

void report(const std::vector<std::string>& files) {
  for (const auto& f : files) std::cout << f << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2) return usage();
  try {
    const std::string& cmd = args[0];
    if (cmd == "models") {
      const std::string& assets = args[1];
      if (!fs::is_directory(assets + "/prefabs")) throw std::runtime_error(assets + " has no prefabs folder");
      const auto builders = {buildTrucks, buildTrailers, buildProps, buildCharacter, buildScenery};
      for (const auto build : builders) report(build(assets));
      // Then the lighter versions for far off, beside the models they stand for.
      std::vector<std::string> glowing;
      for (const Material& m : palette())
        if (m.emissive != vec3(0)) glowing.push_back(m.name);
      setDetail(Detail::Far, glowing);
      for (const auto build : builders) build(assets);
      setDetail(Detail::Full);
      report(farFilesWritten());
    } else if (cmd == "textures") {
      report(buildTextures(args[1]));
      report(buildIcons(args[1]));
      report(buildPictures(args[1]));
    } else if (cmd == "preview" && args.size() == 3) {
      fs::create_directories(args[2]);
      previewTrucks(args[1], args[2]);
      previewTrailers(args[1], args[2]);
      for (const auto& group : {"props", "character", "scenery"}) {
        fs::path dir = fs::path(args[1]) / "models" / group;
        if (!fs::is_directory(dir)) continue;
        for (const auto& e : fs::directory_iterator(dir))
          if (e.path().extension() == ".glb")
            renderPreview({{e.path().string()}}, (fs::path(args[2]) / (std::string(group) + "_" + e.path().stem().string() + ".png")).string());
      }
    } else if (cmd == "view" && args.size() >= 3) {
      std::vector<Instance> scene;
      for (size_t i = 2; i < args.size(); ++i) scene.push_back({args[i]});
      renderPreview(scene, args[1]);
    } else {
      return usage();
    }
  } catch (const std::exception& e) {
    std::cerr << "haulage_modelgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
