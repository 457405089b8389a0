// Writes a generated model as binary glTF 2.0.
#pragma once

#include "mesh.h"

#include <string>
#include <vector>

namespace modelgen {

// Throws std::runtime_error when the file cannot be written or a material is unknown.
// Under Detail::Far it writes the model's lighter version beside the full one, as NAME_far.glb,
// only when it saves at least a fifth of the triangles the full one (written before) has, keeps
// some, and the model is at least 1.5 m across.
void writeGlb(const Model& model, const std::string& path);
// The lighter versions written so far.
const std::vector<std::string>& farFilesWritten();

}  // namespace modelgen
