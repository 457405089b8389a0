#include "ads/reward_receivers.h"

#include "platform/core/log.h"

namespace haulage::game {

// The receiving behaviours are not in the game yet; until they are, a reward routed to one of
// them is only written to the log.

void refreshRemainingAdsText(Log& log) {
    log.info("Reward for RewardedTrucks.upRemainingText: RewardedTrucks is not in the game yet");
}

void finishUnlockByAds(Log& log) { log.info("Reward for RewardedTrucks.doAll: RewardedTrucks is not in the game yet"); }

void unlockFreeTruck(Log& log) {
    log.info("Reward for newRewardedTruck.unlockLogic: newRewardedTruck is not in the game yet");
}

void applyChosenSky(Log& log) {
    log.info("Reward for WeatherSkyboxing.setSkybox: WeatherSkyboxing is not in the game yet");
}

}  // namespace haulage::game
