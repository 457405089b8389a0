/*
 * Runs one level of this world from the stored selection to its result. onCreated reads the level
 * number and onFirstFrame starts that level; level scripts then report LevelWon or LevelFailed,
 * and resultDecided lets just the first report through. A win goes on in the LevelWonRoutine
 * sequence, which freezes the truck, shows an ad, opens the panel that fits the level and stores
 * the next level. The ways out and the pause are handed to level_flow, set up by this mode's
 * kExits.
 */
#include "levels/level_manager_heavy_vehicle_mode.h"

#include "ads/ad_loading_canvas.h"
#include "ads/admob_ads_manager.h"
#include "levels/level_flow.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/runtime.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "state/stored_keys.h"

namespace haulage::game {

// Built anew for each call, so no ModeFlow outlives the call that asked for it.
level_flow::ModeFlow LevelManagerHeavyVehicleMode::flow() { return {*this, isGamePaused, loadingScreen, kExits}; }

void LevelManagerHeavyVehicleMode::playFromHere() { flow().playFromHere(); }

void LevelManagerHeavyVehicleMode::onCreated() {
    // The first controller keeps both handles; a later one does not replace it while the private
    // handle is set.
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

void LevelManagerHeavyVehicleMode::onFirstFrame() { flow().startLevel(levelNumText.get(), Levels, levelNo); }

void LevelManagerHeavyVehicleMode::everyFrame() {
    // Works against the sequence and anything else that opens the won panel, so the new-mode panel
    // stands alone after the first win of level 4.
    if (forcePanel) setActive(wonPanel, false);
}

void LevelManagerHeavyVehicleMode::onDisabled() { flow().clearSelection(); }

// ---- outcomes ---------------------------------------------------------------------------------

void LevelManagerHeavyVehicleMode::LevelWon() {
    // A repeated win, or a win after a failure, ends here, so the win is counted once and one
    // sequence runs.
    if (!level_flow::decideResult(resultDecided, pausePanel)) return;
    playFromHere();
    if (AdmobAdsManager* m = ads()) m->HideSmallBannerEvent();
    // Counted at once, whereas the next level is stored only after the sequence's three waits.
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
    // Repeated because the pause or the time scale may have changed during the first two waits.
    playFromHere();
    co_await waitSeconds(2);
    level_flow::deactivateActiveLevels(Levels);
    // A level number out of range opens no panel and stores nothing, but the result screen below
    // still appears.
    if (level_flow::inRange(levelNo)) {
        won = true;
        // Turns false only at level 4, when the stored flag is neither "yes" nor "No".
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
                    // The next win of level 4 therefore takes the "No" branch and opens the won
                    // panel.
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

void LevelManagerHeavyVehicleMode::LevelFailed() { flow().LevelFailed(resultDecided, pausePanel, failedPanel, Levels); }

// ---- leaving the level ------------------------------------------------------------------------

void LevelManagerHeavyVehicleMode::NextLvl() { flow().NextLvl(); }

void LevelManagerHeavyVehicleMode::RestartLvlW() { flow().RestartLvlW(levelNo); }

void LevelManagerHeavyVehicleMode::HomeScreen() { flow().HomeScreen(); }

void LevelManagerHeavyVehicleMode::newModeUnlocked() { flow().newModeUnlocked(mode::kCargo, nextModeUnlocked); }

void LevelManagerHeavyVehicleMode::GotoHomeGarage() { flow().GotoHomeGarage(); }

// ---- pause ------------------------------------------------------------------------------------

void LevelManagerHeavyVehicleMode::pauseGame() { flow().pauseGame(resultDecided, pausePanel); }

void LevelManagerHeavyVehicleMode::resumeGame() { playFromHere(); }

void LevelManagerHeavyVehicleMode::PlayConfettiSound() {
    if (confettiAudioSource) confettiAudioSource->playOneShot(confettiPopperSound);
}

HAULAGE_REGISTER(LevelManagerHeavyVehicleMode);

}  // namespace haulage::game
