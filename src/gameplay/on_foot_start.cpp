/*
 * Holds a level in its on-foot state until the driver reaches the cab door, then switches it over
 * to driving. The onFoot flag governs everything: while it is set, everyFrame parks the truck,
 * moves this trigger to the door and looks for the keys. Entering the trigger either shows the
 * locked hint or calls handOver, which clears the flag and reverses what onFirstFrame hid.
 */
#include "gameplay/on_foot_start.h"

#include "character/player_controller.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/runtime/runtime.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace haulage::game {

HAULAGE_REGISTER(OnFootStart);

namespace {
VehicleController* playerTruck(World& world) {
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world);
    return vehicles ? vehicles->playerVehicle().get() : nullptr;
}
}  // namespace

void OnFootStart::onFirstFrame() {
    if (!onFoot) return;
    setActive(driveCamera, false);
    for (const Handle<Object>& o : drivingInterface) setActive(o, false);
    keepTruckParked();
}

void OnFootStart::everyFrame() {
    if (!onFoot) return;
    // Repeated each frame because the truck may be replaced or started at any time before the
    // driver boards.
    keepTruckParked();
    takeKeysWhenReached();
}

void OnFootStart::onDisabled() {
    // Taking cover and leaving it sets the body loose at the scene's root, outside the level.
    if (onFoot && driver) setActive(Handle<Object>(&driver->object()), false);
}

void OnFootStart::keepTruckParked() {
    VehicleController* truck = playerTruck(world());
    if (!truck) return;
    // A truck spawned while the driver is on foot (a truck won mid-level) starts running: stop it.
    if (truck->engineRunning || truck->engineStarting()) truck->killEngine();
    truck->setDriverInput(0, 0, true);
    const Transform& cab = truck->transform();
    // The offset is turned with the truck before it is added. For an unrotated truck at (10, 0, 5)
    // with its seat at (-0.5, 2, 1), the default offset puts the door at (8.1, 1.2, 6).
    const Vec3 door = cab.position() + cab.rotation() * (truck->driverSeat + doorOffset);
    if (transform().position() != door) transform().setPosition(door);
    if (transform().rotation() != cab.rotation()) transform().setRotation(cab.rotation());
}

void OnFootStart::takeKeysWhenReached() {
    // The null test on keys must come before the comparison, or a driver holding nothing would
    // match a level without keys.
    if (hasKeys || !keys || !driver || driver->pickUpItem() != keys.get()) return;
    hasKeys = true;
    keys->setActive(false);
    setActive(lockedHint, false);
    log().info("OnFootStart: the truck's keys are picked up");
}

bool OnFootStart::isDriver(const Object& other) const { return driver && &other == &driver->object(); }

void OnFootStart::onTriggerEnter(Object& other) {
    if (!onFoot || !isDriver(other)) return;
    // Checked here as well as in everyFrame, so keys reached since the last frame already open the
    // door.
    takeKeysWhenReached();
    if (keys && !hasKeys) {
        log().info("OnFootStart: the cab is locked until the truck's keys are picked up");
        setActive(lockedHint, true);
        return;
    }
    handOver();
}

void OnFootStart::onTriggerLeave(Object& other) {
    if (isDriver(other)) setActive(lockedHint, false);
}

void OnFootStart::handOver() {
    if (!onFoot) return;
    // Cleared first, so a second call returns early and keepTruckParked no longer pulls the
    // handbrake on.
    onFoot = false;
    setActive(lockedHint, false);
    // The body leaves its root while it takes cover, so it is switched off on its own too.
    if (driver) setActive(Handle<Object>(&driver->object()), false);
    setActive(character, false);
    runtime().input().setCursorLocked(false);
    for (const Handle<Object>& o : onFootOnly) setActive(o, false);
    for (const Handle<Object>& o : drivingInterface) setActive(o, true);
    setActive(driveCamera, true);
    if (VehicleController* truck = playerTruck(world())) {
        // The handbrake is released before the engine starts; with no truck the rest of the
        // handover still happens.
        truck->setDriverInput(0, 0, false);
        truck->startEngine();
    }
    log().info("OnFootStart: the driver is aboard");
}

}  // namespace haulage::game
