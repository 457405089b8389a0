/*
 * Turns HAULAGE_SOURCE_ASSETS and HAULAGE_BINARY into paths, and finds the scenario assets from
 * the first one's parent folder.
 */
#include "test_paths.h"

namespace haulage::testing {

std::filesystem::path gameAssets() { return HAULAGE_SOURCE_ASSETS; }

std::filesystem::path scenarioAssets() { return gameAssets().parent_path() / "tests" / "scenario_assets"; }

std::filesystem::path haulageBinary() { return HAULAGE_BINARY; }

}  // namespace haulage::testing
