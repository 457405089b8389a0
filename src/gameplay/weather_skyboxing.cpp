/*
 * Switches the sky of a scene together with everything that has to match it: falling effects,
 * button row, renderer textures, terrain layers and scenery models. setSkybox drives the change,
 * first restoring the snow-free look and then adding what the chosen sky needs. The rewarded route
 * only stores an index and requests a video; the callback enrolled in onCreated later passes that
 * index to setSkybox. Snow-dependent parts are swapped through parallel lists, and an entry
 * without a partner is skipped.
 */
#include "gameplay/weather_skyboxing.h"

#include <algorithm>

#include "ads/admob_ads_manager.h"
#include "platform/core/log.h"
#include "platform/media/media_system.h"
#include "platform/runtime/runtime.h"

namespace haulage::game {

HAULAGE_REGISTER(WeatherSkyboxing);
HAULAGE_REGISTER(onLevel3);

namespace {
// A sky bought in a scene without a switcher (or any unnamed reward type) applies nothing.
const bool kSkyAbsenceDescribed = RewardReceivers::describeAbsence(
    WeatherSkyboxing::kSkyRewardType, "Reward for WeatherSkyboxing.setSkybox: this scene has no WeatherSkyboxing");
}  // namespace

void WeatherSkyboxing::onCreated() {
    Instance = this;
    // The callback reads skyBoxIndex when the reward arrives, not now, so it applies whichever sky
    // was requested last. onDestroyed withdraws this enrolment.
    RewardReceivers::enrol(kSkyRewardType, *this, [](WeatherSkyboxing& sky) { sky.setSkybox(sky.skyBoxIndex); });
    resetbuttonStatus(0);
    // The scenery is not walked here: snowModelsShown_ starts false, so setSnowModels(false)
    // returns at once. The scene is therefore expected to load with its snow-free models in place.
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
    if (modelsWithoutSnow.size() != modelsUnderSnow.size())
        log().warningf("WeatherSkyboxing: {} models with snowy variants but {} variants", modelsWithoutSnow.size(),
                       modelsUnderSnow.size());
}

void WeatherSkyboxing::onDestroyed() { RewardReceivers::leave(*this); }

// Lists are handled separately, so they may differ in length. An index matching no position, such
// as -1, leaves the whole row tappable and unlit.
void WeatherSkyboxing::resetbuttonStatus(std::int32_t index) {
    for (std::size_t k = 0; k < skyboxButtons.size(); ++k)
        if (skyboxButtons[k]) skyboxButtons[k]->interactable = static_cast<std::int32_t>(k) != index;
    for (std::size_t k = 0; k < skyboxButtonHighlighters.size(); ++k)
        setActive(skyboxButtonHighlighters[k], static_cast<std::int32_t>(k) == index);
}

// Sky numbers start at 1 and button positions at 0. For index 3 the sky is skies[2], RainySky, the
// rain object goes on, the snow object goes off and button 2 is lit.
void WeatherSkyboxing::setSkybox(std::int32_t index) {
    // Every choice starts from the snow-free look, so leaving sky 2 needs no code in the other
    // cases; case 2 puts the snow back itself.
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
            // SnowSky is not picked from this table, since case 2 handles it, but it must hold its
            // place so that index - 1 finds skies 3 and 4.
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
    // Stored before the video is requested, because the reward callback has no other way to learn
    // which sky was chosen. Until a reward is granted, the current sky stays.
    skyBoxIndex = index;
    manager->ShowRewardedAd(kSkyRewardType);
}

void WeatherSkyboxing::applySky(const std::string& material) {
    runtime().media().setSkyMaterial(material);
    // The refresh follows the material change so that it works from the new sky.
    runtime().media().refreshEnvironmentLighting();
}

void WeatherSkyboxing::setSnowLook(bool snowy) {
    const std::vector<std::string>& textures = snowy ? snowTextures : withoutSnowTextures;
    // Stops at the shorter of the two lists; surplus renderers keep the texture they have, and
    // empty handles are passed over.
    for (std::size_t i = 0; i < materialsToChangeForSnow.size() && i < textures.size(); ++i)
        if (MeshRenderer* renderer = materialsToChangeForSnow[i].get()) renderer->material().mainTexture = textures[i];

    setSnowModels(snowy);
    if (!terran) return;
    const std::vector<TerrainLayer>& ground = snowy ? terranSnowyLayer : terranWithoutSnowLayer;
    std::vector<TerrainLayer>& layers = terran->terrainLayers;
    // Copies the diffuse texture alone, so the other settings of the terrain's layers are left as
    // they are.
    for (std::size_t i = 0; i < layers.size() && i < ground.size(); ++i)
        layers[i].diffuseTexture = ground[i].diffuseTexture;
}

void WeatherSkyboxing::setSnowModels(bool snowy) {
    // The scenery is walked only when its look changes: a sky change is a tap, not a frame.
    if (snowy == snowModelsShown_ || modelsWithoutSnow.empty()) return;
    snowModelsShown_ = snowy;
    const std::vector<std::string>& from = snowy ? modelsWithoutSnow : modelsUnderSnow;
    const std::vector<std::string>& to = snowy ? modelsUnderSnow : modelsWithoutSnow;
    // Entries past the shorter list have no counterpart and are never swapped.
    const std::size_t pairs = std::min(from.size(), to.size());
    for (Object* o : runtime().world().loadedObjects()) {
        auto* renderer = o->getComponent<MeshRenderer>();
        if (!renderer || renderer->model.empty()) continue;
        for (std::size_t i = 0; i < pairs; ++i)
            if (renderer->model == from[i]) {
                // Stop at the first match, or the new model could match a later entry and be
                // swapped again: with A to B and B to C in the lists, A would end up as C.
                renderer->model = to[i];
                break;
            }
    }
}

// Runs on each enabling; nothing in this class switches the rain off again.
void onLevel3::onEnabled() { setActive(rain, true); }

}  // namespace haulage::game
