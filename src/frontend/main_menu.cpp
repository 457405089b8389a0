/*
 * Runs the main menu from opening panel to world load, along with the mode progress display, the
 * level locks and the connection check behind the start button. The parts work together through
 * stored keys: a mode button stores the game mode, a level button stores that mode's level, and
 * playGame() reads the mode back to pick the scene. Creation chooses the panel to open on and
 * fills in missing levels, and the first frame then tests those levels and the completed counts to
 * open further modes. ModeSelectionPanel polls the same keys every frame, while LevelLocking reads
 * its count only when enabled.
 */
#include "frontend/main_menu.h"

#include <algorithm>
#include <cmath>

#include "ads/ad_loading_canvas.h"
#include "ads/admob_ads_manager.h"
#include "frontend/loading_bar.h"
#include "levels/level_manager_cargo_mode.h"
#include "levels/level_manager_heavy_vehicle_mode.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/scenes.h"
#include "platform/services/services.h"
#include "state/coins.h"

namespace haulage::game {

// ---- MainMenu ---------------------------------------------------------------------------------

void MainMenu::onCreated() {
    if (!instance) {
        // Both pointers are set together, and only while `instance` is empty. Garage reaches the
        // celebration panel through `Instance`.
        instance = this;
        Instance = this;
    }
    if (AdmobAdsManager* m = ads()) {
        m->HideSmallBannerEvent();
        m->HideMediumBannerEvent();
    }
    // A world that has just opened the next mode sends the player straight to the mode selection.
    if (LevelManagerHeavyVehicleMode::nextModeUnlocked) {
        // Cleared on use, so the jump to the mode selection happens once per unlock. If the Cargo
        // flag is set as well, this branch leaves it standing for the next time a menu is created.
        LevelManagerHeavyVehicleMode::nextModeUnlocked = false;
        openModeSelection();
    } else if (LevelManagerCargoMode::newMode) {
        log().info("Cargo new mode");
        LevelManagerCargoMode::newMode = false;
        openModeSelection();
    } else {
        setActive(livePanel, true);
        setActive(ModeSelectionPanel, false);
        setActive(garagePanel, false);
    }
    Stored s = stored(runtime());
    // A level of 0 becomes 1 before onFirstFrame() compares these keys; other values are kept.
    for (const IntKey* level : {&key::cargoMode, &key::oilTankerMode, &key::heavyMode})
        if (s.get(*level) == 0) s.set(*level, 1);
    // Comes after the panel choice above because it has to override the live panel shown there.
    // The stored word is only read here, not cleared.
    if (s.get(key::comingAfterNextButton) == "yes") {
        setActive(livePanel, false);
        setActive(garagePanel, true);
    }
}

void MainMenu::openModeSelection() {
    setActive(ModeSelectionPanel, true);
    setActive(livePanel, false);
    setActive(garagePanel, false);
}

void MainMenu::onFirstFrame() {
    // The mode unlocks, tested once per visit: a mode opens by progress and stays open by its flag.
    Stored s = stored(runtime());
    if (s.get(key::highestCargo) >= 10) unlockOilTanker();
    // This key holds the Cargo level last picked or set, not a completed count, so a stored level
    // of 6 opens the oil tanker mode even while highestCargo is below 10. The heavy vehicle test
    // with 5 works the same way for Cargo.
    if (s.get(key::cargoMode) >= 6) unlockOilTanker();
    if (s.get(key::highestHeavy) >= 10) unlockCargo();
    if (s.get(key::heavyMode) >= 5) unlockCargo();
    if (s.get(key::oilTankerModeUnlocked) == 1) unlockOilTanker();
    if (s.get(key::cargoModeUnlocked) == 1) unlockCargo();
}

void MainMenu::unlockOilTanker() {
    setActive(OilTankerBlockPanel, false);
    setActive(OilTankerPercentagePanel, true);
    stored(runtime()).set(key::oilTankerModeUnlocked, 1);
}

void MainMenu::unlockCargo() {
    // The two panel fields carry the heavy vehicle name, but they are switched together with the
    // Cargo flag.
    setActive(HeavyVehicleBlockPanel, false);
    setActive(HeavyPercentagePanel, true);
    stored(runtime()).set(key::cargoModeUnlocked, 1);
}

void MainMenu::openMode(const Handle<Object>& levelPanel, std::int32_t gameMode) {
    // The lock overlay of a locked entry stops its button; the mode itself is not tested here.
    setActive(livePanel, false);
    setActive(ModeSelectionPanel, false);
    setActive(levelPanel, true);
    // playGame() later turns this value into the scene to load, so it must be stored before play
    // is pressed.
    stored(runtime()).set(key::gameMode, gameMode);
}

void MainMenu::HeavyVehicleMode() { openMode(HeavyVehiclePanel, mode::kHeavyVehicle); }
void MainMenu::CargoMode() { openMode(CargoModePanel, mode::kCargo); }
void MainMenu::OilTankerMode() { openMode(OilTankerPanel, mode::kOilTanker); }

void MainMenu::onHeavylvlClick(std::int32_t lvl) { stored(runtime()).set(key::heavyMode, lvl); }
void MainMenu::onCargolvlClick(std::int32_t lvl) { stored(runtime()).set(key::cargoMode, lvl); }
void MainMenu::onOilTankerlvlClick(std::int32_t lvl) { stored(runtime()).set(key::oilTankerMode, lvl); }

void MainMenu::PlayGame() {
    Stored s = stored(runtime());
    // Truck index 7 cannot play Cargo level 10: it is swapped for index 0, whatever the mode,
    // and the Cargo level script puts it back when its level object is switched off.
    if (s.get(key::truck) == 7 && s.get(key::cargoMode) == 10) {
        // The swap is stored before playGame() starts the background load, and the old index is
        // kept so that it can be restored.
        s.set(key::oldIndex, 7);
        s.set(key::truck, 0);
        s.set(key::pbf, "true");
    }
    setActive(garagePanel, false);
    setActive(livePanel, true);
    setActive(LoadingScreen, true);
    if (AdmobAdsManager* m = ads()) m->ShowMediumBanner();
    startSequence(playGame());
}

Sequence MainMenu::playGame() {
    // The bar is paced by game time alone: 0.5 + 101 x 0.05 + 1 = 6.55 s from the press to the
    // world, however fast the world actually loads behind it.
    const int world = worldSceneForMode(stored(runtime()).get(key::gameMode));
    // Stays null when the mode has no world (a negative scene index). The bar then still runs to
    // 100, but no scene is activated at the end.
    std::shared_ptr<LoadOperation> load;
    if (world >= 0) load = runtime().scenes().loadInBackground(world);
    co_await waitSeconds(0.5);
    for (std::int32_t v = 0; v <= kLoadingBarLast; ++v) {
        showLoadingStep(loadingSlider, loadingPercentage, v);
        co_await waitSeconds(0.05);
        // Tested after the step's wait, so the interstitial is asked for once, 0.5 + 31 x 0.05 =
        // 2.05 s of game time into the sequence.
        if (v == 30)
            if (AdmobAdsManager* m = ads()) m->ShowInterstitial();
    }
    co_await waitSeconds(1);
    if (AdmobAdsManager* m = ads()) m->HideMediumBannerEvent();
    // Activation is allowed only after the full bar and the last second, and after the medium
    // banner shown by PlayGame() has been told to hide.
    if (load) load->setAllowActivation(true);
    co_await nextFrame();
}

void MainMenu::dummyCoins() {
    AdmobAdsManager* m = ads();
    // A run without an ad manager and a manager with no rewarded ad ready both end in the adFailed
    // panel.
    if (m && m->IsRewardedAdAvailable()) m->ShowRewardedAd(0);
    else setActive(adFailed, true);
}

void MainMenu::Show_Ad_WithLoading() { AdLoadingCanvas::showIfPresent(); }

void MainMenu::OpenURL(std::string ID) { runtime().services().browser().open(ID); }

void MainMenu::Quit() { runtime().quit(); }

// ---- ModeSelectionPanel -----------------------------------------------------------------------

void ModeSelectionPanel::onCreated() {
    Stored s = stored(runtime());
    // A stored 0 counts as no mode chosen yet; everyFrame() then has a mode to frame.
    if (s.get(key::gameMode) == 0) s.set(key::gameMode, mode::kHeavyVehicle);
}

std::int32_t ModeSelectionPanel::percentageOf(std::int32_t completedLevels, double& raw) {
    // Ten levels make 100 percent: 5 completed give 50. With 12 completed, `raw` receives the
    // uncapped 120 while the returned value stops at 100.
    raw = static_cast<double>(completedLevels) / 10.0 * 100.0;
    return std::min(static_cast<std::int32_t>(std::trunc(raw)), 100);
}

void ModeSelectionPanel::everyFrame() {
    Stored s = stored(runtime());
    percentageCargolvl = percentageOf(s.get(key::highestCargo), cargoLvl);
    percentageOilLvl = percentageOf(s.get(key::highestOil), oilLvl);
    percentageHeavyLvl = percentageOf(s.get(key::highestHeavy), heavyLvl);

    // Text and slider are tested separately, so an entry may have just one of them.
    const auto show = [](const Handle<Text>& text, const Handle<Slider>& slider, std::int32_t percentage) {
        if (text) text->text = std::to_string(percentage) + "%";
        if (slider) slider->setValue(static_cast<float>(percentage));
    };
    show(cargoTxt, cargoLvlSlider, percentageCargolvl);
    show(oilTxt, oilLvlSlider, percentageOilLvl);
    show(heavyTxt, heavySlider, percentageHeavyLvl);

    gameMode = s.get(key::gameMode);
    if (gameMode < mode::kHeavyVehicle || gameMode > mode::kOilTanker) return;  // the frames stay as they are
    setActive(heavyBorder, gameMode == mode::kHeavyVehicle);
    setActive(cargoBorder, gameMode == mode::kCargo);
    setActive(oilBorder, gameMode == mode::kOilTanker);
}

// ---- level locks ------------------------------------------------------------------------------

void LevelLocking::onEnabled() {
    const std::int32_t completed = stored(runtime()).get(*completedKey_);
    // The flags are only ever set during the object's life.
    if (completed >= levelRequirement) unlockedLevel = true;
    // One level beyond the requirement means this level itself is done. With a requirement of 3, a
    // count of 3 enables the button and hides the lock while currentImage stays shown; a count of
    // 4 hides currentImage too.
    if (completed >= levelRequirement + 1) currentLevel = true;
    if (Button* button = object().getComponent<Button>()) button->interactable = unlockedLevel;
    if (lockImage) lockImage->object().setActive(!unlockedLevel);
    if (currentImage) currentImage->object().setActive(!currentLevel);
}

// ---- newStartButtonClick ----------------------------------------------------------------------

void newStartButtonClick::onPlayclick() {
    // Without a connection the start button opens only the message and leaves the live menu as it
    // is, so the player can press again.
    if (runtime().services().device().reachability() == NetworkReachability::NotReachable) {
        setActive(NoInternetPanel, true);
        return;
    }
    setActive(modePanel, true);
    setActive(liveMenu, false);
}

// ---- FirstRunGrant ----------------------------------------------------------------------------

void FirstRunGrant::onCreated() { grantFirstRun(stored(runtime())); }

HAULAGE_REGISTER(MainMenu);
HAULAGE_REGISTER(ModeSelectionPanel);
HAULAGE_REGISTER(LevelLockingCargo);
HAULAGE_REGISTER(LevelLockingHeavy);
HAULAGE_REGISTER(LevelLockingOil);
HAULAGE_REGISTER(newStartButtonClick);
HAULAGE_REGISTER(FirstRunGrant);

}  // namespace haulage::game
