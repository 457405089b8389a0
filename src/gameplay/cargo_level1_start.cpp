/*
 * Kills the engine of the player's truck when created, and does nothing if there is no vehicle
 * manager or no player vehicle yet.
 */
#include "gameplay/cargo_level1_start.h"

#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace haulage::game {

HAULAGE_REGISTER(cargoLEvel1Start);

void cargoLEvel1Start::onCreated() {
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    if (Handle<VehicleController> truck = vehicles ? vehicles->playerVehicle() : Handle<VehicleController>{})
        truck->killEngine();
}

}  // namespace haulage::game
