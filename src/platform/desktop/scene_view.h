#pragma once
// What the window draws of the world in one frame: every visible solid as a simple shape with a
// pose and a colour, the light, the sky and the view through the current camera. Gathered apart
// from the drawing, so it is plain data.
//
// Solids: each enabled box, sphere and capsule collider on an active object, in its own shape;
// each enabled mesh renderer on an active object without a collider, as its object's unit box
// (-0.5 to 0.5 on each axis, so its scale is its size). A renderer on a colliderless child of an
// object with a collider paints that collider instead (a truck's body mesh paints its chassis).
// Colours come from the first material's texture name; a trigger volume with no renderer of its
// own shows as a faint translucent shape.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace haulage {

class Runtime;

/// A unit shape: a cube and a sphere of diameter 1, a cylinder of diameter 1 and height 1 along Y.
enum class ShapeKind { Box, Sphere, Cylinder };

struct Shape {
    ShapeKind kind = ShapeKind::Box;
    Mat4 model{1.0f};  ///< unit shape to world
    Vec4 color{1, 1, 1, 1};
    bool translucent = false;
};

struct SceneView {
    bool hasCamera = false;
    Mat4 view{1.0f};        ///< world to eye (OpenGL's: the eye looks down -Z)
    Mat4 projection{1.0f};
    Vec3 lightDirection{0, -1, 0};  ///< the way the light travels
    Vec3 lightColor{1, 1, 1};       ///< colour times intensity
    Vec4 sky{0.53f, 0.72f, 0.90f, 1};
    std::vector<Shape> shapes;
};

/// The world of `runtime` as the window shows it, for a picture `aspect` wide per unit high.
SceneView sceneViewOf(Runtime& runtime, float aspect);

/// A steady hash of a name (FNV-1a): the same name always gives the same number.
std::uint32_t nameHash(std::string_view name);

/// A steady, fairly muted colour for a name (a material or a sprite): the same name always
/// gives the same colour.
Vec4 colorForName(std::string_view name);

}  // namespace haulage
