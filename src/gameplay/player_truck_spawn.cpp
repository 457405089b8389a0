#include "gameplay/player_truck_spawn.h"

#include "platform/core/runtime.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "state/stored_keys.h"

namespace haulage::game {

HAULAGE_REGISTER(PlayerTruckSpawn);

void PlayerTruckSpawn::onFirstFrame() {
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    if (!vehicles) {
        log().error("PlayerTruckSpawn: this scene has no vehicle manager; no truck is spawned");
        return;
    }
    const Transform& at = object().transform();
    // An index outside the catalogue is logged by the manager and leaves the level without a truck.
    vehicles->spawn(stored(runtime()).get(key::truck), at.position(), at.rotation());
}

}  // namespace haulage::game
