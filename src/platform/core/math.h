#pragma once
// Maths types and the one Euler-angle convention used everywhere.
//
// Axes: +X right, +Y up, +Z forward. Angles are in degrees wherever Euler angles appear.
// Euler (x, y, z) means: rotate z degrees about Z, then x about X, then y about Y, each about
// the parent's fixed axes; as a quaternion q = Ry(y) * Rx(x) * Rz(z). A positive yaw turns
// forward (+Z) towards right (+X). Angles read back are each in [0, 360); x comes from
// [-90, 90] before wrapping, so (x, y, z) and (180 - x, y + 180, z + 180) read back alike.

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace haulage {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// Quaternion from Euler degrees in the convention above.
Quat quatFromEuler(const Vec3& degrees);
/// Euler degrees of a rotation in the convention above, each in [0, 360).
Vec3 eulerFromQuat(const Quat& q);
/// The rotation whose forward (+Z) points along `dir`, keeping `up` as near up as it can;
/// no rotation for a zero direction.
Quat lookRotation(Vec3 dir, Vec3 up);

inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kForward{0, 0, 1};
inline const Quat kIdentityRotation{1, 0, 0, 0};

}  // namespace haulage
