#pragma once
// Where a watched rewarded video's reward goes, by reward type, for the types whose receiver is
// another screen's behaviour. The ad manager calls exactly one of these per reward.

namespace haulage {
class Log;
}

namespace haulage::game {

/// Type 7: the unlock-by-ads screen refreshes its remaining-ads text (RewardedTrucks.upRemainingText).
void refreshRemainingAdsText(Log& log);
/// Type 8: the unlock-by-ads screen runs its finishing step (RewardedTrucks.doAll).
void finishUnlockByAds(Log& log);
/// Type 10: the free-truck panel unlocks the truck it offers (newRewardedTruck.unlockLogic).
void unlockFreeTruck(Log& log);
/// Type 9 and every unnamed type: the sky chosen before the ad is applied
/// (WeatherSkyboxing.setSkybox with its skyBoxIndex).
void applyChosenSky(Log& log);

}  // namespace haulage::game
