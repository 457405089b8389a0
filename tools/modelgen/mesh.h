// Low-poly mesh building for the model generator: flat-shaded triangles grouped by material,
// emitted through a transform stack, and the primitives the models are made of.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <string>
#include <vector>

namespace modelgen {

using glm::vec2;
using glm::vec3;
using glm::vec4;
using glm::mat4;

struct Material {
  std::string name;
  vec4 base{1, 1, 1, 1};
  float metallic = 0;
  float roughness = 0.8f;
  vec3 emissive{0, 0, 0};
};

// Triangles of one material: three positions per triangle, one face normal each.
struct Batch {
  std::string material;
  std::vector<vec3> positions;
  std::vector<vec3> normals;
};

// How much the primitives build. `Far` makes the lighter version of a model that the game
// draws far off: no chamfers, half the segments round every curve, and no rods or slivers so
// thin that they would be under a pixel there, unless they are of one of the `glowing`
// materials (a lamp shows from afar however small). Set for a whole run of the builders.
enum class Detail { Full, Far };
void setDetail(Detail d, std::vector<std::string> glowing = {});
Detail detail();

class Mesh {
 public:
  // Everything emitted goes through the current transform; push/pop nest.
  void push(const mat4& m);
  void pop();
  void translate(vec3 t);
  void rotate(float degrees, vec3 axis);
  void scale(vec3 s);

  // A triangle whose front side faces `outward` (in local coordinates): the winding is fixed
  // to match, so callers never have to think about vertex order.
  void tri(const std::string& mat, vec3 a, vec3 b, vec3 c, vec3 outward);
  // A planar polygon, fanned, facing `outward`.
  void poly(const std::string& mat, const std::vector<vec3>& pts, vec3 outward);
  // A convex polygon of a convex solid around `centre`: faces away from it.
  void face(const std::string& mat, const std::vector<vec3>& pts, vec3 centre);

  // ---- primitives ----
  // Box with chamfered edges and corners (bevel 0 gives a plain box).
  void box(const std::string& mat, vec3 centre, vec3 size, float bevel = 0.0f);
  // Convex hexahedron from its eight corners (bottom four then top four, same order).
  void hexa(const std::string& mat, const std::array<vec3, 8>& c);
  // Convex profile in the (z, y) plane extruded along X from x0 to x1, ends chamfered.
  void prismX(const std::string& mat, const std::vector<vec2>& profileZY, float x0, float x1,
              float bevel = 0.0f);
  // Surface of revolution around local Y: profile points are (radius, y). The outside of the
  // profile lies to the right of travel with y up and radius to the right... see mesh.cpp.
  void lathe(const std::string& mat, const std::vector<vec2>& profileRY, int segments,
             bool closed = false, float startDeg = 0.0f, float sweepDeg = 360.0f);
  // Cylinder along Y centred at `centre`, chamfered rims.
  void cylinderY(const std::string& mat, vec3 centre, float radius, float height, int segments,
                 float chamfer = 0.0f);
  // Cylinder between two points.
  void tube(const std::string& mat, vec3 a, vec3 b, float radius, int segments,
            float chamfer = 0.0f);
  void sphere(const std::string& mat, vec3 centre, float radius, int segments, int rings);
  // Torus around local Y.
  void torusY(const std::string& mat, vec3 centre, float major, float minor, int segments,
              int sides);
  // Cone/frustum along Y from y0 (radius r0) to y1 (radius r1).
  void frustumY(const std::string& mat, vec3 centre, float r0, float r1, float y0, float y1,
                int segments);

  // Snow on everything built so far: triangles of the listed materials whose face points up
  // by more than `minUp` (the y of its normal) move to material `snow`.
  void snowOver(const std::string& snow, float minUp, const std::vector<std::string>& materials);

  // Hidden faces: every closed convex primitive (box, hexa, prism, cylinder, sphere, ...) is
  // remembered as a solid; a triangle lying wholly inside or flat against another solid and
  // facing into it can never be seen and is dropped. Solids of the `seeThrough` materials
  // hide nothing. With `ground` set, faces lying on y = ground and facing down go too.
  void cullHidden(const std::vector<std::string>& seeThrough);
  void dropGroundFaces(float groundY) {
    ground_ = groundY;
    hasGround_ = true;
  }

  const std::vector<Batch>& batches() const { return batches_; }
  bool empty() const { return batches_.empty(); }

 private:
  struct Solid {
    std::vector<vec4> planes;  // outward normal and offset: inside where dot(n, p) + w <= 0
    vec3 lo, hi;
    std::vector<std::string> materials;
  };
  // Primitives open a solid while they emit; nested primitives belong to the outermost one.
  void beginSolid();
  void endSolid();

  Batch& batch(const std::string& mat);
  std::vector<Batch> batches_;
  std::vector<mat4> stack_{mat4(1.0f)};
  std::vector<Solid> solids_;
  int solidDepth_ = 0;
  std::vector<vec3> solidTris_;
  std::vector<std::string> solidMats_;
  float ground_ = 0;
  bool hasGround_ = false;
};

struct Node {
  std::string name;
  int parent = -1;
  vec3 translation{0, 0, 0};
  Mesh mesh;
};

struct Model {
  std::vector<Material> materials;
  std::vector<Node> nodes;
  Mesh& root(const std::string& name = "root");  // first node, made on demand
  int add(const std::string& name, int parent, vec3 translation);
};

// Convex polygon moved inwards by `d` on every edge.
std::vector<vec2> inset(const std::vector<vec2>& poly, float d);
// Points on an arc (degrees), counter-clockwise.
std::vector<vec2> arc(vec2 centre, float radius, float fromDeg, float toDeg, int steps);

}  // namespace modelgen
