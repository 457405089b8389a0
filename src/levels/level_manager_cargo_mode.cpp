/*
 * Runs one level of the cargo mode from creation to its outcome and hands the steps shared with
 * other modes to ModeFlow. onCreated fixes levelNo from storage, and the first frame starts that
 * level. Outcomes pass through decideResult, so only the first win, custom end or failure takes
 * effect. A win counts progress at once and then stores the next level, after the animation on the
 * ordinary route and immediately on the custom one.
 */
#include "levels/level_manager_cargo_mode.h"

#include "ads/ad_loading_canvas.h"
#include "ads/admob_ads_manager.h"
#include "levels/level_flow.h"
#include "platform/media/animation_player.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/scenes.h"
#include "platform/services/services.h"
#include "state/coins.h"
#include "state/stored_keys.h"

namespace haulage::game {

// ---- the level's start ------------------------------------------------------------------------

void LevelManagerCargoMode::onCreated() {
    // The statics are filled only while `instance` is empty, so a further manager does not replace
    // one that is still set.
    if (!instance) {
        instance = this;
        Instance = this;
    }
    won = false;
    if (AdmobAdsManager* m = ads()) {
        m->ShowSmallBanner();
        m->hideMediumBanner();
    }
    // Read once and kept: a win later changes the stored level, while levelNo goes on naming the
    // level being played, which a restart relies on.
    levelNo = level_flow::storedLevel(stored(runtime()), key::cargoMode, Levels.size());
}

void LevelManagerCargoMode::onFirstFrame() { flow().startLevel(LevelNumText.get(), Levels, levelNo); }

void LevelManagerCargoMode::onDisabled() { flow().clearSelection(); }

// Built anew for each call, so it picks up the current loadingScreen. It keeps pointers to this
// manager and to isGamePaused, so both must outlive it.
level_flow::ModeFlow LevelManagerCargoMode::flow() { return {*this, isGamePaused, loadingScreen, kExits}; }

void LevelManagerCargoMode::playFromHere() { flow().playFromHere(); }

// ---- outcomes ---------------------------------------------------------------------------------

void LevelManagerCargoMode::LevelWon() {
    if (!level_flow::decideResult(resultDecided, pausePanel)) return;
    if (AdmobAdsManager* m = ads()) m->hideMediumBanner();
    // Must precede the writeNextLevel call in the routine, as it compares the count with the
    // stored level still being played.
    level_flow::countWin(stored(runtime()), key::highestCargo, key::cargoMode);
    startSequence(LevelWonRoutine());
}

Sequence LevelManagerCargoMode::LevelWonRoutine() {
    // The waits below need running game time, so a pause still in force is lifted first.
    playFromHere();
    co_await waitSeconds(2);
    log().info(" Showing ad  -------- 2 ");
    AdLoadingCanvas::showIfPresent();
    co_await waitSeconds(1);
    if (level_flow::inRange(levelNo)) {
        won = true;
        const auto index = static_cast<std::size_t>(levelNo - 1);
        // Stays 0 when the level has no animation or the animation has no player, and the wait
        // below then adds no time.
        float clipLength = 0;
        if (index < LevelCompleteAnimation.size() && LevelCompleteAnimation[index]) {
            Object& animation = *LevelCompleteAnimation[index];
            animation.setActive(true);
            if (auto* player = animation.getComponent<AnimationPlayer>()) clipLength = player->clipLength();
        }
        // The level object stays until the clip has played. With a 4 second clip, the panel opens
        // 2 + 1 + 4 = 7 seconds after the win.
        co_await waitSeconds(clipLength);

        level_flow::setLevelActive(Levels, levelNo, false);
        // Levels 4, 5 and 10 open a panel of their own in place of wonPanel, and 5 and 10 also add
        // coins. Level 3 differs from the default only by a log line.
        switch (levelNo) {
            case 4: setActive(rateUsPanel, true); break;
            case 5:
                setActive(newModePanel, true);
                addCoins(stored(runtime()), reward::kCargoLevel5);
                break;
            case 10:
                setActive(modeCompletePanel, true);
                addCoins(stored(runtime()), reward::kCargoLevel10);
                break;
            default:
                setActive(wonPanel, true);
                if (levelNo == 3) log().infof("Time Scale: {}", time().timeScale());
                break;
        }
        level_flow::writeNextLevel(stored(runtime()), key::cargoMode, levelNo, Levels.size());
    }
    // Outside the range test, so the result screen also appears for a level number that is not 1
    // to 10, though no panel is opened and nothing is stored for it.
    level_flow::showResultScreen(oldCanvasses, UICAmera);
}

// The short way to a win: no completion animation, level-specific panel or coins. The won panel
// opens in this same call, and only the ad overlay waits.
void LevelManagerCargoMode::customLevelEnd() {
    if (!level_flow::decideResult(resultDecided, pausePanel)) return;
    log().info("custom level end");
    // A win like any other: the level selection opens the next level and the mode's progress
    // counts it.
    level_flow::countWin(stored(runtime()), key::highestCargo, key::cargoMode);
    startSequence(CustomLevelComp_Ad());
    // Lets the 2 second wait of the sequence just started elapse even if game time was stopped.
    playFromHere();
    won = true;
    level_flow::setLevelActive(Levels, levelNo, false);
    setActive(wonPanel, true);
    level_flow::writeNextLevel(stored(runtime()), key::cargoMode, levelNo, Levels.size());
    level_flow::showResultScreen(oldCanvasses, UICAmera);
}

Sequence LevelManagerCargoMode::CustomLevelComp_Ad() {
    co_await waitSeconds(2);
    log().info(" Showing ad  -------- 1 ");
    AdLoadingCanvas::showIfPresent();
    setActive(UICAmera, true);
}

void LevelManagerCargoMode::LevelFailed() { flow().LevelFailed(resultDecided, pausePanel, failedPanel, Levels); }

// ---- leaving the level ------------------------------------------------------------------------

void LevelManagerCargoMode::NextLvl() { flow().NextLvl(); }

// Passes the level being played, because after a win the stored level may already be the next one.
void LevelManagerCargoMode::RestartLvlW() { flow().RestartLvlW(levelNo); }

void LevelManagerCargoMode::HomeScreen() { flow().HomeScreen(); }

void LevelManagerCargoMode::GotoHomeGarage() { flow().GotoHomeGarage(); }

// `newMode` is set by the call, and the oil tanker mode is stored as the selected one before the
// menu loads.
void LevelManagerCargoMode::newModeUnlocked() { flow().newModeUnlocked(mode::kOilTanker, newMode); }

// ---- pause ------------------------------------------------------------------------------------

void LevelManagerCargoMode::pauseGame() { flow().pauseGame(resultDecided, pausePanel); }

// Clearing the flag also cancels a pause whose 0.2 seconds are still running, since PauseTimeSet
// tests it before stopping time.
void LevelManagerCargoMode::resumeGame() { playFromHere(); }

void LevelManagerCargoMode::hideAds() {
    if (AdmobAdsManager* m = ads()) {
        m->hideMediumBanner();
        m->HideSmallBannerEvent();
    }
}

void LevelManagerCargoMode::OpenURL(std::string ID) { runtime().services().browser().open(ID); }

HAULAGE_REGISTER(LevelManagerCargoMode);

}  // namespace haulage::game
