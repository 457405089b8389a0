// Pieces shared by several models: wheels, lamps, fenders, panels on a face.
#pragma once

#include "mesh.h"

#include <string>

namespace modelgen {

// A wheel centred on its axle, the axle along X, the rim's face towards +X.
void wheel(Mesh& m, float radius, float width, int studs, bool dual = false);
// A thin slab on the quad a-b-c-d (in order), raised `thickness` along `normal`.
void panel(Mesh& m, const std::string& mat, vec3 a, vec3 b, vec3 c, vec3 d, vec3 normal,
           float thickness);
// A wheel arch of `segments` flat boards around the axle at (z, y), spanning x0..x1.
void fender(Mesh& m, const std::string& mat, float zc, float yc, float radius, float x0, float x1,
            float fromDeg, float toDeg, int segments, float thickness = 0.05f);

}  // namespace modelgen
