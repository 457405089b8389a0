// Writes a generated model as binary glTF 2.0.
#pragma once

#include "mesh.h"

#include <string>

namespace modelgen {

// Throws std::runtime_error when the file cannot be written or a material is unknown.
void writeGlb(const Model& model, const std::string& path);

}  // namespace modelgen
