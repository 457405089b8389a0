// The sky switcher: the four skies with their effects, snow looks and button highlights, the
// indices that only restore the snow-free look, the reward that applies a bought sky, and the
// level that always rains.

#include "gameplay/weather_skyboxing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/reward_receivers.h"
#include "game_fixture.h"
#include "platform/media/media_system.h"

namespace haulage::game {
namespace {

/// A world with a two-layer terrain, two snowy props, rain and snow effects and four sky
/// buttons, all built with the snowy look on; the switcher is created by start().
struct Weather : testing::GameWorld {
    Terrain* ground = nullptr;
    MeshRenderer* tree = nullptr;
    MeshRenderer* roof = nullptr;
    // Bound in member initialisers, which works because the base class, and with it rt, is fully
    // built before them.
    Object& rain = rt.world().create("Rain");
    Object& snow = rt.world().create("Snow");
    std::vector<Button*> buttons;
    std::vector<Object*> highlights;
    Object& switcherObject = rt.world().create("WeatherSkyboxing");
    WeatherSkyboxing* sky = nullptr;

    Weather() {
        ground = &rt.world().create("Ground").addComponent<Terrain>();
        ground->terrainLayers = {{"grass_snow"}, {"rock_snow"}};
        tree = &rt.world().create("Tree").addComponent<MeshRenderer>();
        tree->materials = {{"tree_snow"}};
        // Unlike the tree, the roof is given no material entry here, yet it is expected to show
        // its snow-free texture once the switcher has started.
        roof = &rt.world().create("Roof").addComponent<MeshRenderer>();
        snow.setActive(false);
        // The order matters: position k in both lists belongs to sky index k + 1, so Sunny is
        // button 0 and sky 1.
        for (const char* name : {"Sunny", "Snowy", "Rainy", "Night"}) {
            Object& b = rt.world().create(name);
            buttons.push_back(&b.addComponent<Button>());
            highlights.push_back(&rt.world().create("Highlight", &b.transform()));
        }
        // A name that none of the four skies uses, so a test can tell whether the switcher has
        // touched the sky at all.
        rt.media().setSkyMaterial("as_built");

        // Switched off before the component is added, so the switcher does not start with empty
        // fields. Tests can also change its lists up to the moment they call start().
        switcherObject.setActive(false);
        sky = &switcherObject.addComponent<WeatherSkyboxing>();
        sky->sunnySky = "sky_sunny";
        sky->SnowSky = "sky_snow";
        sky->RainySky = "sky_rain";
        sky->NightSky = "sky_night";
        sky->RainItself = rain;
        sky->Snow = snow;
        sky->terran = ground;
        sky->terranSnowyLayer = {{"grass_snow"}, {"rock_snow"}};
        sky->terranWithoutSnowLayer = {{"grass"}, {"rock"}};
        // Paired by position with the two texture lists below: the tree takes entry 0 of each and
        // the roof entry 1. The terrain layers above are paired in the same way.
        sky->materialsToChangeForSnow = {tree, roof};
        sky->snowTextures = {"tree_snow", "roof_snow"};
        sky->withoutSnowTextures = {"tree", "roof"};
        for (Button* b : buttons) sky->skyboxButtons.emplace_back(b);
        for (Object* h : highlights) sky->skyboxButtonHighlighters.emplace_back(h);
    }

    void start() {
        switcherObject.setActive(true);
        rt.frame();
    }

    // Joins the two ground layers, the tree and the roof in a fixed order, so one comparison
    // covers all four and a failure shows which of them is wrong. kSnowFree and kSnowy follow the
    // same order.
    std::string groundLook() const {
        return ground->terrainLayers[0].diffuseTexture + "," + ground->terrainLayers[1].diffuseTexture + "," +
               tree->material().mainTexture + "," + roof->material().mainTexture;
    }
    // Returns the lit button's position, -1 when none is lit and -2 when there are several; a
    // third lit one keeps it at -2. Along the way it checks that a button can be tapped exactly
    // when it is not lit.
    int highlighted() const {
        int which = -1;
        for (int k = 0; k < 4; ++k) {
            const bool lit = highlights[static_cast<std::size_t>(k)]->activeSelf();
            EXPECT_EQ(buttons[static_cast<std::size_t>(k)]->interactable, !lit) << k;
            if (lit) which = which == -1 ? k : -2;
        }
        return which;
    }
    // Returns a reference to the live settings, so a test that wants a count from before a change
    // must copy it first.
    const RenderSettings& render() { return rt.media().renderSettings(); }
};

constexpr const char* kSnowFree = "grass,rock,tree,roof";
constexpr const char* kSnowy = "grass_snow,rock_snow,tree_snow,roof_snow";

TEST_F(Weather, StartsSunnyHighlightedAndSnowFreeKeepingTheSkyAndEffectsItWasBuiltWith) {
    start();
    EXPECT_EQ(WeatherSkyboxing::Instance.get(), sky);
    // The sunny button is lit although the sky is still the one from the build: starting sets the
    // buttons and the snow-free look, but neither sky nor effects.
    EXPECT_EQ(highlighted(), 0);
    EXPECT_FALSE(buttons[0]->click());  // the highlighted one cannot be tapped again
    EXPECT_TRUE(buttons[1]->click());
    EXPECT_EQ(groundLook(), kSnowFree);
    EXPECT_EQ(render().skyMaterial, "as_built");
    EXPECT_EQ(render().environmentRefreshes, 0);
    EXPECT_TRUE(rain.activeSelf());
    EXPECT_FALSE(snow.activeSelf());
}

struct SkyRow {
    // Sky indices count from 1 while the button field counts from 0, so the rainy row has index 3
    // and button 2.
    int index;
    const char* material;
    bool rain, snow;
    const char* look;
    int button;
};

class WeatherSkies : public Weather, public ::testing::WithParamInterface<SkyRow> {};

TEST_P(WeatherSkies, EachSkyAfterSnowSetsItsMaterialEffectsLookAndHighlight) {
    const SkyRow r = GetParam();
    start();
    // Starts every row from snow, so the snow-free rows must really undo it. The snowy row thereby
    // selects the same sky twice and must still refresh the environment again.
    sky->setSkybox(2);
    ASSERT_EQ(groundLook(), kSnowy);
    // Copied after the snowy switch, which has already refreshed once; the row is then checked for
    // exactly one more.
    const int refreshes = render().environmentRefreshes;

    sky->setSkybox(r.index);
    EXPECT_EQ(render().skyMaterial, r.material);
    EXPECT_EQ(render().environmentRefreshes, refreshes + 1);
    EXPECT_EQ(rain.activeSelf(), r.rain);
    EXPECT_EQ(snow.activeSelf(), r.snow);
    EXPECT_EQ(groundLook(), r.look);
    EXPECT_EQ(highlighted(), r.button);
}

INSTANTIATE_TEST_SUITE_P(Cases, WeatherSkies,
                         ::testing::Values(SkyRow{1, "sky_sunny", false, false, kSnowFree, 0},
                                           SkyRow{2, "sky_snow", false, true, kSnowy, 1},
                                           SkyRow{3, "sky_rain", true, false, kSnowFree, 2},
                                           SkyRow{4, "sky_night", false, false, kSnowFree, 3}),
                         [](const auto& info) { return std::to_string(info.param.index); });

TEST_F(Weather, AnIndexOutsideOneToFourOnlyRestoresTheSnowFreeLook) {
    start();
    for (int index : {0, 5, -1}) {
        SCOPED_TRACE(index);
        // Repeated in each pass because the previous index has already cleared the snow, and
        // without it the later passes would prove nothing.
        sky->setSkybox(2);
        const int refreshes = render().environmentRefreshes;
        sky->setSkybox(index);
        EXPECT_EQ(groundLook(), kSnowFree);
        // Sky, effects and highlight all stay those of sky 2, even though ground, tree and roof
        // have lost their snow.
        EXPECT_EQ(render().skyMaterial, "sky_snow");
        EXPECT_EQ(render().environmentRefreshes, refreshes);
        EXPECT_TRUE(snow.activeSelf());
        EXPECT_FALSE(rain.activeSelf());
        EXPECT_EQ(highlighted(), 1);
    }
}

TEST_F(Weather, ListsThatDoNotLineUpChangeOnlyTheEntriesWithAPartner) {
    sky->snowTextures = {"tree_snow"};  // none for the roof
    sky->terranWithoutSnowLayer = {{"grass"}};
    roof->materials = {{"roof_as_built"}};
    // Limits the log searches below to lines written from here on.
    const std::size_t mark = rt.log().mark();
    start();
    EXPECT_TRUE(rt.log().contains("WeatherSkyboxing: 2 snow materials but 1 snowy and 2 snow-free textures", mark));
    EXPECT_TRUE(rt.log().contains("WeatherSkyboxing: the terrain has 2 layers but 2 snowy and 1 snow-free ones", mark));
    // The second ground layer has no snow-free partner and keeps rock_snow. The roof does have
    // one, so it changes from roof_as_built to roof.
    EXPECT_EQ(groundLook(), "grass,rock_snow,tree,roof");
    sky->setSkybox(2);
    // Now the roof is the one without a partner: it lacks a snowy texture and keeps the snow-free
    // one it was given at the start.
    EXPECT_EQ(groundLook(), "grass_snow,rock_snow,tree_snow,roof");
    sky->resetbuttonStatus(7);  // no such button: every button tappable, none lit
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_TRUE(buttons[k]->interactable);
        EXPECT_FALSE(highlights[k]->activeSelf());
    }
}

TEST_F(Weather, SceneryShowsItsSnowyModelsOnlyUnderTheSnowySky) {
    auto& pine = rt.world().create("Pine").addComponent<MeshRenderer>();
    pine.model = "pine.glb";
    Object& hidden = rt.world().create("HiddenLevel");
    hidden.setActive(false);
    // Its parent is inactive, so this renderer is not active in the scene, yet its model must be
    // swapped like the pine's.
    auto& rock = rt.world().create("Rock", &hidden.transform()).addComponent<MeshRenderer>();
    rock.model = "rock.glb";
    auto& truck = rt.world().create("Truck").addComponent<MeshRenderer>();
    truck.model = "truck.glb";
    sky->modelsWithoutSnow = {"pine.glb", "rock.glb"};
    sky->modelsUnderSnow = {"pine_snow.glb", "rock_snow.glb"};
    start();
    EXPECT_EQ(pine.model + "," + rock.model, "pine.glb,rock.glb");
    sky->setSkybox(2);
    // An inactive level's scenery too, so it is snowy when it starts; what has no variant stays.
    EXPECT_EQ(pine.model + "," + rock.model + "," + truck.model, "pine_snow.glb,rock_snow.glb,truck.glb");
    // Choosing snow again must leave the already snowy model as it is.
    sky->setSkybox(2);
    EXPECT_EQ(pine.model, "pine_snow.glb");
    for (int index : {3, 1, 4}) {
        sky->setSkybox(2);
        sky->setSkybox(index);
        EXPECT_EQ(pine.model + "," + rock.model, "pine.glb,rock.glb") << index;
    }
}

TEST_F(Weather, TheRewardAppliesTheRememberedSkyOfTheLatestSwitcher) {
    start();
    // No ad manager in this world: a tap on a bought sky is ignored and keeps the old index.
    sky->skyBoxIndex = 4;
    sky->initSkyBoxSetting(3);
    EXPECT_EQ(sky->skyBoxIndex, 4);
    EXPECT_EQ(render().skyMaterial, "as_built");

    Object& later = rt.world().create("LaterSwitcher");
    later.setActive(false);
    auto& second = later.addComponent<WeatherSkyboxing>();
    // Differs from the first switcher's night sky, so the material alone shows which of the two
    // was used.
    second.NightSky = "second_night";
    second.skyBoxIndex = 4;
    later.setActive(true);
    // The latest switcher takes over Instance during setActive, without waiting for a frame.
    EXPECT_EQ(WeatherSkyboxing::Instance.get(), &second);

    applyChosenSky(rt.log());
    EXPECT_EQ(render().skyMaterial, "second_night");
    EXPECT_EQ(highlighted(), 0);  // the first switcher's buttons are left alone

    rt.world().destroy(later);
    // Lets the destruction complete, so the call below finds no switcher. It must then log a
    // message and leave the sky as it was.
    rt.frame();
    const std::size_t mark = rt.log().mark();
    applyChosenSky(rt.log());  // the switcher has gone with its scene: nothing to apply
    EXPECT_EQ(render().skyMaterial, "second_night");
    EXPECT_TRUE(rt.log().contains("this scene has no WeatherSkyboxing", mark));
}

TEST_F(Weather, TheAlwaysRainyLevelSwitchesTheRainOnWhenItStarts) {
    rain.setActive(false);
    Object& level = rt.world().create("Level3");
    level.setActive(false);
    level.addComponent<onLevel3>().rain = rain;
    // A frame passes while the level is inactive, which shows that adding the component does not
    // start the rain by itself.
    rt.frame();
    EXPECT_FALSE(rain.activeSelf());
    level.setActive(true);
    // Checked without a frame in between: activating the level is enough.
    EXPECT_TRUE(rain.activeSelf());
}

}  // namespace
}  // namespace haulage::game
