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

// Shared with the props: a storage tank of radius r and shell height h standing on y = 0,
// with or without its stair and pipework.
class Mesh;
void storageTankOf(Mesh& m, float r, float h, bool fittings);

// Preview sheets of the written models, into `dir`.
void previewTrucks(const std::string& assets, const std::string& dir);
void previewTrailers(const std::string& assets, const std::string& dir);

// Tileable PNG textures under assets/textures.
std::vector<std::string> buildTextures(const std::string& assets);
// Interface icons under assets/textures/icons.
std::vector<std::string> buildIcons(const std::string& assets);
// The mode cards' pictures under assets/textures/pictures, drawn from the models.
std::vector<std::string> buildPictures(const std::string& assets);

}  // namespace modelgen
