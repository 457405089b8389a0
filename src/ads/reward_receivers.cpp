#include "ads/reward_receivers.h"

#include "frontend/rewarded_trucks.h"
#include "platform/core/log.h"

namespace haulage::game {

void refreshRemainingAdsText(Log&) {
    if (auto panel = RewardedTrucks::Instance) panel->upRemainingText();
}

void finishUnlockByAds(Log&) {
    if (auto panel = RewardedTrucks::Instance) panel->doAll();
}

void unlockFreeTruck(Log&) {
    if (auto panel = newRewardedTruck::Instance) panel->unlockLogic();
}

// The sky's receiver is not in the game yet; until it is, the reward is only written to the log.

void applyChosenSky(Log& log) {
    log.info("Reward for WeatherSkyboxing.setSkybox: WeatherSkyboxing is not in the game yet");
}

}  // namespace haulage::game
