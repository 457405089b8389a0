#include "gameplay/weather_skyboxing.h"

#include "ads/admob_ads_manager.h"
#include "levels/level_flow.h"
#include "platform/core/log.h"
#include "platform/media/media_system.h"
#include "platform/runtime/runtime.h"

namespace haulage::game {

HAULAGE_REGISTER(WeatherSkyboxing);
HAULAGE_REGISTER(onLevel3);

using level_flow::setActive;

void WeatherSkyboxing::onCreated() {
    Instance = this;
    resetbuttonStatus(0);
    setSnowLook(false);
    // The looks are parallel lists; say so once when the scene's lists do not line up, as the
    // entries without a partner are then left alone.
    if (snowTextures.size() != materialsToChangeForSnow.size() ||
        withoutSnowTextures.size() != materialsToChangeForSnow.size())
        log().warningf("WeatherSkyboxing: {} snow materials but {} snowy and {} snow-free textures",
                       materialsToChangeForSnow.size(), snowTextures.size(), withoutSnowTextures.size());
    if (terran && (terranSnowyLayer.size() != terran->terrainLayers.size() ||
                   terranWithoutSnowLayer.size() != terran->terrainLayers.size()))
        log().warningf("WeatherSkyboxing: the terrain has {} layers but {} snowy and {} snow-free ones",
                       terran->terrainLayers.size(), terranSnowyLayer.size(), terranWithoutSnowLayer.size());
}

void WeatherSkyboxing::resetbuttonStatus(std::int32_t index) {
    for (std::size_t k = 0; k < skyboxButtons.size(); ++k)
        if (skyboxButtons[k]) skyboxButtons[k]->interactable = static_cast<std::int32_t>(k) != index;
    for (std::size_t k = 0; k < skyboxButtonHighlighters.size(); ++k)
        setActive(skyboxButtonHighlighters[k], static_cast<std::int32_t>(k) == index);
}

void WeatherSkyboxing::setSkybox(std::int32_t index) {
    setSnowLook(false);
    switch (index) {
        case 2:
            applySky(SnowSky);
            setActive(RainItself, false);
            setActive(Snow, true);
            resetbuttonStatus(1);
            setSnowLook(true);
            break;
        case 1:
        case 3:
        case 4: {
            const std::string* skies[] = {&sunnySky, &SnowSky, &RainySky, &NightSky};
            applySky(*skies[index - 1]);
            setActive(RainItself, index == 3);
            setActive(Snow, false);
            resetbuttonStatus(index - 1);
            break;
        }
        default:
            break;  // only the snow-free look is restored
    }
}

void WeatherSkyboxing::initSkyBoxSetting(std::int32_t index) {
    AdmobAdsManager* manager = ads();
    if (!manager || !manager->IsRewardedAdAvailable()) return;  // the tap is ignored
    skyBoxIndex = index;
    manager->ShowRewardedAd(kSkyRewardType);
}

void WeatherSkyboxing::applySky(const std::string& material) {
    runtime().media().setSkyMaterial(material);
    runtime().media().refreshEnvironmentLighting();
}

void WeatherSkyboxing::setSnowLook(bool snowy) {
    const std::vector<std::string>& textures = snowy ? snowTextures : withoutSnowTextures;
    for (std::size_t i = 0; i < materialsToChangeForSnow.size() && i < textures.size(); ++i)
        if (MeshRenderer* renderer = materialsToChangeForSnow[i].get()) renderer->material().mainTexture = textures[i];

    if (!terran) return;
    const std::vector<TerrainLayer>& ground = snowy ? terranSnowyLayer : terranWithoutSnowLayer;
    std::vector<TerrainLayer>& layers = terran->terrainLayers;
    for (std::size_t i = 0; i < layers.size() && i < ground.size(); ++i)
        layers[i].diffuseTexture = ground[i].diffuseTexture;
}

void onLevel3::onEnabled() { setActive(rain, true); }

}  // namespace haulage::game
