// The model families the generator writes, each into assets/models/<group>/.
#pragma once

#include <string>
#include <vector>

namespace modelgen {

// Every builder writes its .glb files under `assets` and returns the paths it wrote.
std::vector<std::string> buildTrucks(const std::string& assets);
std::vector<std::string> buildTrailers(const std::string& assets);
std::vector<std::string> buildProps(const std::string& assets);
std::vector<std::string> buildCharacter(const std::string& assets);
std::vector<std::string> buildScenery(const std::string& assets);

// Preview sheets of the written models, into `dir`.
void previewTrucks(const std::string& assets, const std::string& dir);
void previewTrailers(const std::string& assets, const std::string& dir);

// Tileable PNG textures under assets/textures.
std::vector<std::string> buildTextures(const std::string& assets);

}  // namespace modelgen
