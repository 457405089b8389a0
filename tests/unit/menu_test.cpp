// The main menu's rules that differ by stored values: level padlocks, the Cargo level 10 truck
// swap, the progress percentages, the garage's prices, and the splash's notice.

#include <gtest/gtest.h>

#include "frontend/garage.h"
#include "frontend/main_menu.h"
#include "frontend/splash_screen.h"
#include "game_fixture.h"
#include "platform/media/media_system.h"
#include "platform/scene/scenes.h"
#include "platform/services/services.h"
#include "state/stored_keys.h"

namespace haulage::game {
namespace {

// Builds small menu worlds in code and checks how the menu's scripts react to stored values. A
// test writes keys through `stored`, creates objects and wires their components, then switches an
// object on or calls a button's method, and reads the outcome from widgets, the store and the log.
// Objects whose scripts act on being shown are made switched off by inactive(), so that their
// fields are set before the script runs. The parameterised suites derive from this fixture, and
// their tables hold both the inputs and the expected results.
struct Menu : testing::GameWorld {
    Object& inactive(const std::string& name, Object* parent = nullptr) {
        Object& o = rt.world().create(name, parent ? &parent->transform() : nullptr);
        o.setActive(false);
        return o;
    }
};

// ---- level padlocks ---------------------------------------------------------------------------

enum class Mode { Cargo, Heavy, Oil };

// One row of the table, for a button that needs 3. With 2 completed it is closed, with padlock and
// marker; with 3 it is open and still marked; with 4 it is open and the marker is gone. So the
// button opens from 3 up, while the marker shows up to and including 3.
struct LockCase {
    const char* name;
    Mode mode;
    int completed;  // the mode's completed-level count; the button needs 3
    bool open, padlock, marker;
};

class LevelLocks : public Menu, public ::testing::WithParamInterface<LockCase> {
protected:
    /// A level button needing three completed levels, with its padlock and marker images.
    LevelLocking& levelButton(Object& o) {
        // The switch handles the three modes and sets the pointer in each, so it is not null
        // below. A new mode needs its own case here, or the next lines would use a null pointer.
        LevelLocking* lock = nullptr;
        switch (GetParam().mode) {
            case Mode::Cargo: lock = &o.addComponent<LevelLockingCargo>(); break;
            case Mode::Heavy: lock = &o.addComponent<LevelLockingHeavy>(); break;
            case Mode::Oil: lock = &o.addComponent<LevelLockingOil>(); break;
        }
        lock->levelRequirement = 3;
        // Both images sit on child objects of their own, so the script can show one without the
        // other, and the tests read each child's own active flag.
        lock->lockImage = rt.world().create("Lock", &o.transform()).addComponent<Image>();
        lock->currentImage = rt.world().create("Current", &o.transform()).addComponent<Image>();
        return *lock;
    }
};

// Takes one row through a fresh button: store the counts, build the button switched off, show it,
// then compare its state with the row.
TEST_P(LevelLocks, TheModesCountOfCompletedLevelsOpensAndMarksTheButton) {
    const LockCase c = GetParam();
    // Only the mode's own key counts: the other two modes are far ahead, which would open a
    // button that read the wrong key.
    stored.set(key::highestCargo, c.mode == Mode::Cargo ? c.completed : 10);
    stored.set(key::highestHeavy, c.mode == Mode::Heavy ? c.completed : 10);
    stored.set(key::highestOil, c.mode == Mode::Oil ? c.completed : 10);
    Object& o = inactive("Level4");
    auto& button = o.addComponent<Button>();
    LevelLocking& lock = levelButton(o);
    // The stored counts and the lock's fields have to be ready by now. No frame runs after this
    // line, so the checks below also require the lock to do its work during activation itself.
    o.setActive(true);
    EXPECT_EQ(button.interactable, c.open);
    EXPECT_EQ(lock.lockImage->object().activeSelf(), c.padlock);
    EXPECT_EQ(lock.currentImage->object().activeSelf(), c.marker);
}

// Opens the button with 4 completed levels, then hides and shows it again with the count at 0. The
// first result has to survive on the same object.
TEST_P(LevelLocks, AnOpenedLevelStaysOpenForTheObjectsLife) {
    const IntKey& completed = GetParam().mode == Mode::Cargo   ? key::highestCargo
                              : GetParam().mode == Mode::Heavy ? key::highestHeavy
                                                               : key::highestOil;
    // One more than the requirement, so the level is open and its marker is off as well, which
    // lets the end of the test check all three states.
    stored.set(completed, 4);
    Object& o = inactive("Level4");
    auto& button = o.addComponent<Button>();
    LevelLocking& lock = levelButton(o);
    o.setActive(true);
    // If the lock judged the count afresh when shown again, 0 would close the button and bring
    // back the padlock and the marker, and the three checks below would fail.
    stored.set(completed, 0);
    o.setActive(false);
    o.setActive(true);
    EXPECT_TRUE(button.interactable);
    EXPECT_FALSE(lock.lockImage->object().activeSelf());
    EXPECT_FALSE(lock.currentImage->object().activeSelf());
}

// The counts lie on both sides of the required 3, and 0 stands for a player with nothing
// completed. The last argument turns the row's name into the test's name, so names must be unique
// within the table.
INSTANTIATE_TEST_SUITE_P(Cases, LevelLocks,
                         ::testing::Values(LockCase{"CargoOneShort", Mode::Cargo, 2, false, true, true},
                                           LockCase{"CargoReached", Mode::Cargo, 3, true, false, true},
                                           LockCase{"CargoCompleted", Mode::Cargo, 4, true, false, false},
                                           LockCase{"HeavyOneShort", Mode::Heavy, 2, false, true, true},
                                           LockCase{"HeavyCompleted", Mode::Heavy, 4, true, false, false},
                                           LockCase{"OilReached", Mode::Oil, 3, true, false, true},
                                           LockCase{"OilNothingCompleted", Mode::Oil, 0, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the Cargo level 10 truck swap ------------------------------------------------------------

struct SwapCase {
    const char* name;
    // `cargoLevel` is written to the Cargo level key whichever mode is selected, since the swap
    // looks at that key in the other modes too.
    int gameMode, truck, cargoLevel;
    bool swapped;
};

class TruckSwap : public Menu, public ::testing::WithParamInterface<SwapCase> {};

// Stores a mode, a truck and a Cargo level, presses play, and checks whether the truck was
// replaced. A swap of truck 7 at Cargo level 10 leaves 0 as the truck, 7 as the old index and the
// text "true" under `pbf`.
TEST_P(TruckSwap, TruckSevenIsSwappedForCargoLevelTenWhateverTheMode) {
    const SwapCase c = GetParam();
    stored.set(key::gameMode, c.gameMode);
    stored.set(key::truck, c.truck);
    stored.set(key::cargoMode, c.cargoLevel);
    allowError("Scene load refused");  // this world has no scenes to go to
    Object& o = rt.world().create("MainMenu");
    o.addComponent<MainMenu>().PlayGame();
    if (c.swapped) {
        EXPECT_EQ(stored.get(key::truck), 0);
        EXPECT_EQ(stored.get(key::oldIndex), 7);
        EXPECT_EQ(stored.get(key::pbf), "true");
    } else {
        EXPECT_EQ(stored.get(key::truck), c.truck);
        // Asks whether the keys exist instead of reading them, so that even writing a default
        // value would show up as a change.
        EXPECT_FALSE(stored.has(key::oldIndex.name));
        EXPECT_FALSE(stored.has(key::pbf.name));
    }
}

// The first three rows differ in the mode alone and all swap. The last two change one condition
// each, level 9 or truck 6, and either is enough to prevent the swap.
INSTANTIATE_TEST_SUITE_P(Cases, TruckSwap,
                         ::testing::Values(SwapCase{"HeavyVehicle", mode::kHeavyVehicle, 7, 10, true},
                                           SwapCase{"Cargo", mode::kCargo, 7, 10, true},
                                           SwapCase{"OilTanker", mode::kOilTanker, 7, 10, true},
                                           SwapCase{"CargoLevelNine", mode::kCargo, 7, 9, false},
                                           SwapCase{"TruckSix", mode::kCargo, 6, 10, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- progress percentages ---------------------------------------------------------------------

TEST(ModeProgress, TenPointsPerCompletedLevelTruncatedAndCappedAtOneHundred) {
    // The pairs are completed levels and the percentage shown. The cap works at the top only: 12
    // levels show 100, while -2 shows -20 because nothing raises a negative count to zero.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 10}, {3, 30}, {7, 70}, {9, 90}, {10, 100}, {12, 100}, {-2, -20}};
    for (const auto& [completed, shown] : cases) {
        double raw = 0;
        // `raw` is filled in by the call and is not capped: for 12 levels it is 120 although 100
        // is returned.
        EXPECT_EQ(ModeSelectionPanel::percentageOf(completed, raw), shown) << completed;
        EXPECT_NEAR(raw, completed * 10.0, 1e-9) << completed;
    }
}

// ---- garage prices ----------------------------------------------------------------------------

struct PriceCase {
    int truckNumber;
    std::int32_t price;
    // Each truck has its own unlock method without parameters, so the row carries a pointer to the
    // method and the test can press the right button.
    void (Garage::*unlock)();
};

class GaragePrices : public Menu, public ::testing::WithParamInterface<PriceCase> {
protected:
    // Both pointers are null until garage() has run. They refer to objects of the test's world,
    // which this fixture does not delete.
    Object* failPanel = nullptr;
    Object* celebration = nullptr;

    // Makes a main menu that has the celebration panel and a garage that has the refusal panel.
    // Both panels start hidden, so finding one active means that a purchase attempt showed it.
    Garage& garage() {
        Object& menu = rt.world().create("MainMenu");
        auto& m = menu.addComponent<MainMenu>();
        celebration = &inactive("Celebration");
        m.truckCelebration = *celebration;
        Object& o = rt.world().create("Garage");
        auto& g = o.addComponent<Garage>();
        failPanel = &inactive("NotEnoughCoins");
        g.unlockFailPanel = *failPanel;
        return g;
    }
};

// Tries the same purchase twice in one garage. For truck 2 the balance is first 9999, which is
// refused without touching the coins, and then 10000, which buys the truck and leaves 0.
TEST_P(GaragePrices, ATruckIsBoughtAtExactlyItsPriceAndRefusedOneCoinBelow) {
    const PriceCase c = GetParam();
    const std::string unlockKey = truckUnlockKey(c.truckNumber);
    EXPECT_EQ(Garage::priceOf(c.truckNumber), c.price);
    Garage& g = garage();

    stored.set(key::coins, c.price - 1);
    (g.*c.unlock)();
    EXPECT_TRUE(failPanel->activeSelf());
    EXPECT_FALSE(celebration->activeSelf());
    EXPECT_EQ(stored.get(key::coins), c.price - 1);
    // A refusal must not create the unlock key at all, not even with the value 0.
    EXPECT_FALSE(store.hasKey(unlockKey));

    stored.set(key::coins, c.price);
    // Remembers the log's length so that the search below covers just the lines written by the
    // second attempt.
    const std::size_t mark = rt.log().lines().size();
    (g.*c.unlock)();
    EXPECT_EQ(store.getInt(unlockKey), 1);
    EXPECT_EQ(stored.get(key::coins), 0);
    EXPECT_TRUE(celebration->activeSelf());
    EXPECT_TRUE(rt.log().contains("Truck " + std::to_string(c.truckNumber) + " Unlocked", mark));
}

// Truck 1 has no row. A price changed in the garage must be changed here too, as the test compares
// priceOf() with the row before it buys.
INSTANTIATE_TEST_SUITE_P(Cases, GaragePrices,
                         ::testing::Values(PriceCase{2, 10000, &Garage::UnlockTruck2}, PriceCase{3, 50000, &Garage::UnlockTruck3},
                                           PriceCase{4, 75000, &Garage::UnlockTruck4}, PriceCase{5, 100000, &Garage::UnlockTruck5},
                                           PriceCase{6, 125000, &Garage::UnlockTruck6}, PriceCase{7, 150000, &Garage::UnlockTruck7},
                                           PriceCase{8, 200000, &Garage::UnlockTruck8}, PriceCase{9, 300000, &Garage::UnlockTruck9},
                                           PriceCase{10, 500000, &Garage::UnlockTruck10}),
                         [](const auto& info) { return "Truck" + std::to_string(info.param.truckNumber); });

// With ten models the usable indices are 0 to 9. The stored 12 is neither corrected nor wrapped
// round: both arrows leave it alone.
TEST_F(Menu, AStoredTruckOutsideTheTenShowsNoModelAndBrowsesNowhere) {
    stored.set(key::truck, 12);
    Object& o = inactive("Garage");
    auto& g = o.addComponent<Garage>();
    // The models start hidden, so one that is active at the end was shown by the garage.
    for (int i = 0; i < 10; ++i) g.Trucks.emplace_back(&inactive("Truck" + std::to_string(i)));
    o.setActive(true);
    g.RightButton();
    g.LeftButton();
    EXPECT_EQ(stored.get(key::truck), 12);
    for (const Handle<Object>& t : g.Trucks) EXPECT_FALSE(t->activeSelf());
}

// ---- the splash's notice ----------------------------------------------------------------------

TEST_F(Menu, TheNoticeSoundsAndCountsAsSeenBeforeAnyPress) {
    rt.media().addClip("notice", 0.5f);
    Object& o = inactive("Splash");
    auto& source = o.addComponent<AudioSource>();
    // With automatic playing off, the one voice counted below was started by the splash script.
    source.playOnAwake = false;
    auto& splash = o.addComponent<SplashScreenManager>();
    splash.openPanel = "notice";
    splash.privacyPolicy = inactive("PrivacyNotice");
    o.setActive(true);
    EXPECT_TRUE(splash.privacyPolicy->activeSelf());
    // This check stops the test on failure, because the next line reads the first voice.
    ASSERT_EQ(source.voices().size(), 1u);
    EXPECT_EQ(source.voices()[0].clip, "notice");
    // No frame has run since the splash was shown, so these values have to be in place by the end
    // of its activation.
    EXPECT_EQ(stored.get(key::privacyPolicy), 1);
    EXPECT_EQ(stored.get(key::coins), 1000);
    EXPECT_EQ(stored.get(key::comingAfterNextButton), "no");
    rt.frames(600);  // nothing moves on without the continue press
    EXPECT_EQ(rt.scenes().loadsCompleted(), 0u);
}

// Shows a loading panel, lets it fill, shows it anew, and finally hides it halfway through.
TEST_F(Menu, ALoadingPanelsBarRunsFromZeroEachTimeItIsShownAndStopsWhenHidden) {
    Object& panel = inactive("LoadingPanel");
    auto& bar = panel.addComponent<LoadingScreen>();
    auto& slider = rt.world().create("Bar", &panel.transform()).addComponent<Slider>();
    slider.setMaxValue(100);
    auto& text = rt.world().create("Percentage", &panel.transform()).addComponent<Text>();
    bar.loadingSlider = slider;
    bar.loadingPercentage = text;
    panel.setActive(true);
    EXPECT_EQ(text.text, "0 %");
    // 101 steps 0.05 s apart: 100 shows after 5 s, and nothing follows it.
    EXPECT_NEAR(gameSecondsUntil([&] { return text.text == "100 %"; }), 5.0, 1e-6);
    EXPECT_EQ(slider.value(), 100);
    rt.frames(120);
    EXPECT_EQ(rt.scenes().loadsCompleted(), 0u);

    // Hiding and showing the full bar has to start the count again, so the text falls back from
    // 100 to 0 at once.
    panel.setActive(false);
    panel.setActive(true);
    EXPECT_EQ(text.text, "0 %");
    rt.frames(30);  // 0.5 s: ten steps on
    EXPECT_EQ(text.text, "10 %");
    panel.setActive(false);
    // One second would be twenty further steps, up to 30 %, if the count went on while the panel
    // is hidden.
    rt.frames(60);
    EXPECT_EQ(text.text, "10 %");
}

// Here the panel is visible from its creation. One frame is enough for it to stop game time, and
// SetTimeScale() sets the scale back to 1 without waiting for another frame.
TEST_F(Menu, AnInformationPanelUpAtTheStartStopsGameTimeUntilDismissed) {
    Object& panel = rt.world().create("Info");
    auto& info = panel.addComponent<InfoPanelActive>();
    rt.frame();
    EXPECT_EQ(rt.time().timeScale(), 0);
    info.SetTimeScale();
    EXPECT_EQ(rt.time().timeScale(), 1);
}

TEST_F(Menu, ALinkButtonOpensWebAddressesOnly) {
    Object& o = rt.world().create("Link");
    auto& button = o.addComponent<Button>();
    auto& link = o.addComponent<openLink>();
    // The address is set by field name through the class information. An empty result means that
    // the field accepted it, and the test stops here otherwise.
    ASSERT_TRUE(link.classInfo().field("url")->set(&link, Value(std::string("https://haulage.example/store"))).empty());
    rt.frame();
    button.click();
    // Held by reference, so the check after the second click sees the list as it is then.
    auto& opened = rt.services().simulation().openedUrls;
    EXPECT_EQ(opened, std::vector<std::string>{"https://haulage.example/store"});

    // The address changes after the script has started, and the next click already refuses it, so
    // the link reads the field at the click. The earlier entry stays the sole one in the list.
    link.classInfo().field("url")->set(&link, Value(std::string("file:///etc/passwd")));
    button.click();
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_TRUE(rt.log().contains("Browser refused"));
}

}  // namespace
}  // namespace haulage::game
