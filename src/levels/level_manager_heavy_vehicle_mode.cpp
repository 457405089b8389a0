#include "levels/level_manager_heavy_vehicle_mode.h"

#include "ads/ad_loading_canvas.h"
#include "ads/admob_ads_manager.h"
#include "levels/level_flow.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/scenes.h"
#include "platform/ui/event_system.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "state/stored_keys.h"

namespace haulage::game {

namespace {
using level_flow::setActive;
}  // namespace

void LevelManagerHeavyVehicleMode::playFromHere() {
    isGamePaused = false;
    time().setTimeScale(1);
}

void LevelManagerHeavyVehicleMode::onCreated() {
    if (!instance) {
        instance = this;
        Instance = this;
    }
    if (AdmobAdsManager* m = ads()) {
        m->ShowSmallBanner();
        m->hideMediumBanner();
    }
    won = false;
    levelNo = level_flow::storedLevel(stored(runtime()), key::heavyMode, Levels.size());
}

void LevelManagerHeavyVehicleMode::onFirstFrame() {
    playFromHere();
    if (levelNumText) levelNumText->text = "Level " + std::to_string(levelNo);
    if (level_flow::inRange(levelNo)) level_flow::setLevelActive(Levels, levelNo, true);
}

void LevelManagerHeavyVehicleMode::everyFrame() {
    if (forcePanel) setActive(wonPanel, false);
}

void LevelManagerHeavyVehicleMode::onDisabled() {
    if (EventSystem* events = EventSystem::current(world())) events->setSelected(nullptr);
}

// ---- outcomes ---------------------------------------------------------------------------------

void LevelManagerHeavyVehicleMode::LevelWon() {
    if (!level_flow::decideResult(resultDecided, pausePanel)) return;
    playFromHere();
    if (AdmobAdsManager* m = ads()) m->HideSmallBannerEvent();
    level_flow::countWin(stored(runtime()), key::highestHeavy, key::heavyMode);
    startSequence(LevelWonRoutine());
}

Sequence LevelManagerHeavyVehicleMode::LevelWonRoutine() {
    // The truck stops where it is.
    if (VehicleSceneManager* vehicles = VehicleSceneManager::current(world()))
        if (auto truck = vehicles->playerVehicle())
            if (RigidBody* body = truck->body()) body->isKinematic = true;
    co_await waitSeconds(2);
    log().info(" Showing ad  -------- 3 ");
    AdLoadingCanvas::showIfPresent();
    co_await waitSeconds(2);
    playFromHere();
    co_await waitSeconds(2);
    level_flow::deactivateActiveLevels(Levels);
    if (level_flow::inRange(levelNo)) {
        won = true;
        bool writeLevel = true;
        switch (levelNo) {
            case 1:
                setActive(rateUSPanel, true);
                setActive(wonPanel, true);
                break;
            case 4: {
                Stored s = stored(runtime());
                const std::string first = s.get(key::firstTimeModeUnlocked);
                if (first == "yes") {
                    forcePanel = true;
                    setActive(newModePanel, true);
                    s.set(key::firstTimeModeUnlocked, "No");
                } else if (first == "No") {
                    log().info("second if xx");
                    setActive(wonPanel, true);
                } else {
                    writeLevel = false;
                }
                break;
            }
            case 10: setActive(modeComplete, true); break;
            default: setActive(wonPanel, true); break;
        }
        if (writeLevel) level_flow::writeNextLevel(stored(runtime()), key::heavyMode, levelNo, Levels.size());
    }
    level_flow::showResultScreen(oldCanvasses, UICAmera);
}

void LevelManagerHeavyVehicleMode::LevelFailed() {
    if (!level_flow::decideResult(resultDecided, pausePanel)) return;
    playFromHere();
    if (AdmobAdsManager* m = ads()) m->HideSmallBannerEvent();
    setActive(failedPanel, true);
    level_flow::deactivateActiveLevels(Levels);
}

// ---- leaving the level ------------------------------------------------------------------------

void LevelManagerHeavyVehicleMode::NextLvl() {
    if (AdmobAdsManager* m = ads()) m->ShowMediumBanner();
    setActive(loadingScreen, true);
    startSequence(NextLvls());
}

Sequence LevelManagerHeavyVehicleMode::NextLvls() {
    playFromHere();
    co_await waitSeconds(3);
    if (AdmobAdsManager* m = ads()) m->ShowInterstitial();
    co_await waitSeconds(4);
    if (AdmobAdsManager* m = ads()) m->hideMediumBanner();
    runtime().scenes().reload();
}

void LevelManagerHeavyVehicleMode::RestartLvlW() {
    playFromHere();
    setActive(loadingScreen, true);
    if (AdmobAdsManager* m = ads()) m->ShowMediumBanner();
    startSequence(RestartLevelW());
}

Sequence LevelManagerHeavyVehicleMode::RestartLevelW() {
    playFromHere();
    stored(runtime()).set(key::heavyMode, levelNo);  // a restart from the won panel replays the level
    co_await waitSeconds(3);
    if (AdmobAdsManager* m = ads()) m->ShowInterstitial();
    co_await waitSeconds(4);
    if (AdmobAdsManager* m = ads()) m->hideMediumBanner();
    runtime().scenes().reload();
}

void LevelManagerHeavyVehicleMode::HomeScreen() {
    playFromHere();
    stored(runtime()).set(key::comingAfterNextButton, "no");
    if (AdmobAdsManager* m = ads()) m->ShowMediumBanner();
    setActive(loadingScreen, true);
    startSequence(LoadHome());
}

Sequence LevelManagerHeavyVehicleMode::LoadHome() {
    playFromHere();
    co_await waitSeconds(3);
    if (AdmobAdsManager* m = ads()) m->ShowInterstitial();
    co_await waitSeconds(4);
    if (AdmobAdsManager* m = ads()) m->hideMediumBanner();
    runtime().scenes().load(scene::kMainMenu);
}

void LevelManagerHeavyVehicleMode::newModeUnlocked() {
    stored(runtime()).set(key::gameMode, mode::kCargo);
    nextModeUnlocked = true;
    setActive(loadingScreen, true);
    stored(runtime()).set(key::comingAfterNextButton, "no");
    startSequence(LoadHome());
}

void LevelManagerHeavyVehicleMode::GotoHomeGarage() {
    playFromHere();
    level_flow::grantFirstLockedTruck(stored(runtime()));
    setActive(loadingScreen, true);
    startSequence(LoadHome());
}

// ---- pause ------------------------------------------------------------------------------------

void LevelManagerHeavyVehicleMode::pauseGame() {
    if (resultDecided) return;  // the result panel is on its way or shown: nothing to pause
    AdLoadingCanvas::showIfPresent();
    startSequence(PauseTimeSet());
    isGamePaused = true;
    setActive(pausePanel, true);
}

Sequence LevelManagerHeavyVehicleMode::PauseTimeSet() {
    co_await waitSeconds(0.2);
    // Resumed, or left the level, within that time: stopping game time now would freeze
    // the running game or the loading bar of the next scene.
    if (!isGamePaused) co_return;
    if (AdmobAdsManager* m = ads()) m->ShowMediumBanner();
    time().setTimeScale(0);
    log().info(" --   game time   0  call  ");
}

void LevelManagerHeavyVehicleMode::resumeGame() { playFromHere(); }

void LevelManagerHeavyVehicleMode::PlayConfettiSound() {
    if (confettiAudioSource) confettiAudioSource->playOneShot(confettiPopperSound);
}

HAULAGE_REGISTER(LevelManagerHeavyVehicleMode);

}  // namespace haulage::game
