// The Heavy Vehicle and Oil Tanker worlds' level managers: where they differ from the Cargo
// world's, on worlds built in code.

#include <gtest/gtest.h>

#include "levels/level_manager_heavy_vehicle_mode.h"
#include "levels/level_manager_oil_tanker_mode.h"
#include "platform/scene/scenes.h"
#include "game_fixture.h"
#include "state/stored_keys.h"

namespace haulage::game {
namespace {

/// A stand-in menu at index 1, and helpers to build a world's objects.
struct ModeWorld : testing::GameWorld {
    // The menu is a bare root object, enough for a test that waits until the current scene is
    // kMainMenu.
    ModeWorld() {
        rt.scenes().add(scene::kMainMenu, std::make_unique<CodeScene>("Menu", [](SceneBuilder& b) { b.root("Menu"); }));
    }

    // Panels start inactive, so a test that later finds one active knows it was switched on after
    // the scene was built.
    static Handle<Object> panel(SceneBuilder& b, const std::string& name) {
        Object& o = b.root(name);
        o.setActive(false);
        return Handle<Object>(o);
    }
    // Names count from 1 while the vector counts from 0, so "Level4" sits at index 3. All ten
    // start inactive.
    static std::vector<Handle<Object>> levels(SceneBuilder& b) {
        std::vector<Handle<Object>> out;
        for (int i = 1; i <= 10; ++i) out.push_back(panel(b, "Level" + std::to_string(i)));
        return out;
    }
};

struct HeavyWorld : ModeWorld {
    HeavyWorld() {
        // The lambda captures nothing, so it can call panel and levels only because they are
        // static. A reload of the scene needs new objects, hence a builder and not ready-made
        // ones.
        rt.scenes().add(scene::kHeavyVehicleWorld, std::make_unique<CodeScene>("Heavy", [](SceneBuilder& b) {
                            auto& m = b.root("Manager").addComponent<LevelManagerHeavyVehicleMode>();
                            m.Levels = levels(b);
                            m.wonPanel = panel(b, "Won");
                            m.failedPanel = panel(b, "Failed");
                            m.loadingScreen = panel(b, "Loading");
                            m.modeComplete = panel(b, "ModeComplete");
                            m.newModePanel = panel(b, "NewMode");
                            m.rateUSPanel = panel(b, "RateUs");
                            m.UICAmera = panel(b, "UICamera");
                            m.pausePanel = panel(b, "Pause");
                            m.levelNumText = b.root("LevelNum").addComponent<Text>();
                        }));
    }
    // Stores the level before loading, so the new scene's manager finds it, and runs a frame
    // before reading Instance. Take a fresh reference after each load, as the tests do, because
    // the old one belongs to the scene that was replaced.
    LevelManagerHeavyVehicleMode& start(int level) {
        stored.set(key::heavyMode, level);
        rt.scenes().load(scene::kHeavyVehicleWorld);
        rt.frame();
        return *LevelManagerHeavyVehicleMode::Instance;
    }
};

TEST_F(HeavyWorld, TheFirstWinOfLevel4OffersCargoOnceAndKeepsTheWonPanelHidden) {
    auto& m = start(4);
    m.LevelWon();
    // The wait is in game seconds: `won` turns true about 6 seconds after LevelWon, give or take
    // 0.02.
    EXPECT_NEAR(gameSecondsUntil([&] { return m.won; }), 6.0, 0.02);
    EXPECT_TRUE(named("NewMode").activeSelf());
    EXPECT_EQ(stored.get(key::firstTimeModeUnlocked), "No");
    EXPECT_EQ(stored.get(key::heavyMode), 5);
    EXPECT_TRUE(rt.log().contains(" Showing ad  -------- 3 "));
    named("Won").setActive(true);  // even a button cannot show it in this scene load
    // The manager needs a frame to hide the panel again; without it the check would just read back
    // the true set above.
    rt.frame();
    EXPECT_FALSE(named("Won").activeSelf());

    // A later win of level 4 shows the won panel.
    auto& again = start(4);
    // start(4) has put the stored level back from 5 to 4, but the "No" under firstTimeModeUnlocked
    // remains from the first win, and this win takes the other branch.
    again.LevelWon();
    gameSecondsUntil([&] { return again.won; });
    EXPECT_TRUE(named("Won").activeSelf());
    EXPECT_FALSE(named("NewMode").activeSelf());
    EXPECT_TRUE(rt.log().contains("second if xx"));
}

TEST_F(HeavyWorld, Level1ShowsRateUsWithTheWonPanelAndLevel10EndsTheModeWithoutCoins) {
    auto& m = start(1);
    m.LevelWon();
    gameSecondsUntil([&] { return m.won; });
    EXPECT_TRUE(named("RateUs").activeSelf());
    EXPECT_TRUE(named("Won").activeSelf());
    EXPECT_EQ(stored.get(key::heavyMode), 2);

    // A known balance makes a coin reward visible: the final win must leave exactly 100.
    stored.set(key::coins, 100);
    auto& last = start(10);
    last.LevelWon();
    gameSecondsUntil([&] { return last.won; });
    EXPECT_TRUE(named("ModeComplete").activeSelf());
    // Level 10 is the last, so the stored level stays at 10 and does not move on to 11.
    EXPECT_EQ(stored.get(key::heavyMode), 10);
    EXPECT_EQ(stored.get(key::coins), 100);
    // start(10) writes heavyMode only, so highestHeavy is still 2 here and the final win has not
    // raised it.
    EXPECT_EQ(stored.get(key::highestHeavy), 2);
}

TEST_F(HeavyWorld, NewModeSelectsCargoAndRestartReplaysTheLevelAfterSevenSeconds) {
    auto& m = start(3);
    m.LevelWon();
    gameSecondsUntil([&] { return m.won; });
    EXPECT_EQ(stored.get(key::heavyMode), 4);
    // The win has already moved the stored level from 3 to 4; restarting from the won panel has to
    // step it back to 3 so that the reload plays the same level.
    m.RestartLvlW();
    EXPECT_EQ(stored.get(key::heavyMode), 3);
    // start made the first load, so a count of 2 marks the end of the reload.
    EXPECT_NEAR(gameSecondsUntil([&] { return rt.scenes().loadsCompleted() == 2; }), 7.0, 0.02);

    // Goes through Instance because the reload has replaced the scene that m came from.
    LevelManagerHeavyVehicleMode::Instance->newModeUnlocked();
    EXPECT_EQ(stored.get(key::gameMode), mode::kCargo);
    EXPECT_TRUE(LevelManagerHeavyVehicleMode::nextModeUnlocked);
    EXPECT_NEAR(gameSecondsUntil([&] { return rt.scenes().current() == scene::kMainMenu; }), 7.0, 0.02);
    // The flag is static and outlives the fixture, so it is cleared here to keep later tests in
    // the same process from seeing it set.
    LevelManagerHeavyVehicleMode::nextModeUnlocked = false;
}

// Built like HeavyWorld, but this manager is given no new-mode or rate-us panel, and its text
// field is spelled levelnumText.
struct OilWorld : ModeWorld {
    OilWorld() {
        rt.scenes().add(scene::kOilTankerWorld, std::make_unique<CodeScene>("Oil", [](SceneBuilder& b) {
                            auto& m = b.root("Manager").addComponent<LevelManagerOilTankerMode>();
                            m.Levels = levels(b);
                            m.wonPanel = panel(b, "Won");
                            m.failedPanel = panel(b, "Failed");
                            m.loadingScreen = panel(b, "Loading");
                            m.modeComplete = panel(b, "ModeComplete");
                            m.UICAmera = panel(b, "UICamera");
                            m.pausePanel = panel(b, "Pause");
                            m.levelnumText = b.root("LevelNum").addComponent<Text>();
                        }));
    }
    // Same order as in HeavyWorld: store the level, load, run one frame, then read Instance.
    LevelManagerOilTankerMode& start(int level) {
        stored.set(key::oilTankerMode, level);
        rt.scenes().load(scene::kOilTankerWorld);
        rt.frame();
        return *LevelManagerOilTankerMode::Instance;
    }
};

struct OilEnding {
    int level;
    const char* panel;
    // The level stored after the win: one higher for 2 and 3, unchanged for 10.
    int next;
};

class OilEndings : public OilWorld, public ::testing::WithParamInterface<OilEnding> {};

TEST_P(OilEndings, AWinShowsItsPanelATenthOfASecondLater) {
    const OilEnding e = GetParam();
    stored.set(key::coins, 7);
    auto& m = start(e.level);
    m.LevelWon();
    // Times the panel itself and not the `won` flag, counting from LevelWon.
    EXPECT_NEAR(gameSecondsUntil([&] { return named(e.panel).activeSelf(); }), 0.1, 0.02);
    EXPECT_EQ(stored.get(key::oilTankerMode), e.next);
    EXPECT_EQ(stored.get(key::coins), 7);
    EXPECT_FALSE(named("Level" + std::to_string(e.level)).activeSelf());
}

// Two ordinary levels, which move on by one, and the last, which shows the mode-complete panel and
// stays at 10.
INSTANTIATE_TEST_SUITE_P(Levels, OilEndings,
                         ::testing::Values(OilEnding{2, "Won", 3}, OilEnding{3, "Won", 4}, OilEnding{10, "ModeComplete", 10}));

TEST_F(OilWorld, Level3LogsTheTimeScaleAndAStoredZeroStartsNoLevel) {
    auto& m = start(3);
    m.LevelWon();
    gameSecondsUntil([&] { return m.won; });
    EXPECT_TRUE(rt.log().contains("Time Scale: 1"));

    // Levels count from 1, so a stored 0 matches none of them: the text still shows the number,
    // but all ten level objects stay inactive.
    auto& none = start(0);
    EXPECT_EQ(none.levelnumText->text, "Level 0");
    for (int i = 1; i <= 10; ++i) EXPECT_FALSE(named("Level" + std::to_string(i)).activeSelf());
}

TEST_F(OilWorld, RestartFromTheWonPanelReplaysTheLevel) {
    auto& m = start(5);
    m.LevelWon();
    gameSecondsUntil([&] { return m.won; });
    m.RestartLvlW();
    // The win moved the stored level on, and the restart must bring it back to 5 before the scene
    // loads again.
    EXPECT_EQ(stored.get(key::oilTankerMode), 5);
    EXPECT_NEAR(gameSecondsUntil([&] { return rt.scenes().loadsCompleted() == 2; }), 7.0, 0.02);
    // Gives the reloaded scene a frame to switch its level on, just as start does after its own
    // load.
    rt.frame();
    EXPECT_TRUE(named("Level5").activeSelf());
}

// Resuming inside the 0.2 s before game time stops keeps the level running.
template <class Manager>
void resumeRightAfterPausing(Runtime& rt, Manager& lm) {
    lm.pauseGame();
    rt.frame();
    lm.resumeGame();
    // Runs on so that a stop still pending from pauseGame would have time to act; it would show as
    // a changed time scale or as the log line checked below.
    for (int i = 0; i < 30; ++i) rt.frame();
    EXPECT_EQ(rt.time().timeScale(), 1);
    EXPECT_FALSE(rt.log().contains(" --   game time   0  call  "));
}

TEST_F(HeavyWorld, ResumingRightAfterPausingKeepsGameTimeRunning) { resumeRightAfterPausing(rt, start(2)); }

TEST_F(OilWorld, ResumingRightAfterPausingKeepsGameTimeRunning) { resumeRightAfterPausing(rt, start(2)); }

// A pause just before the win closes with it; after the win a time-out fails nothing and the
// pause button pauses nothing, so the won panel comes and game time keeps running.
template <class Manager>
void aWinIsFinal(testing::GameWorld& w, Manager& lm) {
    // A template because the helper calls the same method names on two separate manager types.
    Runtime& rt = w.rt;
    lm.pauseGame();
    EXPECT_TRUE(w.named("Pause").activeSelf());
    // The win falls while the pause panel is up but before game time has stopped, which the log
    // check at the end confirms.
    rt.frames(6);
    lm.LevelWon();
    EXPECT_FALSE(w.named("Pause").activeSelf());
    lm.LevelFailed();
    EXPECT_GT(w.gameSecondsUntil([&] {
                  // The condition presses pause each time it is evaluated, so the button is tried
                  // repeatedly between the win and the won panel, not just once.
                  lm.pauseGame();
                  return w.named("Won").activeSelf();
              }),
              0);
    EXPECT_FALSE(w.named("Failed").activeSelf());
    EXPECT_FALSE(w.named("Pause").activeSelf());
    EXPECT_FALSE(lm.isGamePaused);
    EXPECT_EQ(rt.time().timeScale(), 1);
    EXPECT_FALSE(rt.log().contains(" --   game time   0  call  "));
}

TEST_F(HeavyWorld, AWinIsFinalAndLeavesNoPauseBehind) { aWinIsFinal(*this, start(2)); }

TEST_F(OilWorld, AWinIsFinalAndLeavesNoPauseBehind) { aWinIsFinal(*this, start(2)); }

}  // namespace
}  // namespace haulage::game
