#pragma once
// The main menu: the controller that picks the opening panel, opens the modes that have been
// earned and runs the play sequence (MainMenu); the mode selection's percentages and highlight
// (ModeSelectionPanel); the padlock of each level button (LevelLockingCargo, LevelLockingHeavy,
// LevelLockingOil); the start button's connection check (newStartButtonClick); and the
// first-run coin grant (FirstRunGrant).

#include <cstdint>
#include <string>

#include "platform/core/class_info.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "state/stored_keys.h"

namespace haulage::game {

class MainMenu : public Behaviour {
    HAULAGE_CLASS(MainMenu)
public:
    static inline Handle<MainMenu> Instance;  ///< the garage reaches truckCelebration through it

    Handle<Object> LoadingScreen;  ///< the loading panel of the play sequence
    Handle<Slider> loadingSlider;  ///< driven 0 to 100
    Handle<Text> loadingPercentage;
    Handle<Object> livePanel;  ///< the start panel
    Handle<Object> ModeSelectionPanel;
    Handle<Object> garagePanel;
    Handle<Object> CargoModePanel;
    Handle<Object> OilTankerPanel;
    Handle<Object> HeavyVehiclePanel;
    Handle<Object> adFailed;                  ///< shown when no rewarded ad is ready
    Handle<Object> OilTankerBlockPanel;       ///< lock overlay of the Oil Tanker entry
    Handle<Object> OilTankerPercentagePanel;  ///< progress of the Oil Tanker entry, once open
    Handle<Object> HeavyVehicleBlockPanel;    ///< lock overlay of the Cargo entry
    Handle<Object> HeavyPercentagePanel;      ///< progress of the Cargo entry, once open
    Handle<Object> truckCelebration;          ///< shown after a truck is bought in the garage

    static void describe(Describe<MainMenu>& d) {
        d.HL_FIELD(Instance).HL_FIELD(LoadingScreen).HL_FIELD(loadingSlider).HL_FIELD(loadingPercentage)
            .HL_FIELD(livePanel).HL_FIELD(ModeSelectionPanel).HL_FIELD(garagePanel).HL_FIELD(CargoModePanel)
            .HL_FIELD(OilTankerPanel).HL_FIELD(HeavyVehiclePanel).HL_FIELD(adFailed).HL_FIELD(OilTankerBlockPanel)
            .HL_FIELD(OilTankerPercentagePanel).HL_FIELD(HeavyVehicleBlockPanel).HL_FIELD(HeavyPercentagePanel)
            .HL_FIELD(truckCelebration)
            .HL_OP(HeavyVehicleMode).HL_OP(CargoMode).HL_OP(OilTankerMode).HL_OP(onHeavylvlClick)
            .HL_OP(onCargolvlClick).HL_OP(onOilTankerlvlClick).HL_OP(PlayGame).HL_OP(dummyCoins)
            .HL_OP(Show_Ad_WithLoading).HL_OP(OpenURL).HL_OP(Quit);
    }

    void onCreated() override;
    void onFirstFrame() override;

    /// Mode buttons: open the mode's level panel and store the mode.
    void HeavyVehicleMode();
    void CargoMode();
    void OilTankerMode();
    /// Level buttons: store the chosen level of the mode.
    void onHeavylvlClick(std::int32_t lvl);
    void onCargolvlClick(std::int32_t lvl);
    void onOilTankerlvlClick(std::int32_t lvl);
    /// The garage's play button: the Cargo level 10 swap, the loading panel, the play sequence.
    void PlayGame();
    /// A rewarded video that grants nothing, or the ad-failed message when none is ready.
    void dummyCoins();
    void Show_Ad_WithLoading();
    /// Opens an address in the browser (http and https only; the browser refuses the rest).
    void OpenURL(std::string ID);
    void Quit();

private:
    static inline Handle<MainMenu> instance;

    void openModeSelection();
    void openMode(const Handle<Object>& levelPanel, std::int32_t gameMode);
    void unlockOilTanker();
    void unlockCargo();
    Sequence playGame();
};

/// The mode selection panel: each mode's share of completed levels and the selected mode's frame.
class ModeSelectionPanel : public Behaviour {
    HAULAGE_CLASS(ModeSelectionPanel)
public:
    Handle<Object> cargoBorder, oilBorder, heavyBorder;
    Handle<Text> cargoTxt, oilTxt, heavyTxt;
    Handle<Slider> cargoLvlSlider, oilLvlSlider, heavySlider;

    static void describe(Describe<ModeSelectionPanel>& d) {
        d.HL_FIELD(cargoBorder).HL_FIELD(oilBorder).HL_FIELD(heavyBorder).HL_FIELD(cargoTxt).HL_FIELD(oilTxt)
            .HL_FIELD(heavyTxt).HL_FIELD(percentageCargolvl)
            .HL_FIELD(percentageOilLvl).HL_FIELD(percentageHeavyLvl).HL_FIELD(cargoLvlSlider).HL_FIELD(oilLvlSlider)
            .HL_FIELD(heavySlider).HL_FIELD(gameMode);
    }

    void onCreated() override;
    void everyFrame() override;

    /// Ten points per completed level, truncated toward zero, at most 100.
    static std::int32_t percentageOf(std::int32_t completedLevels, double& raw);

private:
    double cargoLvl = 0, oilLvl = 0, heavyLvl = 0;  // the raw percentages, before truncation
    std::int32_t percentageCargolvl = 0, percentageOilLvl = 0, percentageHeavyLvl = 0;
    std::int32_t gameMode = 0;
};

/// A level button's padlock: open once the mode has `levelRequirement` completed levels, marked
/// until the level itself has been completed. The three modes differ only in the key they read.
class LevelLocking : public Behaviour {
public:
    std::int32_t levelRequirement = 0;  ///< completed levels of the mode this level needs
    Handle<Image> lockImage;            ///< shown while the level is locked
    Handle<Image> currentImage;         ///< shown while the level is not yet completed

    void onEnabled() override;

protected:
    explicit LevelLocking(const IntKey& completedKey) : completedKey_(&completedKey) {}
    bool unlockedLevel = false;
    bool currentLevel = false;

    template <class T>
    static void describeLock(Describe<T>& d) {
        d.field("unlockedLevel", &T::unlockedLevel).field("currentLevel", &T::currentLevel)
            .field("levelRequirement", &T::levelRequirement).field("lockImage", &T::lockImage)
            .field("currentImage", &T::currentImage);
    }

private:
    const IntKey* completedKey_;
};

class LevelLockingCargo : public LevelLocking {
    HAULAGE_CLASS(LevelLockingCargo)
public:
    LevelLockingCargo() : LevelLocking(key::highestCargo) {}
    static void describe(Describe<LevelLockingCargo>& d) { describeLock(d); }
};

class LevelLockingHeavy : public LevelLocking {
    HAULAGE_CLASS(LevelLockingHeavy)
public:
    LevelLockingHeavy() : LevelLocking(key::highestHeavy) {}
    static void describe(Describe<LevelLockingHeavy>& d) { describeLock(d); }
};

class LevelLockingOil : public LevelLocking {
    HAULAGE_CLASS(LevelLockingOil)
public:
    LevelLockingOil() : LevelLocking(key::highestOil) {}
    static void describe(Describe<LevelLockingOil>& d) { describeLock(d); }
};

/// The start panel's play button: the menu goes no further without a network connection.
class newStartButtonClick : public Behaviour {
    HAULAGE_CLASS(newStartButtonClick)
public:
    static void describe(Describe<newStartButtonClick>& d) {
        d.HL_FIELD(modePanel).HL_FIELD(liveMenu).HL_FIELD(NoInternetPanel).HL_OP(onPlayclick);
    }
    void onPlayclick();

private:
    Handle<Object> modePanel;
    Handle<Object> liveMenu;
    Handle<Object> NoInternetPanel;
};

/// The first-run grant: the first time the main menu runs, the balance the splash set becomes
/// 2000 and "fustrun" records that the grant was made.
class FirstRunGrant : public Behaviour {
    HAULAGE_CLASS(FirstRunGrant)
public:
    static void describe(Describe<FirstRunGrant>&) {}
    void onCreated() override;
};

}  // namespace haulage::game
