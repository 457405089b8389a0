#pragma once
// A terrain: the ground of a map, painted with terrain layers. Game code changes a layer's
// texture (seasons, road surfaces).

#include <string>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/component.h"

namespace haulage {

struct TerrainLayer {
    std::string diffuseTexture;  ///< by name in the game's art
};

/// A terrain layer in a scene file is its diffuse texture's name.
template <>
struct FieldTraits<TerrainLayer> {
    static FieldType type() { return FieldTraits<std::string>::type(); }
    static Value get(const TerrainLayer& l) { return Value(l.diffuseTexture); }
    static std::string set(TerrainLayer& out, const Value& v) {
        return FieldTraits<std::string>::set(out.diffuseTexture, v);
    }
};

class Terrain final : public Component {
    HAULAGE_CLASS(Terrain)
public:
    std::vector<TerrainLayer> terrainLayers;

    static void describe(Describe<Terrain>& d) { d.HL_FIELD(terrainLayers); }
};

}  // namespace haulage
