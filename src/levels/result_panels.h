#pragma once
// The behaviours of the result UI: the won panel's coins and doubled coins, the failed panel's
// banner swap, the skip-level button, and a counting percentage text.

#include "platform/core/class_info.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace haulage::game {

/// On the won panel: pays the base reward when first shown, offers doubled coins for an ad.
class WonPanel : public Behaviour {
    HAULAGE_CLASS(WonPanel)
public:
    Handle<Object> currentCoinsText;    ///< the normal reward; hidden once doubled
    Handle<Object> doubleCoinText;      ///< the doubled reward; shown once doubled
    Handle<Button> doubleCoins;
    Handle<Object> doubledRewardPanel;
    Handle<Object> adFailed;            ///< shown when no rewarded ad is available

    static void describe(Describe<WonPanel>& d) {
        d.HL_FIELD(currentCoinsText).HL_FIELD(doubleCoinText).HL_FIELD(doubleCoins).HL_FIELD(doubledRewardPanel)
            .HL_FIELD(adFailed).HL_OP(adClicked);
    }

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    /// The double-coins button.
    void adClicked();
};

/// On the failed panel: the medium banner replaces the small one while it is shown.
class FailPanel : public Behaviour {
    HAULAGE_CLASS(FailPanel)
public:
    static void describe(Describe<FailPanel>&) {}
    void onEnabled() override;
    void onDisabled() override;
};

/// The failed panel's skip button: skips the level for a rewarded ad, and hides itself when
/// skipping is not offered.
class SkipLvl : public Behaviour {
    HAULAGE_CLASS(SkipLvl)
public:
    Handle<Object> adfailed;
    Handle<Object> inHouseAds;
    Handle<Button> skipBtn;

    static void describe(Describe<SkipLvl>& d) { d.HL_FIELD(adfailed).HL_FIELD(inHouseAds).HL_FIELD(skipBtn).HL_OP(skip); }

    void everyFrame() override;
    void skip();

private:
    bool skipOffered() const;
};

/// Counts a percentage up to a maximum while its object is active.
class FillbarCount : public Behaviour {
    HAULAGE_CLASS(FillbarCount)
public:
    Handle<Text> NumberBar;
    float MaxNumbr = 0;
    float SpeedToIncreaseCount = 0;  ///< units per second of game time

    static void describe(Describe<FillbarCount>& d) {
        d.HL_FIELD(instance).HL_FIELD(NumberBar).HL_FIELD(MaxNumbr).HL_FIELD(SpeedToIncreaseCount).HL_FIELD(currentNumber)
            .HL_OP(ResetNumber);
    }

    /// The registered counter; when none is, the first one among the loaded objects.
    static Handle<FillbarCount> Instance(World& world);

    void onFirstFrame() override;
    void everyFrame() override;
    void onDisabled() override;
    void ResetNumber(std::int32_t i) { currentNumber = static_cast<float>(i); }

private:
    static inline Handle<FillbarCount> instance;
    float currentNumber = 0;
    void show();
};

}  // namespace haulage::game
