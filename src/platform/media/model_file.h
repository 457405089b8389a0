#pragma once
// The check a mesh renderer's model reference gets when content is loaded: the file is there,
// under the assets directory, it reads as glTF 2.0 (binary .glb or text .gltf), and the named
// node, if any, is in it.

#include <filesystem>
#include <string>

namespace haulage {

/// What is wrong with `model` (a path under `assetsRoot`) and its `node` (empty: the whole
/// model), or "" when both are fine. A node without a model is wrong too. Each file is read
/// once for as long as it stays unchanged on disk.
std::string modelProblem(const std::filesystem::path& assetsRoot, const std::string& model, const std::string& node);

}  // namespace haulage
