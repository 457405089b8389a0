#include "ads/reward_receivers.h"

#include "frontend/rewarded_trucks.h"
#include "gameplay/weather_skyboxing.h"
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

void applyChosenSky(Log& log) {
    if (auto sky = WeatherSkyboxing::Instance)
        sky->setSkybox(sky->skyBoxIndex);
    else
        log.info("Reward for WeatherSkyboxing.setSkybox: this scene has no WeatherSkyboxing");
}

}  // namespace haulage::game
