/*
 * Holds the separate behaviours of the result UI, which meet only through the stored keys and the
 * ad manager. The won and failed panels tie the medium banner to their own activation. The skip
 * button compares stored levels with win counts, advances the current mode and reloads the scene,
 * and the counter raises a number by game time.
 */
#include "levels/result_panels.h"

#include <fmt/format.h>

#include "ads/admob_ads_manager.h"
#include "platform/media/audio_source.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/scenes.h"
#include "state/coins.h"
#include "state/stored_keys.h"

namespace haulage::game {

// ---- WonPanel ---------------------------------------------------------------------------------

void WonPanel::onCreated() {
    // Runs at the panel's first activation: the base reward is paid once per scene load.
    addCoins(stored(runtime()), reward::kWonPanel);
    if (auto* sound = object().getComponent<AudioSource>()) sound->play();
}

void WonPanel::onEnabled() {
    if (AdmobAdsManager* m = ads()) {
        m->HideSmallBannerEvent();
        m->ShowMediumBanner();
    }
}

void WonPanel::onDisabled() {
    if (AdmobAdsManager* m = ads()) m->hideMediumBanner();
}

void WonPanel::adClicked() {
    AdmobAdsManager* m = ads();
    if (m && m->IsRewardedAdAvailable()) {
        m->ShowRewardedAd(0);
        // Disabled as soon as the ad is requested, so another click cannot add the coins again.
        if (doubleCoins) doubleCoins->interactable = false;
        setActive(doubledRewardPanel, true);
        setActive(doubleCoinText, true);
        setActive(currentCoinsText, false);
        addCoins(stored(runtime()), reward::kDoubleCoins);  // paid when the ad is asked for
    } else {
        setActive(adFailed, true);
    }
}

// ---- FailPanel --------------------------------------------------------------------------------

void FailPanel::onEnabled() {
    if (AdmobAdsManager* m = ads()) {
        m->HideSmallBannerEvent();
        m->ShowMediumBanner();
    }
}

void FailPanel::onDisabled() {
    if (AdmobAdsManager* m = ads()) m->hideMediumBanner();
}

// ---- SkipLvl ----------------------------------------------------------------------------------

bool SkipLvl::skipOffered() const {
    // All three modes are tested, whichever is being played.
    const Stored s = stored(runtime());
    const int highestCargo = s.get(key::highestCargo), highestOil = s.get(key::highestOil),
              highestHeavy = s.get(key::highestHeavy);
    // A mode whose current level is beyond its won count blocks the skip: with 3 won, level 4
    // blocks and level 3 does not. One blocking mode is enough.
    if (s.get(key::cargoMode) >= highestCargo + 1) return false;
    if (s.get(key::oilTankerMode) >= highestOil + 1) return false;
    if (s.get(key::heavyMode) >= highestHeavy + 1) return false;
    return highestCargo != 10 && highestOil != 10 && highestHeavy != 10;
}

void SkipLvl::everyFrame() {
    // Tested each frame, so the button also disappears if the stored values change while it is
    // visible. Nothing in this class shows it again.
    if (!skipOffered()) object().setActive(false);
}

void SkipLvl::skip() {
    Stored s = stored(runtime());
    const IntKey* level = nullptr;
    const IntKey* highest = nullptr;
    // Picks the pair of keys to advance, so the code below is the same for each mode. Any other
    // game mode leaves without effect.
    switch (s.get(key::gameMode)) {
        case mode::kHeavyVehicle: level = &key::heavyMode, highest = &key::highestHeavy; break;
        case mode::kCargo: level = &key::cargoMode, highest = &key::highestCargo; break;
        case mode::kOilTanker: level = &key::oilTankerMode, highest = &key::highestOil; break;
        default: return;
    }
    if (AdmobAdsManager* m = ads()) {
        if (!m->IsRewardedAdAvailable()) return;
        m->ShowRewardedAd(0);
        const std::int32_t next = s.get(*level) + 1;
        s.set(*level, next);
        // At level 3 with 3 won, both become 4; at level 3 with 5 won, the level becomes 4 and the
        // count stays 5.
        if (s.get(*highest) < next) s.set(*highest, next);  // a skip never lowers the count of won levels
        // Must follow the writes, because the level controllers read the stored level as they are
        // created.
        runtime().scenes().reload();
        return;
    }
    // No ad manager: the skip cannot be offered.
    if (skipBtn) skipBtn->interactable = false;
    object().setActive(false);
    setActive(adfailed, true);
    setActive(inHouseAds, false);
}

// ---- FillbarCount -----------------------------------------------------------------------------

Handle<FillbarCount> FillbarCount::Instance(World& world) {
    // Searches only while no counter is registered. The inner test keeps the first one found as
    // the visit goes on, and the result is empty if there is none.
    if (!instance) {
        world.visitLoaded([](Object& o) {
            if (!instance)
                if (auto* f = o.getComponent<FillbarCount>()) instance = f;
        });
    }
    return instance;
}

void FillbarCount::show() {
    if (NumberBar) NumberBar->text = fmt::format("{:.0f} %", currentNumber);
}

void FillbarCount::onFirstFrame() {
    if (NumberBar) NumberBar->text = fmt::format("{}", currentNumber);
}

void FillbarCount::everyFrame() {
    if (currentNumber < MaxNumbr) {
        currentNumber += static_cast<float>(time().frameTime()) * SpeedToIncreaseCount;
        show();
    }
    // Corrects the overshoot of the last step: with MaxNumbr 100 and 2 added per frame, 99 becomes
    // 101 and is set back to 100.
    if (currentNumber > 100) {
        currentNumber = MaxNumbr;
        show();
    }
}

// Also clears the object's own active state, so it must be activated again before it counts. The
// number is kept until ResetNumber changes it.
void FillbarCount::onDisabled() { object().setActive(false); }

HAULAGE_REGISTER(WonPanel);
HAULAGE_REGISTER(FailPanel);
HAULAGE_REGISTER(SkipLvl);
HAULAGE_REGISTER(FillbarCount);

}  // namespace haulage::game
