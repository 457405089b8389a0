/*
 * Moves the player's truck to a set pose when something enters the trigger, then switches its own
 * object off.
 */
#include "gameplay/test_spawn.h"

#include "platform/vehicle/vehicle_scene_manager.h"

namespace haulage::game {

HAULAGE_REGISTER(testSpawn);

void testSpawn::onTriggerEnter(Object& /*other*/) {
    if (trailer) trailer->isKinematic = true;
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    // Set before the event fires, so the calls it makes can already read it. Without a vehicle
    // manager it is null and only the move is skipped.
    playerPos = Handle<Object>(vehicles ? vehicles->playerVehicleObject() : nullptr);
    enterEvent.invoke(log());
    if (playerPos && playerSpawnPos) {
        Transform& truck = playerPos->transform();
        truck.setLocalPosition(playerSpawnPos->transform().localPosition());
        truck.setEulerAngles(playerSpawnPos->transform().eulerAngles());
    }
    object().setActive(false);
}

}  // namespace haulage::game
