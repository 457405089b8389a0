#pragma once
// Where the tests find the game's own files. The paths are compiled into one source file only
// (test_paths.cpp), so the other test sources do not depend on where the checkout lives.

#include <filesystem>

namespace haulage::testing {

/// The game's assets directory in the source tree.
std::filesystem::path gameAssets();

/// The scenario worlds' assets (tests/scenario_assets), which use the game's prefabs.
std::filesystem::path scenarioAssets();

/// The built `haulage` executable.
std::filesystem::path haulageBinary();

}  // namespace haulage::testing
