// The skip button's offer rule, its no-ad-manager path, and the counting percentage.

#include <gtest/gtest.h>

#include "levels/result_panels.h"
#include "game_fixture.h"
#include "state/stored_keys.h"

namespace haulage::game {
namespace {

struct Panels : testing::GameWorld {
};

// One row of stored progress: the current and the highest level for cargo, oil and heavy. offered
// is the button's expected active state. Each refusing row differs from the first in a single
// number, so a failure points at one condition: cargo 6 against a highest of 5 hides the button,
// and so does a highest cargo of 10.
struct Offer {
    const char* name;
    int cargo, highestCargo, oil, highestOil, heavy, highestHeavy;
    bool offered;
};

class SkipOffer : public Panels, public ::testing::WithParamInterface<Offer> {};

TEST_P(SkipOffer, TheButtonHidesItselfWhenSkippingIsNotOffered) {
    const Offer o = GetParam();
    // The six values go in before the component exists, so the button judges this row's numbers
    // whichever of its callbacks reads them.
    stored.set(key::cargoMode, o.cargo);
    stored.set(key::highestCargo, o.highestCargo);
    stored.set(key::oilTankerMode, o.oil);
    stored.set(key::highestOil, o.highestOil);
    stored.set(key::heavyMode, o.heavy);
    stored.set(key::highestHeavy, o.highestHeavy);
    Object& button = rt.world().create("Skip");
    button.addComponent<SkipLvl>();
    rt.frame();
    EXPECT_EQ(button.activeSelf(), o.offered);
}

INSTANTIATE_TEST_SUITE_P(Cases, SkipOffer,
                         ::testing::Values(Offer{"WonLevelsEverywhere", 4, 5, 1, 2, 1, 2, true},
                                           Offer{"CargoLevelNotWonYet", 6, 5, 1, 2, 1, 2, false},
                                           Offer{"OilLevelNotWonYet", 4, 5, 3, 2, 1, 2, false},
                                           Offer{"HeavyLevelNotWonYet", 4, 5, 1, 2, 3, 2, false},
                                           Offer{"TenCargoLevelsWon", 4, 10, 1, 2, 1, 2, false},
                                           Offer{"TenHeavyLevelsWon", 4, 5, 1, 2, 1, 10, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Panels, WithoutAnAdManagerTheSkipDisablesItselfAndSaysWhy) {
    stored.set(key::gameMode, mode::kCargo);
    stored.set(key::cargoMode, 4);
    Object& button = rt.world().create("Skip");
    Object& failed = rt.world().create("AdFailed");
    // Starts hidden, so finding it active at the end proves that skip() showed it.
    failed.setActive(false);
    auto& skip = button.addComponent<SkipLvl>();
    auto& b = button.addComponent<Button>();
    skip.skipBtn = b;
    skip.adfailed = failed;  // no in-house promotion set: it is skipped
    skip.skip();
    EXPECT_FALSE(b.interactable);
    EXPECT_FALSE(button.activeSelf());
    EXPECT_TRUE(failed.activeSelf());
    // The stored level must stay at 4: without a video there is no advance to the next level.
    EXPECT_EQ(stored.get(key::cargoMode), 4);
}

struct Count {
    float max;
    const char* shown;
};

class FillbarCounts : public Panels, public ::testing::WithParamInterface<Count> {};

TEST_P(FillbarCounts, CountsUpAndStops) {
    Object& o = rt.world().create("Bar");
    // The object stays inactive while its fields are set, so counting starts with the row's
    // maximum and speed in place.
    o.setActive(false);
    auto& text = o.addComponent<Text>();
    auto& bar = o.addComponent<FillbarCount>();
    bar.NumberBar = text;
    bar.MaxNumbr = GetParam().max;
    bar.SpeedToIncreaseCount = 45;  // 0.75 a frame at 60 frames a second
    o.setActive(true);
    // At 0.75 a frame, 100 is reached in frame 134, 80 in frame 107 and 50 in frame 67. Without a
    // stop, 300 frames would count to 225, so the text also proves that the bar holds at its
    // maximum.
    rt.frames(60 * 5);
    EXPECT_EQ(text.text, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, FillbarCounts, ::testing::Values(Count{100, "100 %"}, Count{80, "80 %"}, Count{50, "50 %"}));

TEST_F(Panels, DisablingTheCounterHidesItsObject) {
    Object& o = rt.world().create("Bar");
    auto& bar = o.addComponent<FillbarCount>();
    EXPECT_EQ(FillbarCount::Instance(rt.world()).get(), &bar);
    // Disabling the component alone must deactivate the whole object.
    bar.setEnabled(false);
    EXPECT_FALSE(o.activeSelf());
}

}  // namespace
}  // namespace haulage::game
