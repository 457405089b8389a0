/*
 * Runs a timed level whose cut-scene ends with a newly spawned truck. The frame hook feeds
 * startTime, which ticks until the timer or the level manager has settled the outcome.
 * AnimationStart hides the truck and holds the trailer, then starts a timed sequence that swaps
 * cameras, shows an animation truck and spawns the replacement. That sequence uses the clip length
 * and truck index stored by onCreated and onFirstFrame, so both must have run first.
 */
#include "gameplay/level_heavy_vehicle.h"

#include "gameplay/level_timer.h"

#include <fmt/format.h>

#include <cmath>
#include <iostream>
#include <string_view>

#include "levels/level_manager_heavy_vehicle_mode.h"
#include "platform/core/world.h"
#include "platform/media/animation_player.h"
#include "platform/runtime/runtime.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "state/stored_keys.h"

namespace haulage::game {

HAULAGE_REGISTER(LevelHeavyVehicle);

namespace {
void setActive(const Handle<Object>& o, bool active) {
    // An unset handle is skipped, so callers can pass scene references without checking them.
    if (o) o->setActive(active);
}

/// The highest animation-truck index the cut-scene looks at.
constexpr std::int32_t kLastAnimationTruck = 10;


}  // namespace

// ---- start of the level ---------------------------------------------------------------------

void LevelHeavyVehicle::onCreated() {
    // The cut-scene switches one truck on and no others off, so all of them have to start hidden.
    for (const Handle<Object>& truck : animTrucks)
        if (truck && truck->activeInHierarchy()) truck->setActive(false);
    setActive(instruction, true);
    const auto* player = object().getComponent<AnimationPlayer>();
    // Without an AnimationPlayer the length is 0, and the cut-scene runs through with only its two
    // short fixed waits.
    animationTime = player ? player->clipLength() : 0.0f;
}

void LevelHeavyVehicle::onFirstFrame() {
    setActive(AnimationCam, false);
    truckIndex = stored(runtime()).get(key::truck);
}

// ---- the countdown --------------------------------------------------------------------------

void LevelHeavyVehicle::everyFrame() {
    const bool instructionShown = instruction && instruction->activeInHierarchy();
    const LevelManagerHeavyVehicleMode* manager = LevelManagerHeavyVehicleMode::Instance.get();
    // A missing manager counts as not paused, so the countdown still runs.
    const bool paused = manager && manager->isGamePaused;
    if (!instructionShown && !paused) startTime();
}

void LevelHeavyVehicle::startTime() {
    const LevelManagerHeavyVehicleMode* manager = LevelManagerHeavyVehicleMode::Instance.get();
    // Once the manager has a result (a win on its way to the panel included), time is up no more.
    if ((manager && (manager->won || manager->resultDecided)) || gameOver) return;
    level_timer::tick(RequiredLevelTime, static_cast<float>(time().frameTime()), RemaingTimeText.get(), gameOver,
                      [this] { return runTurnOff(); });
}

void LevelHeavyVehicle::DisplayTime(float displayTime) {
    if (RemaingTimeText) RemaingTimeText->text = level_timer::format(displayTime);
}

void LevelHeavyVehicle::turnOff() { runTurnOff(); }

bool LevelHeavyVehicle::runTurnOff() {
    LevelManagerHeavyVehicleMode* manager = LevelManagerHeavyVehicleMode::Instance.get();
    // Each step below has a name, a readiness flag and an action. The manager, levelUI and Trailer
    // actions dereference without a check of their own, so each flag must go on testing exactly
    // what its action uses.
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    Object* truck = vehicles ? vehicles->playerVehicleObject() : nullptr;
    return level_timer::closeLevel("LevelHeavyVehicle", {
        {"the Heavy Vehicle level manager", manager != nullptr, [manager] { manager->LevelFailed(); }},
        {"levelUI", static_cast<bool>(levelUI), [this] { levelUI->setActive(false); }},
        {"Trailer", static_cast<bool>(Trailer), [this] { Trailer->object().setActive(false); }},
        // A truck hidden by an intro (or none at all) has nothing to hide; the close goes on.
        {"the player vehicle", true, [truck] { if (truck) truck->setActive(false); }},
    });
}

// ---- the cut-scene --------------------------------------------------------------------------

void LevelHeavyVehicle::AnimationStart() {
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    if (Object* truck = vehicles ? vehicles->playerVehicleObject() : nullptr) truck->setActive(false);
    // A kinematic body is not moved by forces, so the trailer stays put while its truck is hidden.
    // The sequence does not clear this; trailerRB2 does.
    if (Trailer) Trailer->isKinematic = true;
    startSequence(AnimationPlayMode());
}

Sequence LevelHeavyVehicle::AnimationPlayMode() {
    co_await waitSeconds(0.2);
    if (VehicleCamera* camera = world().findFirst<VehicleCamera>()) {
        // Remembered so that this same camera can be switched back on after the clip.
        playerCamera_ = camera;
        camera->object().setActive(false);
    }
    setActive(AnimationCam, true);
    hideUI();
    if (auto* player = object().getComponent<AnimationPlayer>()) player->play();
    // The index from the first frame only gates this step; the truck shown comes from the value
    // stored now. That value is checked against the list as well, so a stored 7 with five trucks
    // shows none.
    if (truckIndex >= 0 && truckIndex <= kLastAnimationTruck) {
        const std::int32_t chosen = stored(runtime()).get(key::truck);
        if (chosen >= 0 && static_cast<std::size_t>(chosen) < animTrucks.size())
            setActive(animTrucks[static_cast<std::size_t>(chosen)], true);
    }

    co_await waitSeconds(animationTime);
    displayUI();
    setActive(animTruck, false);

    co_await waitSeconds(0.1);
    if (playerCamera_) playerCamera_->object().setActive(true);
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    // The old truck stays hidden either way; without a vehicle manager or an attach point, no
    // replacement is spawned.
    if (vehicles && truckAttachPos) {
        const Transform& at = truckAttachPos->transform();
        // Registered as the player vehicle, controllable, with its engine running.
        vehicles->spawn(stored(runtime()).get(key::truck), at.position(), at.rotation());
    }
    // Goes off last, after the driving camera is back on and the truck has been spawned.
    setActive(AnimationCam, false);
}

void LevelHeavyVehicle::hideUI() {
    setActive(levelUI, false);
    if (VehicleSceneManager* vehicles = VehicleSceneManager::current(world()))
        vehicles->hideDrivingUiWithoutVehicle = true;
    setActive(speedOMeter, false);
}

void LevelHeavyVehicle::displayUI() {
    setActive(levelUI, true);
    setActive(speedOMeter, true);
}

// ---- the trailer ----------------------------------------------------------------------------

void LevelHeavyVehicle::trailerRB() {
    // Only the rotation locks change here; whether the body is kinematic is left as it was.
    if (!Trailer) return;
    Trailer->freezeRotationX = false;
    Trailer->freezeRotationY = false;
    Trailer->freezeRotationZ = true;
}

void LevelHeavyVehicle::trailerRB2() {
    if (Trailer) Trailer->isKinematic = false;
}

}  // namespace haulage::game
