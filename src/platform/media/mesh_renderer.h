#pragma once
// A mesh renderer: draws its object's mesh with a list of materials. Game code swaps a
// material's texture (truck paint) or scrolls its texture offset (moving road, belts).
//
// The mesh is a glTF model file, `model`, a path under the assets directory
// ("models/trucks/truck0.glb"); `node` names one node of it (drawn with everything under it)
// when the file holds several parts. Without a model the object's unit box is drawn.

#include <string>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace haulage {

struct Material {
    std::string mainTexture;   ///< by name in the game's art; empty: untextured
    Vec2 textureOffset{0, 0};  ///< shifts the texture, in texture widths and heights
};

/// A material in a scene file is its main texture's name; the offset starts at 0 and is
/// run-time state.
template <>
struct FieldTraits<Material> {
    static FieldType type() { return FieldTraits<std::string>::type(); }
    static Value get(const Material& m) { return Value(m.mainTexture); }
    static std::string set(Material& out, const Value& v) { return FieldTraits<std::string>::set(out.mainTexture, v); }
};

class MeshRenderer final : public Component {
    HAULAGE_CLASS(MeshRenderer)
public:
    bool enabled = true;
    std::vector<Material> materials;
    std::string model;  ///< a glTF file under the assets directory; empty: a unit box
    std::string node;   ///< one node of the model; empty: the whole model

    static void describe(Describe<MeshRenderer>& d) {
        d.HL_FIELD(enabled).HL_FIELD(materials).HL_FIELD(model).HL_FIELD(node);
    }

    /// The first material, made (untextured) if the list is empty.
    Material& material();
};

}  // namespace haulage
