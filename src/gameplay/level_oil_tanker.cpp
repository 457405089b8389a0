/*
 * Runs a timed level that is won by playing a closing animation. The frame hook feeds the
 * countdown, which stops once the timer or the level manager has a result. AnimationStart
 * uncouples and holds the trailer, then starts a sequence that swaps the real truck and camera for
 * animation ones, waits for the clip and reports the win. The clip length and truck index it uses
 * are set by onCreated and onFirstFrame, so those must come first.
 */
#include "gameplay/level_oil_tanker.h"

#include "gameplay/level_timer.h"

#include <fmt/format.h>

#include <cmath>
#include <iostream>
#include <string>
#include <string_view>

#include "levels/level_manager_oil_tanker_mode.h"
#include "platform/core/world.h"
#include "platform/media/animation_player.h"
#include "platform/runtime/runtime.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "state/stored_keys.h"

namespace haulage::game {

HAULAGE_REGISTER(LevelOilTanker);

namespace {
void setActive(const Handle<Object>& o, bool active) {
    // Lets a scene leave a reference unset: the call then does nothing.
    if (o) o->setActive(active);
}

/// The highest animation-truck index the finale looks at.
constexpr std::int32_t kLastAnimationTruck = 10;


}  // namespace

// ---- start of the level ---------------------------------------------------------------------

void LevelOilTanker::onCreated() {
    // The finale only switches its chosen truck on, so a truck left visible here would appear
    // beside it.
    for (const Handle<Object>& truck : animTrucks)
        if (truck && truck->activeInHierarchy()) truck->setActive(false);
    setActive(instruction, true);
    const auto* player = object().getComponent<AnimationPlayer>();
    // A missing AnimationPlayer gives 0, so the finale would report the win right after its
    // opening 0.2 seconds.
    animationTime = player ? player->clipLength() : 0.0f;
}

void LevelOilTanker::onFirstFrame() {
    setActive(AnimationCam, false);
    // The finale uses this copy, so a stored truck changed after the first frame does not alter
    // which animation truck appears.
    truckIndex = stored(runtime()).get(key::truck);
}

// ---- the countdown --------------------------------------------------------------------------

void LevelOilTanker::everyFrame() {
    const bool instructionShown = instruction && instruction->activeInHierarchy();
    const LevelManagerOilTankerMode* manager = LevelManagerOilTankerMode::Instance.get();
    // No manager means no pause, and the countdown goes on.
    const bool paused = manager && manager->isGamePaused;
    if (!instructionShown && !paused) startTime();
}

void LevelOilTanker::startTime() {
    const LevelManagerOilTankerMode* manager = LevelManagerOilTankerMode::Instance.get();
    // Once the manager has a result (a win on its way to the panel included), time is up no more.
    if ((manager && (manager->won || manager->resultDecided)) || gameOver) return;
    // The lambda hands back runTurnOff's result rather than calling turnOff, which discards it.
    level_timer::tick(RequiredLevelTime, static_cast<float>(time().frameTime()), RemaingTimeText.get(), gameOver,
                      [this] { return runTurnOff(); });
}

void LevelOilTanker::DisplayTime(float displayTime) {
    if (RemaingTimeText) RemaingTimeText->text = level_timer::format(displayTime);
}

void LevelOilTanker::turnOff() { runTurnOff(); }

bool LevelOilTanker::runTurnOff() {
    LevelManagerOilTankerMode* manager = LevelManagerOilTankerMode::Instance.get();
    // The truck is found before the steps run, and its action accepts null, hence the constant
    // true. The manager, levelUI and Trailer actions have no check of their own and rely on their
    // flags, so a new step needs a flag that covers everything its action dereferences.
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    Object* truck = vehicles ? vehicles->playerVehicleObject() : nullptr;
    return level_timer::closeLevel("LevelOilTanker", {
        {"the Oil Tanker level manager", manager != nullptr, [manager] { manager->LevelFailed(); }},
        {"levelUI", static_cast<bool>(levelUI), [this] { levelUI->setActive(false); }},
        {"Trailer", static_cast<bool>(Trailer), [this] { Trailer->object().setActive(false); }},
        // A truck hidden by an intro (or none at all) has nothing to hide; the close goes on.
        {"the player vehicle", true, [truck] { if (truck) truck->setActive(false); }},
    });
}

// ---- the finale -----------------------------------------------------------------------------

void LevelOilTanker::AnimationStart() {
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    // Only the coupling is released here; the truck stays visible until the sequence swaps it out
    // 0.2 seconds later.
    if (Handle<VehicleController> truck = vehicles ? vehicles->playerVehicle() : Handle<VehicleController>{})
        truck->detachTrailer();
    // Holds the uncoupled trailer where it stands, since forces do not move a kinematic body.
    if (Trailer) Trailer->isKinematic = true;
    startSequence(AnimationPlayMode());
}

// For a 5 second clip, the swap to the animation happens about 0.2 s after the call and the win is
// reported at about 5.2 s.
Sequence LevelOilTanker::AnimationPlayMode() {
    co_await waitSeconds(0.2);
    // The camera change, the hiding of the truck and the start of the clip run without a wait
    // between them, so the swap happens in one go.
    if (VehicleCamera* camera = world().findFirst<VehicleCamera>()) camera->object().setActive(false);
    setActive(AnimationCam, true);
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    if (Object* truck = vehicles ? vehicles->playerVehicleObject() : nullptr) truck->setActive(false);
    hideUI();
    if (auto* player = object().getComponent<AnimationPlayer>()) player->play();
    log().info("truck index  ==  " + std::to_string(truckIndex));
    // Index 4 shows the fifth truck. A negative index, one above 10 or one past the end of the
    // list shows no truck, but the clip still plays and the win still follows.
    if (truckIndex >= 0 && truckIndex <= kLastAnimationTruck &&
        static_cast<std::size_t>(truckIndex) < animTrucks.size())
        setActive(animTrucks[static_cast<std::size_t>(truckIndex)], true);

    co_await waitSeconds(animationTime);
    // Without a manager no win is reported, though the end camera still comes on.
    if (LevelManagerOilTankerMode* manager = LevelManagerOilTankerMode::Instance.get()) manager->LevelWon();
    setActive(levelEndCam, true);
}

void LevelOilTanker::hideUI() {
    // The finale does not show levelUI again, as the level ends with the clip.
    setActive(levelUI, false);
    if (VehicleSceneManager* vehicles = VehicleSceneManager::current(world()))
        vehicles->hideDrivingUiWithoutVehicle = true;
}

}  // namespace haulage::game
