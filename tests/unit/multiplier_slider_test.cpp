// The reward multiplier: where the marker swings, which zone pays what, and the tick.

#include <gtest/gtest.h>

#include "levels/multiplier_slider.h"
#include "platform/media/media_system.h"
#include "game_fixture.h"
#include "state/stored_keys.h"

namespace haulage::game {
namespace {

struct Slider : testing::GameWorld {
    MultiplierSlider* slider = nullptr;
    RectTransform* marker = nullptr;
    AudioSource* tick = nullptr;
    Text* result = nullptr;
    Object* pre = nullptr;
    Object* post = nullptr;

    Slider() {
        rt.media().addClip("tick", 100);  // long, so every tick played is still sounding
        Object& root = rt.world().create("Multiplier");
        root.setActive(false);
        pre = &rt.world().create("Pre", &root.transform());
        post = &rt.world().create("Post", &root.transform());
        post->setActive(false);
        Object& m = rt.world().create("Marker", &pre->transform());
        marker = &m.addComponent<RectTransform>();
        result = &rt.world().create("Result", &post->transform()).addComponent<Text>();
        tick = &root.addComponent<AudioSource>();
        tick->playOnAwake = false;
        auto& s = root.addComponent<MultiplierSlider>();
        s.rectTransform = *marker;
        s.limit1 = 100, s.limit2 = 200, s.limit3 = 300, s.limit4 = 400;
        s.speed = 120;  // 2 units a frame
        s.pre = *pre;
        s.post = *post;
        s.coins = *result;
        s.sliderAudio = "tick";
        s.sliderAudioSource = *tick;
        for (const char* label : {"X2", "X3", "X4", "X5"}) {
            Text& t = rt.world().create(label, &pre->transform()).addComponent<Text>();
            (std::string(label) == "X2" ? s.x2Text : std::string(label) == "X3" ? s.x3Text
                                                   : std::string(label) == "X4" ? s.x4Text
                                                                                : s.x5Text) = t;
        }
        slider = &s;
        root.setActive(true);
        rt.frame();  // first frame: the start is remembered
    }
};

struct Stop {
    float x;
    int extra;
    const char* line;
};

class SliderZones : public Slider, public ::testing::WithParamInterface<Stop> {};

TEST_P(SliderZones, TheZoneUnderTheMarkerPaysWhenTheRewardArrives) {
    const Stop s = GetParam();
    stored.set(key::coins, 5000);
    slider->ClaimCall();  // no ad manager here: the marker stops and nothing is shown
    marker->anchoredPosition.x = s.x;
    rt.frames(10);
    EXPECT_EQ(stored.get(key::coins), 5000);  // nothing until the reward is granted
    stored.set(key::extraReward, "yes");
    rt.frame();
    EXPECT_EQ(stored.get(key::coins), 5000 + s.extra);
    EXPECT_EQ(stored.get(key::extraReward), "no");
    EXPECT_FALSE(pre->activeSelf());
    EXPECT_TRUE(post->activeSelf());
    EXPECT_TRUE(rt.log().contains(s.line)) << s.line;
    if (s.extra) {
        EXPECT_EQ(result->text.rfind("You Received ", 0), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SliderZones,
                         ::testing::Values(Stop{50, 5000, "coins 2x earned"}, Stop{150, 10000, "coins 3x earned"},
                                           Stop{250, 15000, "coins 4x earned"}, Stop{399, 20000, "coins 5x earned"},
                                           Stop{200, 0, "Position is outside the expected range. Current X: 200"},
                                           Stop{0, 0, "Position is outside the expected range. Current X: 0"},
                                           Stop{400, 0, "Position is outside the expected range. Current X: 400"}));

TEST_F(Slider, TheMarkerStopsExactlyAtTheEndAndTurnsTheFrameAfter) {
    rt.frames(198);  // 2 units a frame, from the first frame on: 398 after 199 frames
    EXPECT_NEAR(marker->anchoredPosition.x, 398, 1e-3);
    slider->speed = 300;  // 5 units a frame: the next step would pass 400
    rt.frame();
    EXPECT_FLOAT_EQ(marker->anchoredPosition.x, 400);
    rt.frame();  // rests at the end, then turns
    EXPECT_FLOAT_EQ(marker->anchoredPosition.x, 400);
    rt.frame();
    EXPECT_LT(marker->anchoredPosition.x, 400);
}

TEST_F(Slider, TheTickPlaysOncePerEntryIntoAZone) {
    EXPECT_EQ(tick->voices().size(), 1u);  // the first frame's move entered the x2 zone
    rt.frames(40);  // still x2
    EXPECT_EQ(tick->voices().size(), 1u);
    rt.frames(10);  // past 100: x3
    EXPECT_EQ(tick->voices().size(), 2u);
}

TEST_F(Slider, ARewardGrantedWhileNoSliderRanIsPaidOnTheNextOnesFirstFrame) {
    stored.set(key::coins, 0);
    stored.set(key::extraReward, "yes");
    slider->ClaimCall();
    marker->anchoredPosition.x = 120;
    rt.frame();
    EXPECT_EQ(stored.get(key::coins), 10000);
}

}  // namespace
}  // namespace haulage::game
