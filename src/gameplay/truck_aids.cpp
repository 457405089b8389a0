/*
 * Runs the truck's lights, levelling, body and cab display, speed text and the objects that follow
 * it. The followers and the speed text get the truck through one helper that looks it up on each
 * call, so no pointer to it has to outlive a frame. The light switch works on a list rebuilt each
 * frame, and the cab display follows the camera's mode. The showcase is the one part that spans
 * several frames in a single routine, as a sequence that waits between cameras.
 */
#include "gameplay/truck_aids.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/media/mesh_renderer.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace haulage::game {

HAULAGE_REGISTER(HeadlightTriggz);
HAULAGE_REGISTER(TruckStabilizer);
HAULAGE_REGISTER(Interior);
HAULAGE_REGISTER(SpeedOmeter);
HAULAGE_REGISTER(minimapPlayer);
HAULAGE_REGISTER(cameraAngles);
HAULAGE_REGISTER(keepStraight);
HAULAGE_REGISTER(IdleRigidbody);
HAULAGE_REGISTER(forcePosition);

namespace {

/// The player vehicle of the scene that drives, or null.
VehicleController* playerVehicle(World& world) {
    // Null both when the scene has no vehicle manager and when the manager has no player vehicle,
    // so callers need a single test.
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world);
    return vehicles ? vehicles->playerVehicle().get() : nullptr;
}

void setRenderers(const std::vector<Handle<Object>>& objects, bool enabled) {
    for (const Handle<Object>& o : objects)
        if (o)
            if (auto* renderer = o->getComponent<MeshRenderer>()) renderer->enabled = enabled;
}

}  // namespace

// ---- headlights ------------------------------------------------------------------------------

void HeadlightTriggz::findLights() {
    const std::vector<Object*> found = world().findAllWithTag(kTag);
    // Cleared before the empty check, so lights of a truck that has gone do not linger in the
    // list.
    truckLights.clear();
    if (found.empty()) {
        log().warningf("No object is tagged \"{}\".", kTag);
        return;
    }
    for (Object* o : found) {
        Light* light = o->getComponent<Light>();
        if (!light) log().warningf("{} is tagged \"{}\" but has no light.", o->name(), kTag);
        truckLights.emplace_back(light);  // an empty entry where there is none
    }
    log().infof("Found {} truck lights.", truckLights.size());
}

void HeadlightTriggz::ToggleLights() {
    if (truckLights.empty()) {
        log().warning("Cannot toggle lights; no truck lights found yet.");
        return;
    }
    // Each light flips from its own state, so lights that were out of step with one another stay
    // out of step.
    for (const Handle<Light>& light : truckLights)
        if (light) light->enabled = !light->enabled;
    // The message reports the first entry alone, and is left out when that entry has no light.
    if (const Light* first = truckLights.front().get())
        log().info(std::string("Truck lights are now ") + (first->enabled ? "ON" : "OFF"));
}

// ---- stabiliser ------------------------------------------------------------------------------

float TruckStabilizer::NormalizeAngle(float angle) {
    // Corrects by one turn at most, so the result is in range only for inputs from -540 to 540:
    // 350 becomes -10, while 700 would come out as 340.
    if (angle > 180) angle -= 360;
    if (angle < -180) angle += 360;
    return angle;
}

void TruckStabilizer::onFirstFrame() { rb = object().getComponent<RigidBody>(); }

void TruckStabilizer::everyFrame() {
    Transform& t = transform();
    const Vec3 euler = t.localEulerAngles();
    // Normalised first because a slight tilt can read as 350 degrees, which would look far past a
    // limit of 25 instead of 10 degrees the other way.
    const float pitch = NormalizeAngle(euler.x);
    const float roll = NormalizeAngle(euler.z);
    if (std::abs(pitch) <= maxPitchAngle && std::abs(roll) <= maxRollAngle) return;

    // The target is the nearest allowed tilt, not level, and the heading is kept: a roll of 40
    // with a limit of 25 aims for 25.
    const Quat target = quatFromEuler(Vec3(std::clamp(pitch, -maxPitchAngle, maxPitchAngle), euler.y,
                                           std::clamp(roll, -maxRollAngle, maxRollAngle)));
    // Past a whole step the turn would overshoot the target, so the share stops at 1.
    const float share = std::clamp(stabilizationSpeed * static_cast<float>(time().frameTime()), 0.0f, 1.0f);
    // At speed 2 and a 0.02 s frame the share is 0.04, so a 15 degree excess shrinks by 0.6
    // degrees in that frame, and by less as the gap closes.
    t.setLocalRotation(glm::slerp(t.localRotation(), target, share));
}

// ---- body and interior -----------------------------------------------------------------------

void Interior::showBody(bool body) {
    // The two lists get opposite states, so a mesh listed in both would end up with the
    // interior's.
    setRenderers(truckBodyMesh, body);
    setRenderers(truckInterior, !body);
}

void Interior::everyFrame() {
    const VehicleCamera* camera = world().findFirst<VehicleCamera>();
    if (!camera) return;
    if (camera->mode == VehicleCameraMode::FirstPerson)
        showBody(false);
    else if (camera->mode == VehicleCameraMode::ThirdPerson)
        showBody(true);
    // wheel, fixed, cinematic and top views keep whichever was shown last
}

// ---- speed, minimap, effects -----------------------------------------------------------------

void SpeedOmeter::onFirstFrame() { speedOMeterText = object().getComponent<Text>(); }

void SpeedOmeter::everyFrame() {
    const VehicleController* truck = playerVehicle(world());
    if (!truck || !speedOMeterText) return;
    // Reversing reads as a plain speed, never a negative one.
    speedOMeterText->text = fmt::format("Speed: {} km/h", std::lround(std::abs(truck->currentSpeedKmh)));
}

void minimapPlayer::everyFrame() {
    if (const VehicleController* truck = playerVehicle(world())) {
        const Transform& t = truck->transform();
        // Rotation is copied too, so the marker turns with the truck.
        transform().setPositionAndRotation(t.position(), t.rotation());
    }
}

void keepStraight::afterEveryFrame() {
    const VehicleController* truck = playerVehicle(world());
    if (!truck) return;
    // With no truck the early return leaves this at its last value, so it is no sign that a truck
    // exists now.
    rainRefPos = &truck->object();
    // Position only: the effect keeps its own rotation and does not tilt with the truck.
    transform().setPosition(truck->transform().position());
}

void IdleRigidbody::onFirstFrame() {
    rb = object().getComponent<RigidBody>();
    if (!rb) return;
    // Done once, so forces acting later can set the body moving again.
    rb->setVelocity(Vec3(0));
    rb->setAngularVelocity(Vec3(0));
}

void forcePosition::everyFrame() {
    if (pos) transform().setPosition(pos->transform().position());
}

// ---- camera showcase -------------------------------------------------------------------------

void cameraAngles::onEnabled() {
    // The pose is taken once, before the sequence starts; the cameras do not follow a truck that
    // drives on.
    if (const VehicleController* truck = playerVehicle(world())) {
        const Transform& t = truck->transform();
        transform().setPositionAndRotation(t.position(), t.rotation());
    }
    startSequence(cameraTiminings());
}

Sequence cameraAngles::cameraTiminings() {
    setActive(canvas, false);
    setActive(camera, true);
    co_await waitSeconds(2);
    // Each camera goes off before the next comes on, so the sequence never has two of them
    // switched on together.
    setActive(camera, false);
    setActive(camera2, true);
    co_await waitSeconds(2);
    setActive(camera2, false);
    setActive(camera3, true);
    co_await waitSeconds(2);
    setActive(camera3, false);
    object().setActive(false);
    setActive(canvas, true);
}

}  // namespace haulage::game
