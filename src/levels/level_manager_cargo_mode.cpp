#include "levels/level_manager_cargo_mode.h"

#include "ads/ad_loading_canvas.h"
#include "ads/admob_ads_manager.h"
#include "platform/core/runtime.h"
#include "platform/media/animation_player.h"
#include "platform/scene/scenes.h"
#include "platform/services/services.h"
#include "platform/ui/event_system.h"
#include "state/coins.h"
#include "state/stored_keys.h"

namespace haulage::game {

namespace {
Stored stored(Runtime& rt) { return Stored(*rt.store()); }

AdmobAdsManager* ads() { return AdmobAdsManager::Instance.get(); }

void showAdWithLoadingPanel() {
    if (auto overlay = AdLoadingCanvas::Instance()) overlay->Show_Ad_WithLoadingPannel();
}

void setActive(const Handle<Object>& o, bool active) {
    if (o) o->setActive(active);
}
}  // namespace

// ---- the level's start ------------------------------------------------------------------------

void LevelManagerCargoMode::onCreated() {
    if (!instance) {
        instance = this;
        Instance = this;
    }
    won = false;
    levelNo = stored(runtime()).get(key::cargoMode);
    if (AdmobAdsManager* m = ads()) {
        m->ShowSmallBanner();
        m->hideMediumBanner();
    }
    const auto levelCount = static_cast<std::int32_t>(Levels.size());
    if (levelNo >= levelCount) levelNo = levelCount;
}

void LevelManagerCargoMode::onFirstFrame() {
    playFromHere();
    if (LevelNumText) LevelNumText->text = "Level " + std::to_string(levelNo);
    if (levelInRange()) setLevelActive(true);
}

void LevelManagerCargoMode::onDisabled() {
    if (EventSystem* events = EventSystem::current(world())) events->setSelected(nullptr);
}

void LevelManagerCargoMode::playFromHere() {
    isGamePaused = false;
    time().setTimeScale(1);
}

void LevelManagerCargoMode::setLevelActive(bool active) {
    const auto index = static_cast<std::size_t>(levelNo - 1);
    if (index < Levels.size()) setActive(Levels[index], active);
}

// ---- outcomes ---------------------------------------------------------------------------------

void LevelManagerCargoMode::LevelWon() {
    if (AdmobAdsManager* m = ads()) m->hideMediumBanner();
    Stored s = stored(runtime());
    const std::int32_t highest = s.get(key::highestCargo);
    if (highest < s.get(key::cargoMode)) s.set(key::highestCargo, highest + 1);
    startSequence(LevelWonRoutine());
}

Sequence LevelManagerCargoMode::LevelWonRoutine() {
    playFromHere();
    co_await waitSeconds(2);
    log().info(" Showing ad  -------- 2 ");
    showAdWithLoadingPanel();
    co_await waitSeconds(1);
    if (levelInRange()) {
        won = true;
        const auto index = static_cast<std::size_t>(levelNo - 1);
        float clipLength = 0;
        if (index < LevelCompleteAnimation.size() && LevelCompleteAnimation[index]) {
            Object& animation = *LevelCompleteAnimation[index];
            animation.setActive(true);
            if (auto* player = animation.getComponent<AnimationPlayer>()) clipLength = player->clipLength();
        }
        co_await waitSeconds(clipLength);

        setLevelActive(false);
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
        writeNextLevel();
    }
    showResultScreen();
}

void LevelManagerCargoMode::writeNextLevel() {
    const bool last = levelNo == static_cast<std::int32_t>(Levels.size());
    stored(runtime()).set(key::cargoMode, last ? levelNo : levelNo + 1);
}

void LevelManagerCargoMode::showResultScreen() {
    setActive(oldCanvasses, false);
    setActive(UICAmera, true);
}

void LevelManagerCargoMode::customLevelEnd() {
    log().info("custom level end");
    startSequence(CustomLevelComp_Ad());
    playFromHere();
    won = true;
    setLevelActive(false);
    setActive(wonPanel, true);
    writeNextLevel();
    showResultScreen();
}

Sequence LevelManagerCargoMode::CustomLevelComp_Ad() {
    co_await waitSeconds(2);
    log().info(" Showing ad  -------- 1 ");
    showAdWithLoadingPanel();
    setActive(UICAmera, true);
}

void LevelManagerCargoMode::LevelFailed() {
    playFromHere();
    if (AdmobAdsManager* m = ads()) m->HideSmallBannerEvent();
    setActive(failedPanel, true);
    for (const Handle<Object>& level : Levels)
        if (level && level->activeInHierarchy()) level->setActive(false);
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
    // The first locked truck of numbers 2 to 10 is granted and selected.
    Stored s = stored(runtime());
    for (int truckNumber = 2; truckNumber <= 10; ++truckNumber) {
        const std::string unlockKey = truckUnlockKey(truckNumber);
        if (s.store().getInt(unlockKey) == 0) {
            s.store().setInt(unlockKey, 1);
            s.set(key::truck, truckNumber - 1);
            break;
        }
    }
    setActive(loadingScreen, true);
    startSequence(LoadHome());
}

void LevelManagerCargoMode::newModeUnlocked() {
    stored(runtime()).set(key::gameMode, mode::kOilTanker);
    newMode = true;
    setActive(loadingScreen, true);
    stored(runtime()).set(key::comingAfterNextButton, "no");
    startSequence(LoadHome());
}

// ---- pause ------------------------------------------------------------------------------------

void LevelManagerCargoMode::pauseGame() {
    showAdWithLoadingPanel();
    startSequence(PauseTimeSet());
    isGamePaused = true;  // level countdowns stop at once; game time runs 0.2 s more
}

Sequence LevelManagerCargoMode::PauseTimeSet() {
    co_await waitSeconds(0.2);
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
