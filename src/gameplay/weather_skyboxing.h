#pragma once
// The sky switcher of a mode world: four skies (1 sunny, 2 snow, 3 rain, 4 night), each with its
// sky material, its falling effect, the snowy or snow-free look of chosen materials and of the
// terrain, and the highlight on the row of sky buttons. A sky is applied at once (setSkybox) or
// after a rewarded video (initSkyBoxSetting), when the ad manager grants the reward. The choice
// lasts for the scene only; nothing is stored.
//
// Textures are named as in the game's art. The snow looks swap the main texture of the first
// material of each renderer in `materialsToChangeForSnow`, and the diffuse texture of each of
// the terrain's own layers; the texture lists run parallel to those. Scenery gets its snowy
// models the same way: every mesh renderer in the loaded scenes that shows a model of
// `modelsWithoutSnow` shows the model at the same place in `modelsUnderSnow` while it snows.

#include <string>
#include <vector>

#include "ads/reward_receivers.h"
#include "platform/core/class_info.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/terrain.h"
#include "platform/ui/button.h"

namespace haulage::game {

class WeatherSkyboxing : public Behaviour {
    HAULAGE_CLASS(WeatherSkyboxing)
public:
    /// The reward type of a rewarded video that buys a sky.
    static constexpr int kSkyRewardType = reward_type::kChosenSky;

    std::string sunnySky;   ///< sky material names
    std::string SnowSky;
    std::string RainySky;
    std::string NightSky;
    Handle<Object> RainItself;
    Handle<Object> Snow;
    static inline Handle<WeatherSkyboxing> Instance;  ///< the last one created
    std::int32_t skyBoxIndex = 0;  ///< the sky bought through initSkyBoxSetting, applied with the reward
    Handle<Terrain> terran;
    std::vector<TerrainLayer> terranSnowyLayer;       ///< snowy ground, one per terrain layer
    std::vector<TerrainLayer> terranWithoutSnowLayer; ///< snow-free ground, one per terrain layer
    std::vector<Handle<MeshRenderer>> materialsToChangeForSnow;
    std::vector<std::string> snowTextures;            ///< one per renderer above
    std::vector<std::string> withoutSnowTextures;     ///< one per renderer above
    std::vector<Handle<Button>> skyboxButtons;        ///< position k belongs to highlight k
    std::vector<Handle<Object>> skyboxButtonHighlighters;
    std::vector<std::string> modelsWithoutSnow;  ///< scenery models with a snowy variant
    std::vector<std::string> modelsUnderSnow;    ///< that variant, one per model above

    static void describe(Describe<WeatherSkyboxing>& d) {
        d.HL_FIELD(sunnySky).HL_FIELD(SnowSky).HL_FIELD(RainySky).HL_FIELD(NightSky).HL_FIELD(RainItself)
            .HL_FIELD(Snow).HL_FIELD(Instance).HL_FIELD(skyBoxIndex).HL_FIELD(terran).HL_FIELD(terranSnowyLayer)
            .HL_FIELD(terranWithoutSnowLayer).HL_FIELD(materialsToChangeForSnow).HL_FIELD(snowTextures)
            .HL_FIELD(withoutSnowTextures).HL_FIELD(skyboxButtons).HL_FIELD(skyboxButtonHighlighters)
            .HL_FIELD(modelsWithoutSnow).HL_FIELD(modelsUnderSnow).HL_OP(setSkybox).HL_OP(initSkyBoxSetting).HL_OP(resetbuttonStatus);
    }

    void onCreated() override;
    void onDestroyed() override;

    /// Applies sky `index` (1-4) at once; any other index only restores the snow-free look.
    void setSkybox(std::int32_t index);
    /// Remembers `index` and asks for a rewarded video; the sky changes when its reward is
    /// granted. Ignored while no rewarded video is ready.
    void initSkyBoxSetting(std::int32_t index);
    /// Highlights button `index` (and makes it untappable); every other button is tappable and
    /// unlit.
    void resetbuttonStatus(std::int32_t index);

private:
    void applySky(const std::string& material);
    void setSnowLook(bool snowy);
    void setSnowModels(bool snowy);

    bool snowModelsShown_ = false;
};

/// On a level that always rains: switches the rain on when the level starts.
class onLevel3 : public Behaviour {
    HAULAGE_CLASS(onLevel3)
public:
    Handle<Object> rain;

    static void describe(Describe<onLevel3>& d) { d.HL_FIELD(rain); }

    void onEnabled() override;
};

}  // namespace haulage::game
