/*
 * Stops the player's vehicle when an object tagged Player enters the trigger, then lets a
 * coroutine end the Cargo level.
 */
#include "gameplay/newlevel1end.h"

#include "levels/level_manager_cargo_mode.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace haulage::game {

HAULAGE_REGISTER(newlevel1end);

void newlevel1end::onTriggerEnter(Object& other) {
    if (other.tag() != "Player") return;
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    // The vehicle comes from the scene manager, not from the object that entered; if there is
    // none, the delayed ending still starts.
    if (Handle<VehicleController> truck = vehicles ? vehicles->playerVehicle() : Handle<VehicleController>{}) {
        if (RigidBody* body = truck->body()) {
            body->setVelocity(Vec3(0));
            body->setAngularVelocity(Vec3(0));
        }
    }
    startSequence(oneSecdelay());
}

Sequence newlevel1end::oneSecdelay() {
    co_await waitSeconds(1);
    if (DrvCamera) DrvCamera->setActive(false);
    if (LevelManagerCargoMode* manager = LevelManagerCargoMode::Instance.get()) manager->customLevelEnd();
}

}  // namespace haulage::game
