#include "levels/level_manager_oil_tanker_mode.h"

#include "ads/ad_loading_canvas.h"
#include "ads/admob_ads_manager.h"
#include "levels/level_flow.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/scenes.h"
#include "state/stored_keys.h"

namespace haulage::game {

namespace {
using level_flow::setActive;
}  // namespace

void LevelManagerOilTankerMode::playFromHere() {
    isGamePaused = false;
    time().setTimeScale(1);
}

void LevelManagerOilTankerMode::onCreated() {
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

void LevelManagerOilTankerMode::onFirstFrame() {
    playFromHere();
    if (levelnumText) levelnumText->text = "Level " + std::to_string(levelNo);
    if (level_flow::inRange(levelNo)) level_flow::setLevelActive(Levels, levelNo, true);
}

void LevelManagerOilTankerMode::LevelWon() {
    if (!level_flow::decideResult(resultDecided, pausePanel)) return;
    playFromHere();
    if (AdmobAdsManager* m = ads()) m->HideMediumBannerEvent();
    level_flow::countWin(stored(runtime()), key::highestOil, key::oilTankerMode);
    startSequence(LevelWonRoutine());
}

Sequence LevelManagerOilTankerMode::LevelWonRoutine() {
    playFromHere();
    co_await waitSeconds(0.1);
    level_flow::deactivateActiveLevels(Levels);
    if (level_flow::inRange(levelNo)) {
        won = true;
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

void LevelManagerOilTankerMode::LevelFailed() {
    if (!level_flow::decideResult(resultDecided, pausePanel)) return;
    playFromHere();
    if (AdmobAdsManager* m = ads()) m->HideSmallBannerEvent();
    setActive(failedPanel, true);
    level_flow::deactivateActiveLevels(Levels);
}

void LevelManagerOilTankerMode::NextLvl() {
    if (AdmobAdsManager* m = ads()) m->ShowMediumBanner();
    setActive(loadingScreen, true);
    startSequence(NextLvls());
}

Sequence LevelManagerOilTankerMode::NextLvls() {
    playFromHere();
    co_await waitSeconds(3);
    if (AdmobAdsManager* m = ads()) m->ShowInterstitial();
    co_await waitSeconds(4);
    if (AdmobAdsManager* m = ads()) m->HideMediumBannerEvent();
    runtime().scenes().reload();
}

void LevelManagerOilTankerMode::RestartLvlW() {
    playFromHere();
    if (AdmobAdsManager* m = ads()) m->ShowMediumBanner();
    setActive(loadingScreen, true);
    startSequence(RestartLevelW());
}

Sequence LevelManagerOilTankerMode::RestartLevelW() {
    playFromHere();
    stored(runtime()).set(key::oilTankerMode, levelNo);  // a restart from the won panel replays the level
    co_await waitSeconds(3);
    if (AdmobAdsManager* m = ads()) m->ShowInterstitial();
    co_await waitSeconds(4);
    if (AdmobAdsManager* m = ads()) m->HideMediumBannerEvent();
    runtime().scenes().reload();
}

void LevelManagerOilTankerMode::HomeScreen() {
    playFromHere();
    if (AdmobAdsManager* m = ads()) m->ShowMediumBanner();
    setActive(loadingScreen, true);
    stored(runtime()).set(key::comingAfterNextButton, "no");
    startSequence(LoadHome());
}

Sequence LevelManagerOilTankerMode::LoadHome() {
    playFromHere();
    co_await waitSeconds(3);
    if (AdmobAdsManager* m = ads()) m->ShowInterstitial();
    co_await waitSeconds(4);
    if (AdmobAdsManager* m = ads()) m->HideMediumBannerEvent();
    runtime().scenes().load(scene::kMainMenu);
}

void LevelManagerOilTankerMode::pauseGame() {
    if (resultDecided) return;  // the result panel is on its way or shown: nothing to pause
    AdLoadingCanvas::showIfPresent();
    startSequence(PauseTimeSet());
    isGamePaused = true;
    setActive(pausePanel, true);
}

Sequence LevelManagerOilTankerMode::PauseTimeSet() {
    co_await waitSeconds(0.2);
    // Resumed, or left the level, within that time: stopping game time now would freeze
    // the running game or the loading bar of the next scene.
    if (!isGamePaused) co_return;
    time().setTimeScale(0);
    log().info(" --   game time   0  call  ");
}

void LevelManagerOilTankerMode::resumeGame() { playFromHere(); }

HAULAGE_REGISTER(LevelManagerOilTankerMode);

}  // namespace haulage::game
