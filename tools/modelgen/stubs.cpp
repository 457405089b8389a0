/*
 * Scenery and texture builders that write nothing and return an empty path list.
 */
#include "models.h"
namespace modelgen {
std::vector<std::string> buildScenery(const std::string&) { return {}; }
std::vector<std::string> buildTextures(const std::string&) { return {}; }
}
