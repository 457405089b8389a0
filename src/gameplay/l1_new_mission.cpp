/*
 * Handles dropping the load: the drop button shows while the player is inside the trigger, and
 * pressing it swaps `dubba` for `dubba2` at once. Three seconds later handleAnimGap restores the
 * level's default state, shows the destination and starts the truck.
 */
#include "gameplay/l1_new_mission.h"

#include "gameplay/level_no1.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace haulage::game {

HAULAGE_REGISTER(L1NewMission);

void L1NewMission::onTriggerEnter(Object& other) {
    if (other.tag() == "Player") setActive(DropButton, true);
}

void L1NewMission::onTriggerLeave(Object& other) {
    if (other.tag() == "Player") setActive(DropButton, false);
}

void L1NewMission::onDropPress() {
    // Started first, yet its effects come last, because it begins with the wait.
    startSequence(handleAnimGap());
    setActive(PlayerControlCanvas, false);
    if (doorsAnimator) doorsAnimator->setTrigger("closeDoors");
    if (PlayerAnimator) PlayerAnimator->setBool("IsLifting", false);
    setActive(dubba, false);
    setActive(dubba2, true);
}

Sequence L1NewMission::handleAnimGap() {
    co_await waitSeconds(3);
    if (LevelNo1* level = LevelNo1::Instance.get()) level->reStoreDefault();
    setActive(Destination, true);
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    // No vehicle manager gives an empty handle, which skips the engine start.
    if (Handle<VehicleController> truck = vehicles ? vehicles->playerVehicle() : Handle<VehicleController>{})
        truck->startEngineInstantly();
}

}  // namespace haulage::game
