/*
 * Runs one level of this world and turns its outcome into a result panel. onCreated resets the
 * time scale and reads the stored level, which onFirstFrame starts. The first outcome reported
 * sets resultDecided and shuts out the other; a win then finishes in LevelWonRoutine, while
 * failing, leaving and pausing go through a ModeFlow made for each call.
 */
#include "levels/level_manager_oil_tanker_mode.h"

#include "ads/admob_ads_manager.h"
#include "levels/level_flow.h"
#include "platform/runtime/runtime.h"
#include "state/stored_keys.h"

namespace haulage::game {

level_flow::ModeFlow LevelManagerOilTankerMode::flow() { return {*this, isGamePaused, loadingScreen, kExits}; }

void LevelManagerOilTankerMode::playFromHere() { flow().playFromHere(); }

void LevelManagerOilTankerMode::onCreated() {
    // Clears a pause or time scale left from before, so the level starts at normal speed.
    playFromHere();
    if (!instance) {
        instance = this;
        Instance = this;
    }
    won = false;
    // No small banner is shown in this world.
    if (AdmobAdsManager* m = ads()) m->HideSmallBannerEvent();
    levelNo = level_flow::storedLevel(stored(runtime()), key::oilTankerMode, Levels.size());
}

void LevelManagerOilTankerMode::onFirstFrame() { flow().startLevel(levelnumText.get(), Levels, levelNo); }

void LevelManagerOilTankerMode::LevelWon() {
    // Stops a second win, or a win after a failure, from being counted and starting another
    // sequence.
    if (!level_flow::decideResult(resultDecided, pausePanel)) return;
    playFromHere();
    if (AdmobAdsManager* m = ads()) m->HideMediumBannerEvent();
    // Counted before the sequence starts, since that sequence rewrites the oilTankerMode key.
    level_flow::countWin(stored(runtime()), key::highestOil, key::oilTankerMode);
    startSequence(LevelWonRoutine());
}

Sequence LevelManagerOilTankerMode::LevelWonRoutine() {
    playFromHere();
    co_await waitSeconds(0.1);
    level_flow::deactivateActiveLevels(Levels);
    // Out of range, no panel opens and no level is stored; the result screen is still shown.
    if (level_flow::inRange(levelNo)) {
        won = true;
        // Level 10 gets the mode-complete panel in place of the won panel; level 3 differs only by
        // its log line.
        if (levelNo == 10) {
            setActive(modeComplete, true);
        } else {
            setActive(wonPanel, true);
            if (levelNo == 3) log().infof("Time Scale: {}", time().timeScale());
        }
        level_flow::writeNextLevel(stored(runtime()), key::oilTankerMode, levelNo, Levels.size());
    }
    level_flow::showResultScreen(oldCanvasses, UICAmera);
}

void LevelManagerOilTankerMode::LevelFailed() { flow().LevelFailed(resultDecided, pausePanel, failedPanel, Levels); }

// ---- leaving the level ------------------------------------------------------------------------

void LevelManagerOilTankerMode::NextLvl() { flow().NextLvl(); }

void LevelManagerOilTankerMode::RestartLvlW() { flow().RestartLvlW(levelNo); }

void LevelManagerOilTankerMode::HomeScreen() { flow().HomeScreen(); }

// ---- pause ------------------------------------------------------------------------------------

void LevelManagerOilTankerMode::pauseGame() { flow().pauseGame(resultDecided, pausePanel); }

void LevelManagerOilTankerMode::resumeGame() { playFromHere(); }

HAULAGE_REGISTER(LevelManagerOilTankerMode);

}  // namespace haulage::game
