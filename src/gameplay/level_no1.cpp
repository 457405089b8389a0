/*
 * Runs a timed level that moves between an on-foot character and a truck. Enabling the script
 * chooses the starting view and may replace the stored truck; disabling it writes the player's
 * choice back, so the two must stay paired. The frame hook feeds the countdown until a result
 * exists. AnimationStart swaps the real truck for an animation copy, and AnimationStop waits out
 * the clip before placing the character, using the handles cached in onEnabled.
 */
#include "gameplay/level_no1.h"

#include "gameplay/level_timer.h"

#include <fmt/format.h>

#include <cmath>
#include <iostream>
#include <string_view>

#include "levels/level_manager_cargo_mode.h"
#include "platform/core/world.h"
#include "platform/media/animation_player.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/runtime.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "state/stored_keys.h"

namespace haulage::game {

HAULAGE_REGISTER(LevelNo1);

namespace {
/// Where the character is put when it gets back into the truck.
constexpr Vec3 kBesideTheTruck{-1.1f, 0.5f, 2.0f};

/// The highest animation-truck index the intro looks at.
constexpr std::int32_t kLastAnimationTruck = 10;

/// Cargo levels on which truck 9 may not be driven.
bool truck9Barred(std::int32_t level) { return level == 3 || level == 5 || level == 7; }


}  // namespace

// ---- start of the level ---------------------------------------------------------------------

void LevelNo1::onCreated() {
    setActive(instruction, true);
    // The first script created keeps the slot; a later one takes it only if the handle has become
    // empty.
    if (!Instance) Instance = this;
}

void LevelNo1::onEnabled() {
    Stored s = stored(runtime());
    // AnimationStart and AnimationStop use these cached handles, so a later change to the public
    // fields does not reach them until the script is enabled again.
    rig_ = animTruck;
    rigTarget_ = animTruckPos;
    playerTransform_ = Player;
    playerTarget_ = PlayerPos;
    // The mere presence of this item selects the on-foot start: character, its camera-free canvas
    // and spawn pose on, driving view off. Otherwise the character and its canvas are hidden. The
    // pause button is off in both cases until displayUI shows it.
    if (level1FakeryItem) {
        // This level begins on foot.
        setActive(pauseButton, false);
        setActive(DrvCanvas, false);
        setActive(playerCanvas, true);
        setActive(DrvCam, false);
        setActive(Player, true);
        if (playerTransform_ && characterNewSpawnPos) {
            Transform& t = playerTransform_->transform();
            t.setLocalPosition(characterNewSpawnPos->transform().localPosition());
            t.setLocalRotation(characterNewSpawnPos->transform().localRotation());
        }
        truckIndex = s.get(key::truck);
        log().info("fakery found, activ player");
    } else {
        setActive(AnimationCam, false);
        setActive(Player, false);
        setActive(playerCanvas, false);
        setActive(pauseButton, false);
        truckIndex = s.get(key::truck);
    }

    // Read before the swap below, so it still holds the player's own choice when onDisabled needs
    // it.
    TruckIndex = s.get(key::truck);
    log().info("truckaaa" + std::to_string(TruckIndex));
    log().info("truckka " + std::to_string(TruckIndex));

    // With truck 9 stored on level 5, the stored value becomes 0 while TruckIndex keeps 9 for
    // onDisabled to restore. On level 4 nothing changes. This has to happen before LevelStartTruck
    // reads the stored truck on its first frame.
    if (TruckIndex == 9 && truck9Barred(s.get(key::cargoMode))) {
        problemFound = true;
        s.set(key::truck, 0);
        log().info("proc reached");
    }
}

void LevelNo1::onDisabled() {
    Stored s = stored(runtime());
    // The flag is cleared once used, so the old index is put back a single time.
    if (s.get(key::pbf) == "true") {
        s.set(key::truck, s.get(key::oldIndex));
        s.set(key::pbf, "false");
    }
    // Comes after the restore above, so TruckIndex wins if both apply.
    if (problemFound) s.set(key::truck, TruckIndex);
}

// ---- the countdown --------------------------------------------------------------------------

void LevelNo1::everyFrame() {
    const bool instructionShown = instruction && instruction->activeInHierarchy();
    const LevelManagerCargoMode* manager = LevelManagerCargoMode::Instance.get();
    // With no manager the level is treated as unpaused and time keeps running.
    const bool paused = manager && manager->isGamePaused;
    if (!instructionShown && !paused) startTime();
}

void LevelNo1::startTime() {
    const LevelManagerCargoMode* manager = LevelManagerCargoMode::Instance.get();
    // Once the manager has a result (a win on its way to the panel included), time is up no more.
    if ((manager && (manager->won || manager->resultDecided)) || gameOver) return;
    // The callback passes on runTurnOff's result, which tells the timer whether the closing steps
    // could run.
    level_timer::tick(RequiredLevelTime, static_cast<float>(time().frameTime()), RemaingTimeText.get(), gameOver,
                      [this] { return runTurnOff(); });
}

void LevelNo1::DisplayTime(float displayTime) {
    if (RemaingTimeText) RemaingTimeText->text = level_timer::format(displayTime);
}

void LevelNo1::turnOff() { runTurnOff(); }

bool LevelNo1::runTurnOff() {
    LevelManagerCargoMode* manager = LevelManagerCargoMode::Instance.get();
    // The truck step is marked ready even without a truck, because its action tests the pointer
    // itself. The other actions dereference directly and depend on the flag beside them, so flag
    // and action must be changed together.
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    Object* truck = vehicles ? vehicles->playerVehicleObject() : nullptr;
    return level_timer::closeLevel("LevelNo1", {
        {"the Cargo level manager", manager != nullptr, [manager] { manager->LevelFailed(); }},
        {"levelUI", static_cast<bool>(levelUI), [this] { levelUI->setActive(false); }},
        {"Trailer", static_cast<bool>(Trailer), [this] { Trailer->object().setActive(false); }},
        // A truck hidden by an intro (or none at all) has nothing to hide; the close goes on.
        {"the player vehicle", true, [truck] { if (truck) truck->setActive(false); }},
        {"Player", static_cast<bool>(Player), [this] { Player->setActive(false); }},
    });
}

// ---- the intro ------------------------------------------------------------------------------

void LevelNo1::AnimationStart() {
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    if (Handle<VehicleController> truck = vehicles ? vehicles->playerVehicle() : Handle<VehicleController>{}) {
        // Uncoupled before the truck is switched off, so the trailer is not left hitched to a
        // hidden vehicle.
        truck->detachTrailer();
        truck->object().setActive(false);
    }
    setActive(AnimationCam, true);
    if (VehicleCamera* camera = world().findFirst<VehicleCamera>()) camera->object().setActive(false);
    hideUI();
    if (auto* player = object().getComponent<AnimationPlayer>()) player->play();
    // Kinematic, so forces do not move the uncoupled trailer during the intro.
    if (Trailer) Trailer->isKinematic = true;

    // Puts the rig at its start pose before one of its trucks becomes visible.
    if (rig_ && rigTarget_) {
        rig_->transform().setLocalPosition(rigTarget_->transform().localPosition());
        rig_->transform().setEulerAngles(rigTarget_->transform().eulerAngles());
    }
    // Both limits apply: index 10 passes the constant, but with eight trucks in the list it shows
    // none.
    if (truckIndex >= 0 && truckIndex <= kLastAnimationTruck &&
        static_cast<std::size_t>(truckIndex) < animTrucks.size())
        setActive(animTrucks[static_cast<std::size_t>(truckIndex)], true);

    // Started last, so the clip is already playing when the wait for its length begins.
    startSequence(AnimationStop());
}

Sequence LevelNo1::AnimationStop() {
    const auto* player = object().getComponent<AnimationPlayer>();
    // Without an AnimationPlayer the wait is 0 seconds, and the character is handed over almost at
    // once.
    co_await waitSeconds(player ? player->clipLength() : 0.0f);
    log().info("Anmation End");
    setActive(AnimationCam, false);
    displayUI();
    setActive(Player, true);
    if (playerTransform_ && playerTarget_) {
        Transform& t = playerTransform_->transform();
        t.setLocalPosition(playerTarget_->transform().position());
        t.setLocalRotation(playerTarget_->transform().rotation());
    }
}

void LevelNo1::displayUI() {
    setActive(speedOMeter, true);
    setActive(pauseButton, true);
    // The on-foot canvas, not the driving one, because the intro leaves the player as the
    // character.
    setActive(playerCanvas, true);
}

void LevelNo1::hideUI() {
    setActive(speedOMeter, false);
    setActive(pauseButton, false);
    setActive(playerCanvas, false);
    // Covers the driving UI while the intro has the truck switched off; displayUI does not reset
    // it.
    if (VehicleSceneManager* vehicles = VehicleSceneManager::current(world()))
        vehicles->hideDrivingUiWithoutVehicle = true;
}

// ---- on foot and back -----------------------------------------------------------------------

void LevelNo1::reStoreDefault() {
    // The body is moved before its character is switched off at the end. The truck object itself
    // is not touched here, so a truck hidden by AnimationStart is not shown again by this call.
    if (PlayerInner) PlayerInner->movePosition(kBesideTheTruck);
    setActive(DrvCam, true);
    setActive(playerCanvas, false);
    setActive(DrvCanvas, true);
    setActive(Player, false);
}

void LevelNo1::trailerRB() {
    // A level without a trailer has nothing to unlock. Otherwise X and Y turn freely and Z stays
    // locked.
    if (!Trailer) return;
    Trailer->freezeRotationX = false;
    Trailer->freezeRotationY = false;
    Trailer->freezeRotationZ = true;
}

}  // namespace haulage::game
