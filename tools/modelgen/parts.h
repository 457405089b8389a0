// Pieces shared by several models: wheels, lamps, fenders, panels on a face.
#pragma once

#include "mesh.h"

#include <string>

namespace modelgen {

// A wheel centred on its axle, the axle along X, the rim's face towards +X. A dual wheel adds
// an inner tyre on the same rim on the -X side, 4 cm from the outer one.
// `sides` round the tyre and rim.
void wheel(Mesh& m, float radius, float width, int studs, bool dual = false, int sides = 14);
// A thin slab on the quad a-b-c-d (in order), raised `thickness` along `normal`.
void panel(Mesh& m, const std::string& mat, vec3 a, vec3 b, vec3 c, vec3 d, vec3 normal,
           float thickness);
// A wheel arch of `segments` flat boards around the axle at (z, y), spanning x0..x1.
void fender(Mesh& m, const std::string& mat, float zc, float yc, float radius, float x0, float x1,
            float fromDeg, float toDeg, int segments, float thickness = 0.05f);

// A lumpy ellipsoid of flat facets (rocks, tree crowns, bushes, hills), `size` across,
// centred; `flatBase` squashes the lowest part so it sits on the ground.
void blob(Mesh& m, const std::string& mat, vec3 centre, vec3 size, int seed, int segments = 9,
          int rings = 6, float roughness = 0.3f, bool flatBase = true);

}  // namespace modelgen
