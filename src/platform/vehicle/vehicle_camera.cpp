// The driving camera's six views.

#include "platform/vehicle/vehicle_camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime_core.h"
#include "platform/input/input.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace haulage {

HAULAGE_REGISTER(VehicleCamera);

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

/// Yaw-only heading of a transform (the chase view does not roll with the truck).
Vec3 flatForward(const Transform& t) {
    Vec3 f = t.forward();
    f.y = 0;
    // A truck standing on its nose or tail leaves almost no level part to normalize, so kForward
    // stands in.
    return glm::dot(f, f) > 1e-6f ? glm::normalize(f) : kForward;
}

}  // namespace

void VehicleCamera::setMode(VehicleCameraMode m) {
    // Selecting the current mode again requests no snap, so smoothing carries on undisturbed.
    if (m != mode) snap_ = true;
    mode = m;
}

void VehicleCamera::nextMode() {
    // The count comes from the described entries, so the cycle needs mode values running from 0
    // without gaps; with six entries, 5 wraps to 0.
    constexpr int kModes = static_cast<int>(std::size(EnumDescription<VehicleCameraMode>::entries));
    setMode(static_cast<VehicleCameraMode>((static_cast<int>(mode) + 1) % kModes));
}

// An explicit target wins; when its handle yields null, the player's vehicle is followed.
Object* VehicleCamera::followed() const {
    if (Object* t = target.get()) return t;
    if (VehicleSceneManager* m = VehicleSceneManager::current(world())) return m->playerVehicleObject();
    return nullptr;
}

void VehicleCamera::afterEveryFrame() {
    Object* t = followed();
    if (!t) return;
    // A new target is jumped to, since easing would sweep the view across the space between the
    // two.
    if (Handle<Object>(t) != lastTarget_) snap_ = true;
    lastTarget_ = Handle<Object>(t);
    const Transform& tt = t->transform();
    const Vec3 at = tt.position();
    const VehicleController* vc = t->getComponent<VehicleController>();
    Transform& me = transform();

    Vec3 pos = me.position();
    Quat rot = me.rotation();
    bool smooth = false;
    switch (mode) {
        case VehicleCameraMode::ThirdPerson: {
            const Input& input = core().system<Input>();
            const float dt = static_cast<float>(time().frameTime());
            // With the button released, the yaw decays by elapsed time, not frame count: at
            // orbitReturn 2, half a second leaves about 37% of it.
            if (input.key("MouseRight")) orbitYaw = std::clamp(orbitYaw + input.axis("Mouse X") * orbitSpeed, -180.0f, 180.0f);
            else orbitYaw *= std::exp(-orbitReturn * dt);
            const Vec3 f = glm::angleAxis(orbitYaw * kDegToRad, kUp) * flatForward(tt);
            pos = at - f * distance + kUp * height;
            rot = lookRotation(at + kUp * 1.5f - pos, kUp);
            smooth = true;
            break;
        }
        case VehicleCameraMode::FirstPerson:
            pos = tt.transformPoint(vc ? vc->driverSeat : Vec3(0, 2, 1));
            rot = tt.rotation();
            break;
        case VehicleCameraMode::Wheel:
            pos = tt.transformPoint(wheelOffset);
            rot = tt.rotation();
            break;
        case VehicleCameraMode::Fixed:
            pos = fixedPosition;
            rot = lookRotation(at - pos, kUp);
            break;
        case VehicleCameraMode::Cinematic: {
            const float angle = static_cast<float>(time().gameClock()) * cinematicSpeed * kDegToRad;
            pos = at + Vec3(std::sin(angle), 0, std::cos(angle)) * (distance * 1.5f) + kUp * height;
            rot = lookRotation(at - pos, kUp);
            break;
        }
        case VehicleCameraMode::Top:
            pos = at + kUp * topHeight;
            // Looking straight down, kUp is parallel to the view and could not settle the roll, so
            // the truck's heading points up the screen.
            rot = lookRotation(-kUp, flatForward(tt));
            break;
    }
    if (smooth && !snap_ && followSharpness > 0) {
        // The share of the gap closed this frame depends on elapsed time: sharpness 5 over 0.1 s
        // gives about 0.39, and two 0.05 s steps towards a still pose cover the same.
        const float k = 1 - std::exp(-followSharpness * static_cast<float>(time().frameTime()));
        pos = glm::mix(me.position(), pos, k);
        rot = glm::slerp(me.rotation(), rot, k);
    }
    // Cleared only once a pose is worked out, so a snap requested while nothing is followed stays
    // pending.
    snap_ = false;
    me.setPositionAndRotation(pos, rot);
}

}  // namespace haulage
