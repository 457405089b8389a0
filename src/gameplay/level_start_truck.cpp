#include "gameplay/level_start_truck.h"

#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/runtime.h"
#include "platform/vehicle/trailer_link.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "state/stored_keys.h"

namespace haulage::game {

HAULAGE_REGISTER(LevelStartTruck);

void LevelStartTruck::onFirstFrame() { spawnTruck(); }

void LevelStartTruck::spawnTruck() {
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    if (!vehicles) {
        log().error("LevelStartTruck: this scene has no vehicle manager; no truck is spawned");
        return;
    }
    if (!vehicles->spawn(storedTruck(stored(runtime()), log()), transform().position(), transform().rotation()))
        return;
    hitchTrailer();
}

void LevelStartTruck::hitchTrailer() {
    // The start of a level that is not being played couples nothing: one button may name the
    // start points of every level.
    if (!isLive()) return;
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    Handle<VehicleController> truck = vehicles ? vehicles->playerVehicle() : Handle<VehicleController>{};
    TrailerLink* link = trailer.get();
    if (!truck || !link || link->isHitched()) return;
    // Trucks carry their hitch at different points: the trailer is lined up behind this one.
    link->lineUpBehind(*truck);
    link->hitchTo(*truck);
}

}  // namespace haulage::game
