#include "levels/level_manager_cargo_mode.h"

#include "ads/ad_loading_canvas.h"
#include "ads/admob_ads_manager.h"
#include "levels/level_flow.h"
#include "platform/media/animation_player.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/scenes.h"
#include "platform/services/services.h"
#include "platform/ui/event_system.h"
#include "state/coins.h"
#include "state/stored_keys.h"

namespace haulage::game {

namespace {
using level_flow::setActive;
}  // namespace

// ---- the level's start ------------------------------------------------------------------------

void LevelManagerCargoMode::onCreated() {
    if (!instance) {
        instance = this;
        Instance = this;
    }
    won = false;
    if (AdmobAdsManager* m = ads()) {
        m->ShowSmallBanner();
        m->hideMediumBanner();
    }
    levelNo = level_flow::storedLevel(stored(runtime()), key::cargoMode, Levels.size());
}

void LevelManagerCargoMode::onFirstFrame() {
    playFromHere();
    if (LevelNumText) LevelNumText->text = "Level " + std::to_string(levelNo);
    if (level_flow::inRange(levelNo)) level_flow::setLevelActive(Levels, levelNo, true);
}

void LevelManagerCargoMode::onDisabled() {
    if (EventSystem* events = EventSystem::current(world())) events->setSelected(nullptr);
}

void LevelManagerCargoMode::playFromHere() {
    isGamePaused = false;
    time().setTimeScale(1);
}

// ---- outcomes ---------------------------------------------------------------------------------

void LevelManagerCargoMode::LevelWon() {
    if (!level_flow::decideResult(resultDecided, pausePanel)) return;
    if (AdmobAdsManager* m = ads()) m->hideMediumBanner();
    level_flow::countWin(stored(runtime()), key::highestCargo, key::cargoMode);
    startSequence(LevelWonRoutine());
}

Sequence LevelManagerCargoMode::LevelWonRoutine() {
    playFromHere();
    co_await waitSeconds(2);
    log().info(" Showing ad  -------- 2 ");
    AdLoadingCanvas::showIfPresent();
    co_await waitSeconds(1);
    if (level_flow::inRange(levelNo)) {
        won = true;
        const auto index = static_cast<std::size_t>(levelNo - 1);
        float clipLength = 0;
        if (index < LevelCompleteAnimation.size() && LevelCompleteAnimation[index]) {
            Object& animation = *LevelCompleteAnimation[index];
            animation.setActive(true);
            if (auto* player = animation.getComponent<AnimationPlayer>()) clipLength = player->clipLength();
        }
        co_await waitSeconds(clipLength);

        level_flow::setLevelActive(Levels, levelNo, false);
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
    level_flow::showResultScreen(oldCanvasses, UICAmera);
}

void LevelManagerCargoMode::customLevelEnd() {
    if (!level_flow::decideResult(resultDecided, pausePanel)) return;
    log().info("custom level end");
    // A win like any other: the level selection opens the next level and the mode's progress
    // counts it.
    level_flow::countWin(stored(runtime()), key::highestCargo, key::cargoMode);
    startSequence(CustomLevelComp_Ad());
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

void LevelManagerCargoMode::LevelFailed() {
    if (!level_flow::decideResult(resultDecided, pausePanel)) return;
    playFromHere();
    if (AdmobAdsManager* m = ads()) m->HideSmallBannerEvent();
    setActive(failedPanel, true);
    level_flow::deactivateActiveLevels(Levels);
}

// ---- leaving the level ------------------------------------------------------------------------

void LevelManagerCargoMode::NextLvl() {
    if (AdmobAdsManager* m = ads()) m->ShowMediumBanner();
    setActive(loadingScreen, true);
    startSequence(NextLvls());
}

Sequence LevelManagerCargoMode::NextLvls() {
    playFromHere();
    co_await waitSeconds(3);
    if (AdmobAdsManager* m = ads()) m->ShowInterstitial();
    co_await waitSeconds(4);
    if (AdmobAdsManager* m = ads()) m->hideMediumBanner();
    runtime().scenes().reload();  // the new manager reads the level the win already advanced
}

void LevelManagerCargoMode::RestartLvlW() {
    playFromHere();
    if (AdmobAdsManager* m = ads()) m->ShowMediumBanner();
    setActive(loadingScreen, true);
    startSequence(RestartLevelW());
}

Sequence LevelManagerCargoMode::RestartLevelW() {
    playFromHere();
    stored(runtime()).set(key::cargoMode, levelNo);  // undoes a win's advance: the same level again
    co_await waitSeconds(2);
    if (AdmobAdsManager* m = ads()) m->ShowInterstitial();
    co_await waitSeconds(4);
    runtime().scenes().reload();
}

void LevelManagerCargoMode::HomeScreen() {
    playFromHere();
    if (AdmobAdsManager* m = ads()) m->ShowMediumBanner();
    setActive(loadingScreen, true);
    stored(runtime()).set(key::comingAfterNextButton, "no");
    startSequence(LoadHome());
}

Sequence LevelManagerCargoMode::LoadHome() {
    co_await waitSeconds(3);
    if (AdmobAdsManager* m = ads()) m->ShowInterstitial();
    co_await waitSeconds(4);
    if (AdmobAdsManager* m = ads()) m->hideMediumBanner();
    runtime().scenes().load(scene::kMainMenu);
}

void LevelManagerCargoMode::GotoHomeGarage() {
    playFromHere();
    level_flow::grantFirstLockedTruck(stored(runtime()));
    setActive(loadingScreen, true);
    startSequence(LoadHome());
}

void LevelManagerCargoMode::newModeUnlocked() {
    playFromHere();  // the way to the menu waits in game time
    stored(runtime()).set(key::gameMode, mode::kOilTanker);
    newMode = true;
    setActive(loadingScreen, true);
    stored(runtime()).set(key::comingAfterNextButton, "no");
    startSequence(LoadHome());
}

// ---- pause ------------------------------------------------------------------------------------

void LevelManagerCargoMode::pauseGame() {
    if (resultDecided) return;  // the result panel is on its way or shown: nothing to pause
    AdLoadingCanvas::showIfPresent();
    startSequence(PauseTimeSet());
    isGamePaused = true;  // level countdowns stop at once; game time runs 0.2 s more
    setActive(pausePanel, true);
}

Sequence LevelManagerCargoMode::PauseTimeSet() {
    co_await waitSeconds(0.2);
    // Resumed, or left the level, within that time: stopping game time now would freeze
    // the running game or the loading bar of the next scene.
    if (!isGamePaused) co_return;
    time().setTimeScale(0);
    log().info(" --   game time   0  call  ");
}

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
