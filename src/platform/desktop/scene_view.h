#pragma once
// What the window draws of the world in one frame, gathered apart from the drawing so it is
// plain data: every visible solid with a pose, the lights, the sky, the particle effects and
// the views of the cameras (the one shown and those drawing into a texture).
//
// Solids: each enabled mesh renderer with a model on an active object, as that model; each
// enabled box, sphere and capsule collider on an active object, in its own shape, unless a
// renderer with a model shows that object (on it or on a colliderless child); each enabled mesh
// renderer without a model on an active object without a collider, as its object's unit box
// (-0.5 to 0.5 on each axis, so its scale is its size). A modelless renderer on a colliderless
// child of an object with a collider paints that collider instead. A trigger volume with no
// renderer of its own is not drawn (unless asked for, to see where the triggers are). A wheel (an object named Wheel...) on
// the left (-X) of its parent is turned half round, so its rim faces outwards.
//
// Lights: the light at a scene's top level is the sun; lights on things are lamps that shine
// along their object's forward axis (headlights).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"
#include "platform/media/looks.h"

namespace haulage {

class Runtime;

/// A unit shape: a cube and a sphere of diameter 1, a cylinder of diameter 1 and height 1 along Y.
enum class ShapeKind { Box, Sphere, Cylinder };

/// How a figure stands and moves, for a model with limbs (from its animator, when it has one).
struct Stance {
    float speed = 0;  ///< metres a second
    bool grounded = true, crouching = false, inCover = false;
    double time = 0;  ///< game seconds, for the stride
};

struct Shape {
    ShapeKind kind = ShapeKind::Box;
    Mat4 model{1.0f};  ///< unit shape (or the model's own space) to world
    Vec4 color{1, 1, 1, 1};
    bool translucent = false;
    std::string material;      ///< the first material's name ("" for none)
    Vec2 textureOffset{0, 0};
    std::string modelFile;     ///< a glTF file under the assets directory, or "" for the unit shape
    std::string node;          ///< one node of it, or "" for the whole model
    bool lampsLit = false;     ///< its vehicle's lamps are on: its lamp materials glow brighter
    bool hasStance = false;
    Stance stance;
    /// Which piece of which object this is, the same from frame to frame while the object lives.
    std::uint64_t key = 0;
    /// No rigid body or spinner is on it or above it, no animation on it: the renderer may merge
    /// it with the scenery while it keeps still.
    bool fixed = false;
};

struct Lamp {
    Vec3 position{0}, direction{0, 0, 1};
    Vec3 color{1};  ///< colour times intensity
};

struct Emitter {
    std::string name;  ///< its object's name, which picks the effect
    Mat4 pose{1.0f};
    double time = 0;   ///< seconds into its cycle
    std::uint32_t seed = 0;
};

struct Eye {
    Mat4 view{1.0f};  ///< world to eye (OpenGL's: the eye looks down -Z)
    Mat4 projection{1.0f};
    Vec3 position{0};
    std::string targetTexture;  ///< "" for the window
};

struct SceneView {
    bool hasCamera = false;
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec3 eyePosition{0};
    std::vector<Eye> textureEyes;   ///< cameras drawing into textures
    bool sceneSun = false;          ///< the scene has a sun of its own
    Vec3 lightDirection{0, -1, 0};  ///< the way the sun's light travels
    Vec3 lightColor{1, 1, 1};       ///< colour times intensity
    std::string sky;                ///< the sky's material name
    double time = 0;                ///< game seconds
    std::vector<Shape> shapes;
    std::vector<Lamp> lamps;
    std::vector<Emitter> emitters;
};

/// The world of `runtime` as the window shows it, for a picture `aspect` wide per unit high;
/// with `showTriggers`, the bare trigger volumes as faint translucent shapes too.
SceneView sceneViewOf(Runtime& runtime, float aspect, bool showTriggers = false);

}  // namespace haulage
