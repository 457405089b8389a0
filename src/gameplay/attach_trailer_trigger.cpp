/*
 * Replaces the player's truck with a new copy from the vehicle catalogue when its trigger is
 * entered. The old truck is switched off first, then spawnBeside checks, creates and starts the
 * new one and makes it the player vehicle. The camera is set even when the scene has no vehicle
 * manager.
 */
#include "gameplay/attach_trailer_trigger.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/runtime/runtime.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "state/stored_keys.h"

namespace haulage::game {

HAULAGE_REGISTER(AttachTrailerTrigger);

namespace {

/// A running copy of catalogue entry `index` at a world pose, made the player vehicle. Unlike
/// VehicleSceneManager::spawn, the previous player vehicle is left in the world.
void spawnBeside(VehicleSceneManager& vehicles, World& world, Log& log, int index, const Vec3& position,
                 const Quat& rotation) {
    const bool inCatalogue = index >= 0 && static_cast<std::size_t>(index) < vehicles.vehicles.size();
    Object* tmpl = inCatalogue ? vehicles.vehicles[static_cast<std::size_t>(index)].get() : nullptr;
    // Checking the template for a controller before copying it is what lets the copy's controller
    // be used below without a null test.
    if (!tmpl || !tmpl->getComponent<VehicleController>()) {
        log.errorf("AttachTrailerTrigger: no usable vehicle number {} in the catalogue", index);
        return;
    }
    Object& copy = world.instantiate(*tmpl, position, rotation);
    // A template may be kept inactive, so its copy is switched on before the engine starts.
    if (!copy.activeSelf()) copy.setActive(true);
    VehicleController* truck = copy.getComponent<VehicleController>();
    truck->startEngineInstantly();
    vehicles.setPlayerVehicle(*truck);
}

}  // namespace

void AttachTrailerTrigger::onTriggerEnter(Object& /*other*/) {
    // Read before the scene's calls run, so a selection they change does not affect this swap.
    const std::int32_t index = storedTruck(Stored(*runtime().store()), log());
    enterEvent.invoke(log());

    if (VehicleSceneManager* vehicles = VehicleSceneManager::current(world())) {
        if (Object* current = vehicles->playerVehicleObject()) current->setActive(false);
        // With no spawn object the truck stands at the world origin, unrotated.
        const Vec3 position = playerSpawnPos ? playerSpawnPos->transform().position() : Vec3(0);
        const Quat rotation = playerSpawnPos ? playerSpawnPos->transform().rotation() : kIdentityRotation;
        spawnBeside(*vehicles, world(), log(), index, position, rotation);
    }
    if (VehicleCamera* camera = world().findFirst<VehicleCamera>()) {
        camera->height = tpsHeight;
        camera->distance = tpsDistance;
    }
    object().setActive(false);
}

}  // namespace haulage::game
