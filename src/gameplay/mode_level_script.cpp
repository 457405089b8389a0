/*
 * Runs the countdown and the scripted animation of a level for two game modes, choosing the
 * manager and the sequence by mode_. The countdown goes from everyFrame through startTime to the
 * shared timer, which calls runTurnOff back at zero and sets gameOver only if that succeeds.
 * AnimationStart takes the vehicle out of play and then starts a coroutine, which does its work in
 * stages between timed waits. The sequences rely on animationTime and truckIndex, so onCreated and
 * onFirstFrame must have run before them.
 */
#include "gameplay/mode_level_script.h"

#include <string>

#include "gameplay/level_timer.h"
#include "levels/level_manager_heavy_vehicle_mode.h"
#include "levels/level_manager_oil_tanker_mode.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/media/animation_player.h"
#include "platform/runtime/runtime.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "state/stored_keys.h"

namespace haulage::game {

HAULAGE_REGISTER(LevelHeavyVehicle);
HAULAGE_REGISTER(LevelOilTanker);

namespace {
/// The highest animation-truck index the animation looks at.
constexpr std::int32_t kLastAnimationTruck = 10;
}  // namespace

// ---- the mode's manager -------------------------------------------------------------------------

namespace {
/// Calls `f` with the live manager of the script's mode (null when there is none).
template <class F>
auto withManager(ModeLevelScript::Mode mode, F&& f) {
    // The callback is compiled against both manager types, so it must use members they share and
    // return the same type for both. It also has to cope with null.
    if (mode == ModeLevelScript::Mode::OilTanker) return f(LevelManagerOilTankerMode::Instance.get());
    return f(LevelManagerHeavyVehicleMode::Instance.get());
}
}  // namespace

bool ModeLevelScript::managerPaused() const {
    // Without a manager the level counts as not paused, so the time still runs; it is runTurnOff
    // that then refuses to close.
    return withManager(mode_, [](const auto* manager) { return manager && manager->isGamePaused; });
}

bool ModeLevelScript::managerHasResult() const {
    return withManager(mode_, [](const auto* manager) { return manager && (manager->won || manager->resultDecided); });
}

// ---- start of the level ---------------------------------------------------------------------

void ModeLevelScript::onCreated() {
    for (const Handle<Object>& truck : animTrucks)
        if (truck && truck->activeInHierarchy()) truck->setActive(false);
    setActive(instruction, true);
    // The clip length is taken once here and later used as the waiting time in both sequences;
    // with no player on the object it is zero.
    const auto* player = object().getComponent<AnimationPlayer>();
    animationTime = player ? player->clipLength() : 0.0f;
}

void ModeLevelScript::onFirstFrame() {
    setActive(AnimationCam, false);
    truckIndex = stored(runtime()).get(key::truck);
}

// ---- the countdown --------------------------------------------------------------------------

void ModeLevelScript::everyFrame() {
    // A level with no instruction panel starts counting at once.
    const bool instructionShown = instruction && instruction->activeInHierarchy();
    if (!instructionShown && !managerPaused()) startTime();
}

void ModeLevelScript::startTime() {
    // Either condition ends the countdown for good unless something resets it: a result already
    // reached must not turn into a time-out, and a completed close must not run again.
    if (managerHasResult() || gameOver) return;
    // RequiredLevelTime is passed by reference, so the field itself shrinks. With 0.01 left and a
    // frame of 0.02 it is set to 0 and runTurnOff is called in that same frame.
    level_timer::tick(RequiredLevelTime, static_cast<float>(time().frameTime()), RemaingTimeText.get(), gameOver,
                      [this] { return runTurnOff(); });
}

void ModeLevelScript::DisplayTime(float displayTime) {
    if (RemaingTimeText) RemaingTimeText->text = level_timer::format(displayTime);
}

// Drops the outcome and leaves gameOver alone; only the countdown sets that flag from the result.
void ModeLevelScript::turnOff() { runTurnOff(); }

bool ModeLevelScript::runTurnOff() {
    const bool oil = mode_ == Mode::OilTanker;
    // Presence is worked out for all the steps while the list is built, before the first one runs.
    // The manager comes first, so when it is absent nothing has been hidden yet.
    const bool managed = withManager(mode_, [](const auto* manager) { return manager != nullptr; });
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    Object* truck = vehicles ? vehicles->playerVehicleObject() : nullptr;
    return level_timer::closeLevel(classInfo().name, {
        {oil ? "the Oil Tanker level manager" : "the Heavy Vehicle level manager", managed,
         [this] { withManager(mode_, [](auto* manager) { manager->LevelFailed(); }); }},
        {"levelUI", static_cast<bool>(levelUI), [this] { levelUI->setActive(false); }},
        {"Trailer", static_cast<bool>(Trailer), [this] { Trailer->object().setActive(false); }},
        // A truck hidden by an intro (or none at all) has nothing to hide; the close goes on.
        {"the player vehicle", true, [truck] { if (truck) truck->setActive(false); }},
    });
}

// ---- the animation --------------------------------------------------------------------------

void ModeLevelScript::AnimationStart() {
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    // The tanker's truck only lets go of its trailer here and stays visible until finale hides it
    // after its first wait. The other mode hides the truck straight away.
    if (mode_ == Mode::OilTanker) {
        if (Handle<VehicleController> truck = vehicles ? vehicles->playerVehicle() : Handle<VehicleController>{})
            truck->detachTrailer();
    } else if (Object* truck = vehicles ? vehicles->playerVehicleObject() : nullptr) {
        truck->setActive(false);
    }
    // A kinematic body ignores forces, so the trailer stays put during the animation until
    // trailerRB2 releases it.
    if (Trailer) Trailer->isKinematic = true;
    startSequence(mode_ == Mode::OilTanker ? finale() : cutScene());
}

Sequence ModeLevelScript::cutScene() {
    co_await waitSeconds(0.2);
    if (VehicleCamera* camera = world().findFirst<VehicleCamera>()) {
        // Remembered because the camera is switched on again further down, after two more waits;
        // finale keeps no such handle as it never restores the camera.
        playerCamera_ = camera;
        camera->object().setActive(false);
    }
    setActive(AnimationCam, true);
    hideUI();
    if (auto* player = object().getComponent<AnimationPlayer>()) player->play();
    // Two values take part: truckIndex from the first frame decides whether a truck is shown at
    // all, and the stored choice, read again now, picks which. With four animation trucks, a
    // choice of 3 shows the last one, while 4 shows none and the scene plays on without it.
    if (truckIndex >= 0 && truckIndex <= kLastAnimationTruck) {
        const std::int32_t chosen = stored(runtime()).get(key::truck);
        if (chosen >= 0 && static_cast<std::size_t>(chosen) < animTrucks.size())
            setActive(animTrucks[static_cast<std::size_t>(chosen)], true);
    }

    // The wait is timed from the clip length, not from a signal by the player, so a clip played at
    // another speed would not line up with it.
    co_await waitSeconds(animationTime);
    displayUI();
    setActive(animTruck, false);

    co_await waitSeconds(0.1);
    if (playerCamera_) playerCamera_->object().setActive(true);
    // Looked up afresh after the waits rather than carried across them. With no manager or no
    // attach point, no truck is spawned, but the cameras still change over.
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    if (vehicles && truckAttachPos) {
        const Transform& at = truckAttachPos->transform();
        // Registered as the player vehicle, controllable, with its engine running.
        vehicles->spawn(stored(runtime()).get(key::truck), at.position(), at.rotation());
    }
    // The animation camera goes off last, after the driving camera is back and the truck has been
    // spawned.
    setActive(AnimationCam, false);
}

Sequence ModeLevelScript::finale() {
    co_await waitSeconds(0.2);
    if (VehicleCamera* camera = world().findFirst<VehicleCamera>()) camera->object().setActive(false);
    setActive(AnimationCam, true);
    VehicleSceneManager* vehicles = VehicleSceneManager::current(world());
    if (Object* truck = vehicles ? vehicles->playerVehicleObject() : nullptr) truck->setActive(false);
    hideUI();
    if (auto* player = object().getComponent<AnimationPlayer>()) player->play();
    log().info("truck index  ==  " + std::to_string(truckIndex));
    // Here truckIndex serves as both the gate and the index, unlike in cutScene, so a choice
    // stored after the first frame has no effect. An index of 10 needs at least eleven entries in
    // animTrucks.
    if (truckIndex >= 0 && truckIndex <= kLastAnimationTruck &&
        static_cast<std::size_t>(truckIndex) < animTrucks.size())
        setActive(animTrucks[static_cast<std::size_t>(truckIndex)], true);

    co_await waitSeconds(animationTime);
    // The win is reported only after the full clip time, and the end camera comes on even if the
    // manager is gone by then.
    if (LevelManagerOilTankerMode* manager = LevelManagerOilTankerMode::Instance.get()) manager->LevelWon();
    setActive(levelEndCam, true);
}

// The Oil Tanker scenes set no speedometer, so only the level UI goes there.
void ModeLevelScript::hideUI() {
    setActive(levelUI, false);
    if (VehicleSceneManager* vehicles = VehicleSceneManager::current(world()))
        vehicles->hideDrivingUiWithoutVehicle = true;
    setActive(speedOMeter, false);
}

void ModeLevelScript::displayUI() {
    setActive(levelUI, true);
    setActive(speedOMeter, true);
}

// ---- the trailer ----------------------------------------------------------------------------

void ModeLevelScript::trailerRB() {
    // Changes only which axes may turn; whether the body is simulated at all is left to
    // trailerRB2.
    if (!Trailer) return;
    Trailer->freezeRotationX = false;
    Trailer->freezeRotationY = false;
    Trailer->freezeRotationZ = true;
}

void ModeLevelScript::trailerRB2() {
    if (Trailer) Trailer->isKinematic = false;
}

}  // namespace haulage::game
