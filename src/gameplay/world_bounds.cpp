/*
 * Watches the player's truck and the walkers every frame and returns those that drop below the
 * world. Each watched object has a Start record holding its place of return and its place in the
 * previous frame. follow updates that record before fallen is tested, and putBack then reads it.
 * The truck prefers a reached checkpoint over its record.
 */
#include "gameplay/world_bounds.h"

#include <fmt/format.h>

#include <algorithm>

#include "character/player_controller.h"
#include "gameplay/checkpoints.h"
#include "gameplay/player_movement.h"
#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/runtime.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace haulage::game {

HAULAGE_REGISTER(WorldBounds);

namespace {

// Null when the world has no vehicle manager or the manager has no player vehicle; callers must
// test for it.
VehicleController* playerTruck(World& world) {
    VehicleSceneManager* manager = VehicleSceneManager::current(world);
    return manager ? manager->playerVehicle().get() : nullptr;
}

/// The level's checkpoint set, when it has one and a checkpoint has been reached.
CheckPoint* reachedCheckpoints(World& world) {
    Object* set = world.findWithTag("checkpointP");
    CheckPoint* checkpoints = set && set->activeInHierarchy() ? set->getComponent<CheckPoint>() : nullptr;
    return checkpoints && checkpoints->currentHighestCheckPoint >= 1 ? checkpoints : nullptr;
}

}  // namespace

// Records of objects that no longer exist are dropped on each call. The returned reference holds
// only until the next call, which may erase from or add to the vector.
WorldBounds::Start& WorldBounds::startOf(Object& o) {
    std::erase_if(starts_, [](const Start& s) { return !s.object; });
    for (Start& s : starts_)
        if (s.object.get() == &o) return s;
    const Vec3 at = o.transform().position();
    // The current place also becomes `last`, so a new object's first distance check gives zero and
    // does not count as a placement.
    starts_.push_back(Start{Handle<Object>(&o), at, o.transform().rotation(), at});
    return starts_.back();
}

void WorldBounds::follow(Object& o) {
    Start& start = startOf(o);
    const Vec3 at = o.transform().position();
    // With the default 10, a jump of 12 m between two frames moves the start, while one of exactly
    // 10 m does not. A place below the limit is never taken, as the object would be returned into
    // the fall.
    if (!fallen(o) && glm::length(at - start.last) > placedFarther) {
        start.position = at;
        start.rotation = o.transform().rotation();
    }
    start.last = at;
}

// With the defaults the limit is 0 - 5 = -5: a height of -5 still counts as in the world, -5.1 as
// fallen.
bool WorldBounds::fallen(const Object& o) const { return o.transform().position().y < groundLevel - fallDepth; }

void WorldBounds::putBack(Object& o) {
    Start& start = startOf(o);
    o.transform().setPositionAndRotation(start.position, start.rotation);
    // Without this, the next follow would see the return itself as a long jump and note a new
    // start.
    start.last = start.position;
    if (RigidBody* body = o.getComponent<RigidBody>()) {
        // Clears the speed gathered in the fall, which the body would otherwise carry on with from
        // the start.
        body->setVelocity(Vec3(0));
        body->setAngularVelocity(Vec3(0));
    }
}

void WorldBounds::respawnPlayer() {
    if (CheckPoint* checkpoints = reachedCheckpoints(world())) {
        checkpoints->respawnTruck();
        return;
    }
    VehicleController* truck = playerTruck(world());
    if (!truck) return;
    putBack(truck->object());
    // putBack stops only the rigid body; the vehicle controller's speed is set separately.
    truck->setSpeedKmh(0);
}

void WorldBounds::everyFrame() {
    // An inactive truck is not followed, so `last` keeps the place where it was last seen active.
    // If it returns far from there, that counts as a placement.
    if (VehicleController* truck = playerTruck(world()); truck && truck->object().activeInHierarchy()) {
        follow(truck->object());
        if (fallen(truck->object())) {
            log().info(fmt::format("WorldBounds: {} fell off the world and is put back", truck->object().name()));
            respawnPlayer();
        }
    }
    // The walkers of either kind: the third-person character and the yard walker.
    std::vector<Object*> walkers;
    for (auto* character : world().findAll<Veltmark::PlayerController>()) walkers.push_back(&character->object());
    // An object carrying both components is listed once, so it is not followed and put back twice
    // in a frame.
    for (auto* yard : world().findAll<PlayerMovement>())
        if (std::find(walkers.begin(), walkers.end(), &yard->object()) == walkers.end()) walkers.push_back(&yard->object());
    for (Object* walker : walkers) {
        follow(*walker);
        if (!fallen(*walker)) continue;
        log().info(fmt::format("WorldBounds: {} fell off the world and is put back", walker->name()));
        putBack(*walker);
        // The yard walker keeps its vertical speed in its own field, which putBack does not touch.
        if (auto* yard = walker->getComponent<PlayerMovement>()) yard->verticalVelocity = 0;
    }
}

}  // namespace haulage::game
