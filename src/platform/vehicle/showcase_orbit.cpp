/*
 * Swings its object around the player's vehicle by recomputing the whole pose from the elapsed
 * time each frame, so it follows a moving or turning vehicle; enabling restarts the clock.
 */
#include "platform/vehicle/showcase_orbit.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace haulage {

HAULAGE_REGISTER(ShowcaseOrbit);

void ShowcaseOrbit::onEnabled() {
    elapsed_ = 0;
    place();
}

void ShowcaseOrbit::afterEveryFrame() {
    elapsed_ += static_cast<float>(time().frameTime());
    place();
    if (duration > 0 && elapsed_ >= duration) object().setActive(false);
}

void ShowcaseOrbit::place() {
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    Object* target = vehicles ? vehicles->playerVehicleObject() : nullptr;
    if (!target) return;
    const Transform& t = target->transform();
    Vec3 front = t.rotation() * Vec3(0, 0, 1);
    front.y = 0;
    // A vehicle pointing straight up or down has almost no level front, so its heading falls back
    // to 0, facing +z.
    const float heading = glm::length(front) > 1e-4f ? std::atan2(front.x, front.z) : 0.0f;
    // With the default settings the eye starts at 40 degrees and reaches 40 + 30 * 2 = 100 after
    // two seconds.
    const float angle = heading + glm::radians(startAngle + degreesPerSecond * elapsed_);
    const Vec3 centre = t.position();
    const Vec3 eye = centre + Vec3(std::sin(angle) * radius, height, std::cos(angle) * radius);
    transform().setPosition(eye);
    transform().setRotation(lookRotation(centre + Vec3(0, 0.8f, 0) - eye, Vec3(0, 1, 0)));
}

}  // namespace haulage
