// The Cargo world's level manager: bookkeeping of a win, the panel each level ends on, and the
// timings of every transition, on a world built in code.

#include <gtest/gtest.h>

#include "levels/level_manager_cargo_mode.h"
#include "platform/media/animation_player.h"
#include "platform/media/media_system.h"
#include "platform/scene/scenes.h"
#include "game_fixture.h"
#include "state/stored_keys.h"

namespace haulage::game {
namespace {

/// A Cargo world: the manager, ten levels, ten level-complete clips of 2 s plus level/10 s,
/// the panels, the in-level canvases and the UI camera.
struct CargoWorld : testing::GameWorld {
    CargoWorld() {
        for (int i = 1; i <= 10; ++i) {
            AnimationClip clip;
            clip.name = "complete" + std::to_string(i);
            clip.length = 2.0f + static_cast<float>(i) / 10.0f;
            rt.media().addAnimationClip(clip);
        }
        rt.scenes().add(scene::kMainMenu, std::make_unique<CodeScene>("Menu", [](SceneBuilder& b) { b.root("Menu"); }));
        rt.scenes().add(scene::kCargoWorld, std::make_unique<CodeScene>("Cargo", [](SceneBuilder& b) {
                            Object& m = b.root("Manager");
                            auto& lm = m.addComponent<LevelManagerCargoMode>();
                            for (int i = 1; i <= 10; ++i) {
                                Object& level = b.root("Level" + std::to_string(i));
                                level.setActive(false);
                                lm.Levels.emplace_back(&level);
                                Object& anim = b.root("Complete" + std::to_string(i));
                                anim.setActive(false);
                                auto& player = anim.addComponent<AnimationPlayer>();
                                player.clip = "complete" + std::to_string(i);
                                player.playAutomatically = true;
                                lm.LevelCompleteAnimation.emplace_back(&anim);
                            }
                            auto panel = [&](const char* name) {
                                Object& o = b.root(name);
                                o.setActive(false);
                                return Handle<Object>(o);
                            };
                            lm.wonPanel = panel("Won");
                            lm.failedPanel = panel("Failed");
                            lm.loadingScreen = panel("Loading");
                            lm.rateUsPanel = panel("RateUs");
                            lm.modeCompletePanel = panel("ModeComplete");
                            lm.newModePanel = panel("NewMode");
                            lm.UICAmera = panel("UICamera");
                            lm.pausePanel = panel("Pause");
                            lm.oldCanvasses = b.root("InLevel");
                            lm.LevelNumText = b.root("LevelNum").addComponent<Text>();
                        }));
    }

    /// Starts the world on level `level`.
    LevelManagerCargoMode& start(int level) {
        stored.set(key::cargoMode, level);
        rt.scenes().load(scene::kCargoWorld);
        rt.frame();
        return *LevelManagerCargoMode::Instance;
    }
};

TEST_F(CargoWorld, WinningLevel3RaisesProgressAdvancesTheLevelAndShowsTheWonPanelAfterItsClip) {
    stored.set(key::highestCargo, 2);
    auto& lm = start(3);
    EXPECT_EQ(lm.LevelNumText->text, "Level 3");
    EXPECT_TRUE(named("Level3").activeSelf());
    lm.LevelWon();
    EXPECT_EQ(stored.get(key::highestCargo), 3);
    EXPECT_FALSE(lm.won);  // set only when the clip starts, 3 s later
    EXPECT_NEAR(gameSecondsUntil([&] { return lm.won; }), 3.0, 0.02);
    EXPECT_TRUE(named("Complete3").activeSelf());
    EXPECT_NEAR(gameSecondsUntil([&] { return named("Won").activeSelf(); }), 2.3, 0.02);
    EXPECT_EQ(stored.get(key::cargoMode), 4);
    EXPECT_FALSE(named("Level3").activeSelf());
    EXPECT_FALSE(named("InLevel").activeSelf());
    EXPECT_TRUE(named("UICamera").activeSelf());
    EXPECT_TRUE(rt.log().contains("Time Scale: 1"));
    EXPECT_TRUE(rt.log().contains(" Showing ad  -------- 2 "));
}

struct Ending {
    int level;
    const char* panel;
    int coinsAdded;
    int nextLevel;
};

class CargoEndings : public CargoWorld, public ::testing::WithParamInterface<Ending> {};

TEST_P(CargoEndings, EachLevelEndsOnItsPanel) {
    const Ending e = GetParam();
    stored.set(key::coins, 100);
    stored.set(key::highestCargo, 10);  // replaying a won level: progress is not raised again
    auto& lm = start(e.level);
    lm.LevelWon();
    ASSERT_GT(gameSecondsUntil([&] { return named(e.panel).activeSelf(); }), 0);
    for (const char* other : {"Won", "RateUs", "NewMode", "ModeComplete"})
        if (std::string(other) != e.panel) {
            EXPECT_FALSE(named(other).activeSelf()) << other;
        }
    EXPECT_EQ(stored.get(key::coins), 100 + e.coinsAdded);
    EXPECT_EQ(stored.get(key::cargoMode), e.nextLevel);
    EXPECT_EQ(stored.get(key::highestCargo), 10);
}

INSTANTIATE_TEST_SUITE_P(Levels, CargoEndings,
                         ::testing::Values(Ending{1, "Won", 0, 2}, Ending{4, "RateUs", 0, 5}, Ending{5, "NewMode", 5000, 6},
                                           Ending{9, "Won", 0, 10}, Ending{10, "ModeComplete", 5000, 10}));

struct Transition {
    const char* name;
    std::function<void(LevelManagerCargoMode&)> press;
    double loadAt;  // game seconds from the press to the scene load
    int scene;      // the scene loaded then
};

class CargoTransitions : public CargoWorld, public ::testing::WithParamInterface<Transition> {};

TEST_P(CargoTransitions, ShowTheLoadingPanelAtOnceAndLoadOnTime) {
    const Transition& t = GetParam();
    auto& lm = start(2);
    const auto loads = rt.scenes().loadsCompleted();
    t.press(lm);
    EXPECT_TRUE(named("Loading").activeSelf());
    EXPECT_NEAR(gameSecondsUntil([&] { return rt.scenes().loadsCompleted() > loads; }), t.loadAt, 0.02);
    EXPECT_EQ(rt.scenes().current(), t.scene);
}

INSTANTIATE_TEST_SUITE_P(
    Timings, CargoTransitions,
    ::testing::Values(Transition{"NextLvl", [](LevelManagerCargoMode& m) { m.NextLvl(); }, 7, scene::kCargoWorld},
                      Transition{"RestartLvlW", [](LevelManagerCargoMode& m) { m.RestartLvlW(); }, 6, scene::kCargoWorld},
                      Transition{"HomeScreen", [](LevelManagerCargoMode& m) { m.HomeScreen(); }, 7, scene::kMainMenu},
                      Transition{"GotoHomeGarage", [](LevelManagerCargoMode& m) { m.GotoHomeGarage(); }, 7, scene::kMainMenu},
                      Transition{"newModeUnlocked", [](LevelManagerCargoMode& m) { m.newModeUnlocked(); }, 7,
                                 scene::kMainMenu}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CargoWorld, RestartAfterAWinReplaysTheSameLevel) {
    auto& lm = start(6);
    lm.LevelWon();
    gameSecondsUntil([&] { return named("Won").activeSelf(); });
    EXPECT_EQ(stored.get(key::cargoMode), 7);
    LevelManagerCargoMode::Instance->RestartLvlW();
    gameSecondsUntil([&] { return rt.scenes().loadsCompleted() == 2; });
    rt.frame();
    EXPECT_EQ(LevelManagerCargoMode::Instance->LevelNumText->text, "Level 6");
    EXPECT_TRUE(named("Level6").activeSelf());
}

// Level 1 ends at a trigger rather than at drop-off; its win counts like any other, so the level
// selection opens the next level (a replayed level is not counted twice).
TEST_F(CargoWorld, CustomEndShowsTheWonPanelAtOnceAndCountsTheWin) {
    for (const auto& [highestBefore, highestAfter] : {std::pair{1, 2}, std::pair{5, 5}}) {
        SCOPED_TRACE(highestBefore);
        stored.set(key::highestCargo, highestBefore);
        auto& lm = start(2);
        const std::size_t from = rt.log().lines().size();
        lm.customLevelEnd();
        EXPECT_TRUE(lm.won);
        EXPECT_TRUE(named("Won").activeSelf());
        EXPECT_FALSE(named("Level2").activeSelf());
        EXPECT_EQ(stored.get(key::cargoMode), 3);
        EXPECT_EQ(stored.get(key::highestCargo), highestAfter);
        EXPECT_NEAR(gameSecondsUntil([&] { return rt.log().contains(" Showing ad  -------- 1 ", from); }), 2.0, 0.02);
    }
}

TEST_F(CargoWorld, FailingShowsTheFailedPanelAndStopsTheLevelWithoutStoringAnything) {
    auto& lm = start(7);
    lm.LevelFailed();
    EXPECT_TRUE(named("Failed").activeSelf());
    EXPECT_FALSE(named("Level7").activeSelf());
    EXPECT_EQ(stored.get(key::cargoMode), 7);
    EXPECT_FALSE(stored.has("highestCargo"));
}

TEST_F(CargoWorld, PauseStopsCountdownsAtOnceAndGameTimeAFifthOfASecondLater) {
    auto& lm = start(1);
    lm.pauseGame();
    EXPECT_TRUE(lm.isGamePaused);
    EXPECT_NEAR(gameSecondsUntil([&] { return rt.time().timeScale() == 0; }), 0.2, 0.02);
    EXPECT_TRUE(rt.log().contains(" --   game time   0  call  "));
    lm.resumeGame();
    EXPECT_FALSE(lm.isGamePaused);
    EXPECT_EQ(rt.time().timeScale(), 1);
}

// A press on the pause panel's buttons inside the 0.2 s before game time stops: the stop that
// was due must not freeze the level (resume) or the loading bar (home).
TEST_F(CargoWorld, ResumingOrGoingHomeRightAfterPausingKeepsGameTimeRunning) {
    for (const bool home : {false, true}) {
        SCOPED_TRACE(home ? "home" : "resume");
        auto& lm = start(1);
        lm.pauseGame();
        for (int i = 0; i < 3; ++i) rt.frame();
        if (home)
            lm.HomeScreen();
        else
            lm.resumeGame();
        for (int i = 0; i < 30; ++i) {
            rt.frame();
            ASSERT_EQ(rt.time().timeScale(), 1) << "frame " << i;
        }
    }
}

// A pause pressed just before the win (the truck still rolling into the last drop-off) closes
// with the win; after it, a time-out fails nothing and the pause button pauses nothing, so the
// result panel, and the way out of it, run in game time.
TEST_F(CargoWorld, AWinIsFinalAndLeavesNoPauseBehind) {
    auto& lm = start(5);
    lm.pauseGame();
    EXPECT_TRUE(named("Pause").activeSelf());
    rt.frames(6);  // 0.1 s: game time is due to stop 0.1 s later
    lm.LevelWon();
    EXPECT_FALSE(named("Pause").activeSelf());
    EXPECT_FALSE(lm.isGamePaused);
    lm.LevelFailed();  // the level's time runs out during the won sequence
    EXPECT_FALSE(named("Failed").activeSelf());
    const std::size_t from = rt.log().lines().size();
    EXPECT_GT(gameSecondsUntil([&] {
                  lm.pauseGame();  // pressed again and again
                  return named("NewMode").activeSelf();
              }),
              0);
    EXPECT_FALSE(named("Pause").activeSelf());
    EXPECT_FALSE(named("Failed").activeSelf());
    EXPECT_FALSE(rt.log().contains(" --   game time   0  call  ", from));
    EXPECT_EQ(rt.time().timeScale(), 1);
    EXPECT_EQ(stored.get(key::highestCargo), 1);  // counted once
    lm.newModeUnlocked();
    EXPECT_NEAR(gameSecondsUntil([&] { return rt.scenes().loadsCompleted() == 2; }), 7.0, 0.02);
}

TEST_F(CargoWorld, AFailedLevelCannotBeWonOrPausedAfterwards) {
    auto& lm = start(3);
    lm.LevelFailed();
    lm.pauseGame();
    EXPECT_FALSE(named("Pause").activeSelf());
    EXPECT_FALSE(lm.isGamePaused);
    lm.LevelWon();  // a drop-off reached in the same frame
    lm.customLevelEnd();
    rt.frames(60 * 10);
    EXPECT_FALSE(named("Won").activeSelf());
    EXPECT_EQ(stored.get(key::cargoMode), 3);
    EXPECT_FALSE(stored.has("highestCargo"));
    EXPECT_EQ(rt.time().timeScale(), 1);
}

struct FreeTruck {
    std::vector<int> unlocked;  // truck numbers already unlocked
    int granted;                // truck number granted, 0 for none
};

class CargoFreeTruck : public CargoWorld, public ::testing::WithParamInterface<FreeTruck> {};

TEST_P(CargoFreeTruck, GrantsTheFirstLockedTruckAndSelectsIt) {
    const FreeTruck f = GetParam();
    for (int n : f.unlocked) store.setInt(truckUnlockKey(n), 1);
    stored.set(key::truck, 0);
    start(1).GotoHomeGarage();
    if (f.granted) {
        EXPECT_EQ(store.getInt(truckUnlockKey(f.granted)), 1);
        EXPECT_EQ(stored.get(key::truck), f.granted - 1);
    } else {
        EXPECT_EQ(stored.get(key::truck), 0);
    }
    for (int n = 2; n <= 10; ++n)
        if (n != f.granted && std::find(f.unlocked.begin(), f.unlocked.end(), n) == f.unlocked.end()) {
            EXPECT_FALSE(store.hasKey(truckUnlockKey(n))) << n;
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, CargoFreeTruck,
                         ::testing::Values(FreeTruck{{}, 2}, FreeTruck{{2, 3, 4}, 5}, FreeTruck{{2, 3, 4, 5, 6, 7, 8, 9, 10}, 0},
                                           FreeTruck{{3}, 2}));

struct StoredLevel {
    int stored;
    const char* text;
    int activeLevel;  // 0: none
};

class CargoStoredLevels : public CargoWorld, public ::testing::WithParamInterface<StoredLevel> {};

TEST_P(CargoStoredLevels, OutOfRangeLevelsAreLoweredOrStartNothing) {
    const StoredLevel s = GetParam();
    auto& lm = start(s.stored);
    EXPECT_EQ(lm.LevelNumText->text, s.text);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(named(("Level" + std::to_string(i)).c_str()).activeSelf(), i == s.activeLevel) << i;
    if (s.activeLevel == 0) {
        // A win in this state shows no panel and writes no level.
        lm.LevelWon();
        rt.frames(60 * 10);
        EXPECT_FALSE(named("Won").activeSelf());
        EXPECT_EQ(stored.get(key::cargoMode), s.stored);
        EXPECT_TRUE(named("UICamera").activeSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CargoStoredLevels,
                         ::testing::Values(StoredLevel{0, "Level 0", 0}, StoredLevel{11, "Level 10", 10},
                                           StoredLevel{12, "Level 10", 10}, StoredLevel{-3, "Level -3", 0}));

}  // namespace
}  // namespace haulage::game
