// The Cargo level script: the countdown and its time-out, the intro with the animation truck,
// moving between the character and the truck, and the truck swap with its restore, on a Cargo
// world built in code.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "gameplay/cargo_level1_start.h"
#include "test_paths.h"
#include "gameplay/char_entry.h"
#include "gameplay/drop_points_manager.h"
#include "gameplay/level_no1.h"
#include "levels/level_manager_cargo_mode.h"
#include "platform/media/animation_player.h"
#include "platform/media/media_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/content.h"
#include "platform/scene/scenes.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "game_fixture.h"
#include "state/stored_keys.h"

namespace haulage::game {
namespace {

/// One frame of game time at the simulated step, as the script subtracts it.
const float kFrame = static_cast<float>(1.0 / 60.0);

std::filesystem::path assetsDir() { return haulage::testing::gameAssets(); }

/// A Cargo world with ten level objects, each carrying a LevelNo1 wired to one shared set of
/// objects: the player truck from the catalogue, a trailer, the character, the canvases, the
/// cameras, the intro rig with eleven animation trucks, and a 1.5 s intro clip.
struct CargoLevelWorld : testing::GameWorld {
    Content content{assetsDir()};
    // This flag and timeLimit are read while the scene is being built, so a test has to set them
    // before start(); later changes have no effect until the next load.
    bool beginsOnFoot = false;
    float timeLimit = 300;
    bool withPlayerVehicle = true;

    // Only registers the clip, the truck template and the scene. The scene's own objects come into
    // being when start() loads it, and again at each further load.
    CargoLevelWorld() {
        AnimationClip intro;
        intro.name = "intro";
        intro.length = 1.5f;
        rt.media().addAnimationClip(intro);
        Object& truckTemplate = content.prefab("prefabs/trucks/truck0.json", rt.world());
        rt.scenes().add(scene::kCargoWorld, std::make_unique<CodeScene>("Cargo", [this, &truckTemplate](SceneBuilder& b) {
            auto inactive = [&](const std::string& name) -> Object& {
                Object& o = b.root(name);
                o.setActive(false);
                return o;
            };
            Object& vehicles = b.root("Vehicles");
            vehicles.addComponent<VehicleSceneManager>().vehicles.emplace_back(&truckTemplate);
            b.root("DriveCamera").addComponent<VehicleCamera>();
            Object& trailer = b.root("Trailer");
            // The scene has no ground, so gravity is off here and on PlayerInner to keep both
            // bodies from falling away from their places.
            trailer.addComponent<RigidBody>().useGravity = false;
            Object& inner = b.root("PlayerInner");
            inner.addComponent<RigidBody>().useGravity = false;
            Object& rig = b.root("AnimRig");
            Object& rigTarget = b.root("AnimRigTarget");
            // The target, spawn and player poses all differ from one another and from the origin,
            // so a check can tell which one an object was moved to.
            rigTarget.transform().setLocalPosition(Vec3(10, 0, 5));
            rigTarget.transform().setEulerAngles(Vec3(0, 90, 0));
            Object& spawnPose = b.root("CharacterSpawn");
            spawnPose.transform().setLocalPosition(Vec3(3, 0, 4));
            spawnPose.transform().setLocalEulerAngles(Vec3(0, 45, 0));
            Object& playerPos = b.root("PlayerPos");
            playerPos.transform().setPosition(Vec3(-6, 0, 8));
            playerPos.transform().setEulerAngles(Vec3(0, 180, 0));
            Object& fakery = b.root("Fakery");
            Object& text = b.root("RemainingTime");
            auto& timeText = text.addComponent<Text>();
            // A marker text: as long as it is still there, the countdown has not drawn anything.
            timeText.text = "--:--";

            Object& m = b.root("Manager");
            auto& lm = m.addComponent<LevelManagerCargoMode>();
            lm.failedPanel = inactive("Failed");
            lm.wonPanel = inactive("Won");
            // The player, canvases and cameras start active, so when a test finds one hidden, it
            // was switched off after the scene was built.
            Object& player = b.root("Player");
            Object& instruction = inactive("Instruction");
            Object& ui = b.root("LevelUI");
            Object& speedometer = b.root("Speedometer");
            Object& pause = b.root("Pause");
            Object& playerCanvas = b.root("PlayerCanvas");
            Object& drvCanvas = b.root("DrvCanvas");
            Object& drvCam = b.root("DrvCam");
            Object& animCam = b.root("AnimationCam");
            std::vector<Handle<Object>> animTrucks;
            // All eleven start inactive, so the one found active later was picked by the intro.
            for (int i = 0; i <= 10; ++i) animTrucks.emplace_back(&inactive_child(b, rig, "AnimTruck" + std::to_string(i)));

            for (int n = 1; n <= 10; ++n) {
                Object& level = inactive("Level" + std::to_string(n));
                // Level n sits at index n - 1 and starts inactive, leaving it to the manager to
                // switch on the one that was chosen.
                lm.Levels.emplace_back(&level);
                auto& clip = level.addComponent<AnimationPlayer>();
                clip.clip = "intro";
                // The clip waits for AnimationStart(), so the countdown tests run without the
                // intro.
                clip.playAutomatically = false;
                auto& s = level.addComponent<LevelNo1>();
                s.speedOMeter = speedometer;
                s.DrvCam = drvCam;
                s.DrvCanvas = drvCanvas;
                s.PlayerInner = inner.getComponent<RigidBody>();
                s.characterNewSpawnPos = spawnPose;
                s.animTrucks = animTrucks;
                s.animTruck = rig;
                s.animTruckPos = rigTarget;
                s.AnimationCam = animCam;
                s.Player = player;
                s.PlayerPos = playerPos;
                s.Trailer = trailer.getComponent<RigidBody>();
                s.playerCanvas = playerCanvas;
                s.levelUI = ui;
                s.pauseButton = pause;
                s.instruction = instruction;
                s.RemaingTimeText = &timeText;
                s.RequiredLevelTime = timeLimit;
                // The item is what separates the two kinds of start: with it set the level begins
                // on foot, without it at the wheel.
                if (beginsOnFoot) s.level1FakeryItem = fakery;
            }
        }));
    }

    static Object& inactive_child(SceneBuilder& b, Object& parent, const std::string& name) {
        Object& o = b.child(parent, name);
        o.setActive(false);
        return o;
    }

    /// Loads the world on Cargo level `level` with a player truck; returns the level's script.
    LevelNo1& start(int level) {
        // Stored before the load, because the level is chosen from this key.
        stored.set(key::cargoMode, level);
        rt.scenes().load(scene::kCargoWorld);
        rt.frame();
        // Spawned after the first frame, so the level's own start-up has already run by the time
        // the player truck exists.
        if (withPlayerVehicle) VehicleSceneManager::current(rt.world())->spawn(0, Vec3(0, 2, 0), kIdentityRotation);
        return *named("Level" + std::to_string(level)).getComponent<LevelNo1>();
    }
    // Valid only after start(), since the manager is created with the scene.
    LevelManagerCargoMode& manager() { return *LevelManagerCargoMode::Instance; }
    std::string timeText() { return named("RemainingTime").getComponent<Text>()->text; }
    /// Closes the instruction panel: the countdown runs from the next frame.
    void closeInstruction() { named("Instruction").setActive(false); }
};

void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// ---- the countdown -----------------------------------------------------------------------------

using CargoLevelCountdown = CargoLevelWorld;

TEST_F(CargoLevelCountdown, CountsDownOnScreenOnceTheInstructionIsClosed) {
    // 12 frames take off 0.2 s and leave 125.7, that is 2 minutes and 5.7 seconds. The fraction is
    // cut off, not rounded, so the text is 02:05.
    timeLimit = 125.9f;
    LevelNo1& level = start(2);
    EXPECT_TRUE(named("Instruction").activeSelf());
    closeInstruction();
    rt.frames(12);  // 0.2 s
    EXPECT_NEAR(level.RequiredLevelTime, 125.7f, 1e-3f);
    EXPECT_EQ(timeText(), "02:05");
    EXPECT_FALSE(level.gameOver);
}

TEST_F(CargoLevelCountdown, DisplayWritesMinutesAndSecondsPaddedToTwoDigits) {
    LevelNo1& level = start(1);
    // Seconds are rounded down, so 59.99 is still 00:59. Minutes carry on past 99 without hours,
    // so 6000 gives 100:00, and a negative time shows as zero.
    const std::pair<float, const char*> cases[] = {{125.7f, "02:05"}, {0.4f, "00:00"}, {6000, "100:00"},
                                                   {59.99f, "00:59"}, {60, "01:00"},    {-3, "00:00"}};
    for (auto [seconds, shown] : cases) {
        level.DisplayTime(seconds);
        EXPECT_EQ(timeText(), shown) << seconds;
    }
}

struct TimeOut {
    const char* name;
    float limit;
    int failFrame;          // the frame after the instruction closes in which the level fails
    const char* textAfter;  // what the countdown shows once failed
};

class CargoLevelTimeOut : public CargoLevelWorld, public ::testing::WithParamInterface<TimeOut> {};

// Runs up to the frame before the expected one, checks that nothing has failed, then steps a
// single frame. With failFrame 1 the first part runs no frames at all.
TEST_P(CargoLevelTimeOut, FailsTheLevelInTheFrameTheTimeRunsOutAndHidesItsObjects) {
    const TimeOut& t = GetParam();
    timeLimit = t.limit;
    LevelNo1& level = start(4);
    closeInstruction();
    rt.frames(t.failFrame - 1);
    EXPECT_FALSE(named("Failed").activeSelf());
    // Taken before the time runs out, because the manager no longer finds a player vehicle once it
    // is hidden.
    Object* truck = VehicleSceneManager::current(rt.world())->playerVehicleObject();
    rt.frame();
    EXPECT_TRUE(named("Failed").activeSelf());
    EXPECT_TRUE(level.gameOver);
    // Exactly zero even after an overshoot: a limit of 1/120 s less a frame of 1/60 s would
    // otherwise stay negative.
    EXPECT_EQ(level.RequiredLevelTime, 0);
    EXPECT_EQ(timeText(), t.textAfter);
    EXPECT_FALSE(named("Level4").activeSelf());
    for (const char* hidden : {"LevelUI", "Trailer", "Player"}) EXPECT_FALSE(named(hidden).activeSelf()) << hidden;
    EXPECT_FALSE(truck->activeSelf());

    // Once failed, the count never starts again: a re-enabled level fails nothing more.
    named("Failed").setActive(false);
    named("Level4").setActive(true);
    rt.frames(5);
    EXPECT_FALSE(named("Failed").activeSelf());
    EXPECT_EQ(level.RequiredLevelTime, 0);
}

// With a limit of two frames, the first leaves 1/60 s and draws 00:00, and the second reaches zero
// and fails. With half a frame, the first step goes below zero and fails the level before anything
// is drawn, so the marker text stays.
INSTANTIATE_TEST_SUITE_P(CargoLevel, CargoLevelTimeOut,
                         ::testing::Values(TimeOut{"ReachingExactlyZero", 2 * kFrame, 2, "00:00"},
                                           TimeOut{"OvershotByALongFrame", kFrame / 2, 1, "--:--"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Hold {
    const char* name;
    // Applied after start(), when the instruction is still showing and the count has not begun.
    std::function<void(CargoLevelWorld&)> apply;
    const char* shown;  // at time scale 0 the count runs with zero frame times and redraws
};

class CargoLevelHold : public CargoLevelWorld, public ::testing::WithParamInterface<Hold> {};

TEST_P(CargoLevelHold, TheRemainingTimeDoesNotChange) {
    timeLimit = 100;
    LevelNo1& level = start(3);
    GetParam().apply(*this);
    // Half a second of frames, which would take 0.5 off a running count; the exact comparison with
    // 100 lets nothing through.
    rt.frames(30);
    EXPECT_EQ(level.RequiredLevelTime, 100);
    EXPECT_EQ(timeText(), GetParam().shown);
    EXPECT_FALSE(named("Failed").activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    CargoLevel, CargoLevelHold,
    ::testing::Values(Hold{"WhileTheInstructionShows", [](CargoLevelWorld&) {}, "--:--"},
                      Hold{"WhileThePauseFlagIsSet",
                           [](CargoLevelWorld& w) {
                               w.closeInstruction();
                               w.manager().isGamePaused = true;
                           },
                           "--:--"},
                      Hold{"AtTimeScaleZero",
                           [](CargoLevelWorld& w) {
                               w.closeInstruction();
                               // The count does run here, but subtracts zero each frame. It
                               // therefore draws the full 100 s as 01:40, where the other holds
                               // never reach the display.
                               w.rt.time().setTimeScale(0);
                           },
                           "01:40"},
                      Hold{"AfterTheLevelIsWon",
                           [](CargoLevelWorld& w) {
                               w.closeInstruction();
                               w.manager().won = true;
                           },
                           "--:--"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CargoLevelCountdown, WinningFreezesTheDisplayAtItsLastValue) {
    timeLimit = 61;
    LevelNo1& level = start(5);
    closeInstruction();
    // 61 less 2 s leaves about 59.
    rt.frames(120);  // 2 s
    EXPECT_EQ(timeText(), "00:59");
    manager().won = true;
    const float left = level.RequiredLevelTime;
    // Ten more seconds must change neither the remaining time nor the text.
    rt.frames(600);
    EXPECT_EQ(level.RequiredLevelTime, left);
    EXPECT_EQ(timeText(), "00:59");
}

// The intro hides the truck, so a time-out on foot finds no player vehicle: the close skips it
// and still hides the character behind the failed panel (as does a level with no truck at all).
TEST_F(CargoLevelCountdown, ATimeOutWithTheTruckHiddenOrMissingStillClosesTheLevel) {
    // Both cases share one fixture; start() loads the world again, so each begins with a new level
    // and the settings made just before it.
    for (const bool hiddenByIntro : {true, false}) {
        SCOPED_TRACE(hiddenByIntro ? "hidden by the intro" : "no truck");
        withPlayerVehicle = hiddenByIntro;
        timeLimit = 3;
        LevelNo1& level = start(6);
        // Switches the truck off, which leaves the scene manager without a player vehicle to hide
        // when the time runs out.
        if (hiddenByIntro) level.AnimationStart();
        closeInstruction();
        ::testing::internal::CaptureStdout();
        // Four seconds go past the 3 s limit. The intro ends after 1.5 s and shows the character
        // again, so the time-out still has a visible character to hide.
        rt.frames(4 * 60);
        const std::string out = ::testing::internal::GetCapturedStdout();
        // An object that could not be found is reported on standard output, which is why the run
        // is captured.
        EXPECT_EQ(out.find("is missing"), std::string::npos) << out;
        EXPECT_TRUE(level.gameOver);
        EXPECT_TRUE(named("Failed").activeSelf());
        for (const char* hidden : {"LevelUI", "Trailer", "Player"}) EXPECT_FALSE(named(hidden).activeSelf()) << hidden;
    }
}

// ---- starting, the intro and back to the truck ---------------------------------------------------

TEST_F(CargoLevelCountdown, ALevelWithoutTheFakeryItemStartsAtTheWheel) {
    start(2);
    for (const char* hidden : {"AnimationCam", "Player", "PlayerCanvas", "Pause"})
        EXPECT_FALSE(named(hidden).activeSelf()) << hidden;
    EXPECT_TRUE(named("DrvCam").activeSelf());
    EXPECT_TRUE(named("DrvCanvas").activeSelf());
    // The line belongs to the on-foot start, so its absence shows that the branch was not taken.
    EXPECT_FALSE(rt.log().contains("fakery found, activ player"));
}

TEST_F(CargoLevelCountdown, ALevelWithTheFakeryItemStartsOnFootAndReStoreDefaultPutsThePlayerInTheTruck) {
    // Has to come before start(), which builds the scene and decides there whether the level gets
    // the item.
    beginsOnFoot = true;
    LevelNo1& level = start(1);
    EXPECT_TRUE(rt.log().contains("fakery found, activ player"));
    for (const char* hidden : {"Pause", "DrvCanvas", "DrvCam"}) EXPECT_FALSE(named(hidden).activeSelf()) << hidden;
    EXPECT_TRUE(named("PlayerCanvas").activeSelf());
    EXPECT_TRUE(named("Player").activeSelf());
    // The pose of CharacterSpawn. PlayerPos is a different one and is used only after the intro.
    expectNear(named("Player").transform().localPosition(), Vec3(3, 0, 4));
    expectNear(named("Player").transform().localEulerAngles(), Vec3(0, 45, 0));

    level.reStoreDefault();
    EXPECT_TRUE(named("DrvCam").activeSelf());
    EXPECT_TRUE(named("DrvCanvas").activeSelf());
    EXPECT_FALSE(named("PlayerCanvas").activeSelf());
    EXPECT_FALSE(named("Player").activeSelf());
    rt.frames(3);  // the body moves in the next physics step
    expectNear(named("PlayerInner").transform().position(), Vec3(-1.1f, 0.5f, 2));
}

TEST_F(CargoLevelCountdown, TheIntroHidesTheTruckPlaysTheClipAndLeavesThePlayerOnFoot) {
    // The intro picks its animation truck by this index, so AnimTruck4 must be the only one
    // showing.
    stored.set(key::truck, 4);
    LevelNo1& level = start(2);
    Object* truck = VehicleSceneManager::current(rt.world())->playerVehicleObject();
    // Cleared first, so that finding it true further down proves AnimationStart() sets it.
    VehicleSceneManager::current(rt.world())->hideDrivingUiWithoutVehicle = false;
    level.AnimationStart();
    EXPECT_FALSE(truck->activeSelf());
    EXPECT_TRUE(named("AnimationCam").activeSelf());
    EXPECT_FALSE(named("DriveCamera").activeSelf());
    for (const char* hidden : {"Speedometer", "Pause", "PlayerCanvas"}) EXPECT_FALSE(named(hidden).activeSelf()) << hidden;
    EXPECT_TRUE(VehicleSceneManager::current(rt.world())->hideDrivingUiWithoutVehicle);
    // A kinematic body is not moved by forces, so the trailer holds its place during the intro.
    EXPECT_TRUE(named("Trailer").getComponent<RigidBody>()->isKinematic);
    EXPECT_TRUE(named("Level2").getComponent<AnimationPlayer>()->isPlaying());
    // The rig was created at the origin; the intro moves it onto AnimRigTarget, rotation included.
    expectNear(named("AnimRig").transform().localPosition(), Vec3(10, 0, 5));
    expectNear(named("AnimRig").transform().eulerAngles(), Vec3(0, 90, 0));
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(named("AnimTruck" + std::to_string(i)).activeSelf(), i == 4) << i;

    // The clip lasts 1.5 s, and the tolerance of 0.02 is slightly more than one frame of 1/60 s.
    EXPECT_NEAR(gameSecondsUntil([&] { return rt.log().contains("Anmation End"); }), 1.5, 0.02);
    EXPECT_FALSE(named("AnimationCam").activeSelf());
    for (const char* shown : {"Speedometer", "Pause", "PlayerCanvas", "Player"})
        EXPECT_TRUE(named(shown).activeSelf()) << shown;
    // The character now stands at PlayerPos. Player is a root object, so its local pose equals the
    // world pose.
    expectNear(named("Player").transform().localPosition(), Vec3(-6, 0, 8));
    expectNear(named("Player").transform().localEulerAngles(), Vec3(0, 180, 0));
}

TEST_F(CargoLevelCountdown, TrailerRBFreezesOnlyTheZRotationAndTheCameraFlagFollowsItsOperations) {
    LevelNo1& level = start(1);
    auto* body = named("Trailer").getComponent<RigidBody>();
    // Both are set beforehand, so trailerRB() has to clear them and not merely add the Z freeze.
    body->freezeRotationX = body->freezeRotationY = true;
    level.trailerRB();
    EXPECT_FALSE(body->freezeRotationX);
    EXPECT_FALSE(body->freezeRotationY);
    EXPECT_TRUE(body->freezeRotationZ);
    level.camSolve();
    EXPECT_TRUE(level.camNew);
    level.camPrev();
    EXPECT_FALSE(level.camNew);
}

// ---- the truck swap ----------------------------------------------------------------------------

struct TruckCase {
    const char* name;
    int truck;
    int level;
    const char* pbf;  // "" for none stored
    int oldIndex;
    int duringLevel;  // "Truck" while the level runs
    int animTruck;    // the animation truck the intro shows, -1 for none
    int afterLevel;   // "Truck" once the level object is switched off
};

class CargoLevelTrucks : public CargoLevelWorld, public ::testing::WithParamInterface<TruckCase> {};

TEST_P(CargoLevelTrucks, SwapsAndRestoresTheSelectedTruck) {
    const TruckCase& c = GetParam();
    stored.set(key::truck, c.truck);
    // An empty string leaves the key unset, which covers a player for whom nothing was ever
    // stored.
    if (*c.pbf) stored.set(key::pbf, c.pbf);
    stored.set(key::oldIndex, c.oldIndex);
    LevelNo1& level = start(c.level);
    // Both log lines carry the selected index as it was before any swap.
    EXPECT_TRUE(rt.log().contains("truckaaa" + std::to_string(c.truck)));
    EXPECT_TRUE(rt.log().contains("truckka " + std::to_string(c.truck)));
    // Logged only when the level swaps the truck, which is when the stored index during the level
    // differs from the selected one.
    EXPECT_EQ(rt.log().contains("proc reached"), c.duringLevel != c.truck);
    EXPECT_EQ(stored.get(key::truck), c.duringLevel);
    // The script keeps the original index while the stored one may be swapped. The intro goes by
    // the kept one: truck 9 on level 3 is stored as 0, yet AnimTruck9 appears.
    EXPECT_EQ(level.truckIndex, c.truck);

    level.AnimationStart();
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(named("AnimTruck" + std::to_string(i)).activeSelf(), i == c.animTruck) << i;

    // Switching the level object off is what triggers the restore; no frame has to run in between.
    named("Level" + std::to_string(c.level)).setActive(false);
    EXPECT_EQ(stored.get(key::truck), c.afterLevel);
    // The flag is used up even when the swap decides the result, so the old index is not applied
    // again by a later level.
    if (std::string(c.pbf) == "true") {
        EXPECT_EQ(stored.get(key::pbf), "false");
    }
}

// Truck 9 is swapped for 0 on levels 3, 5 and 7, but not on 4, and truck 8 is not swapped on 3.
// When a swap and a "true" flag meet, the swap wins: 9 becomes 0 during the level and 9 again
// afterwards, not the old index 4. Indices outside 0 to 10 show no animation truck.
INSTANTIATE_TEST_SUITE_P(
    CargoLevel, CargoLevelTrucks,
    ::testing::Values(TruckCase{"Truck9OnLevel3", 9, 3, "", 0, 0, 9, 9}, TruckCase{"Truck9OnLevel5", 9, 5, "", 0, 0, 9, 9},
                      TruckCase{"Truck9OnLevel7", 9, 7, "", 0, 0, 9, 9}, TruckCase{"Truck9OnLevel4", 9, 4, "", 0, 9, 9, 9},
                      TruckCase{"Truck8OnLevel3", 8, 3, "", 0, 8, 8, 8},
                      TruckCase{"PbfRestoresOldIndexOnLevel10", 0, 10, "true", 7, 0, 0, 7},
                      TruckCase{"PbfRestoresOldIndexOnLevel2", 0, 2, "true", 7, 0, 0, 7},
                      TruckCase{"PbfFalseLeavesTheTruck", 0, 2, "false", 7, 0, 0, 0},
                      TruckCase{"SwapBackWinsOverPbf", 9, 3, "true", 4, 0, 9, 9},
                      TruckCase{"Index10ShowsTheLastAnimationTruck", 10, 1, "", 0, 10, 10, 10},
                      TruckCase{"Index11ShowsNone", 11, 1, "", 0, 11, -1, 11},
                      TruckCase{"NegativeIndexShowsNone", -1, 1, "", 0, -1, -1, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- level triggers ----------------------------------------------------------------------------

using CargoLevelTriggers = CargoLevelWorld;

TEST_F(CargoLevelTriggers, AnEmptyDropListWinsOnTheFirstFrameOnce) {
    // One below the level being played, so winning level 2 has to raise it to 2.
    stored.set(key::highestCargo, 1);
    start(2);
    auto& drops = rt.world().create("Drops").addComponent<DropPointsManager>();
    rt.frame();
    EXPECT_EQ(stored.get(key::highestCargo), 2);
    // It switches itself off after the win, so the win is reported once.
    EXPECT_FALSE(drops.enabled());
    EXPECT_FALSE(rt.log().contains("Are All drop Pos Active: "));
}

TEST_F(CargoLevelTriggers, TheLevelIsWonInTheFirstFrameWithNoDropMarkerLeft) {
    stored.set(key::highestCargo, 1);
    start(2);
    auto& drops = rt.world().create("Drops").addComponent<DropPointsManager>();
    Object& used = rt.world().create("Used");
    // One marker already used is not enough: the win needs every marker in the list inactive.
    used.setActive(false);
    Object& waiting = rt.world().create("Waiting");
    drops.dropPositions = {Handle<Object>(used), Handle<Object>(waiting)};
    // Remembers the current length of the log so that only lines written from here on are counted.
    const std::size_t from = rt.log().lines().size();
    rt.frames(3);
    // One line per frame while a marker is still waiting.
    EXPECT_EQ(rt.log().count("Are All drop Pos Active: False", from), 3u);
    EXPECT_FALSE(drops.allIactive);
    EXPECT_EQ(stored.get(key::highestCargo), 1);

    waiting.setActive(false);
    rt.frame();
    EXPECT_TRUE(drops.allIactive);
    EXPECT_EQ(stored.get(key::highestCargo), 2);
    EXPECT_FALSE(drops.enabled());
    // Still 3, so the winning frame wrote no such line.
    EXPECT_EQ(rt.log().count("Are All drop Pos Active: False", from), 3u);
}

TEST_F(CargoLevelTriggers, CharEntryPutsOnlyThePlayerBackInTheTruckAndFiresOnce) {
    // Starting on foot makes Player active, so it can be seen to stay after the crate and to go
    // after the walker.
    beginsOnFoot = true;
    start(1);
    Object& entry = rt.world().create("Entry");
    auto& trigger = entry.addComponent<charEntry>();
    Object& crate = rt.world().create("Crate");
    // Called directly, so the test needs neither colliders nor a physics step.
    trigger.onTriggerEnter(crate);
    EXPECT_TRUE(entry.activeSelf());
    EXPECT_TRUE(named("Player").activeSelf());
    Object& walker = rt.world().create("Walker");
    // The tag decides, not the object: this walker is separate from the level's Player, which is
    // the one put back in the truck.
    walker.setTag("Player");
    trigger.onTriggerEnter(walker);
    EXPECT_FALSE(named("Player").activeSelf());
    EXPECT_TRUE(named("DrvCam").activeSelf());
    // The trigger's object goes inactive, so it cannot fire a second time.
    EXPECT_FALSE(entry.activeSelf());
}

TEST_F(CargoLevelTriggers, AnOnFootLevelStartsWithTheEngineOff) {
    start(1);
    VehicleController* truck = VehicleSceneManager::current(rt.world())->playerVehicle().get();
    ASSERT_NE(truck, nullptr);
    // The spawned truck has its engine running, so the check below shows a real change.
    EXPECT_TRUE(truck->engineRunning);
    // Adding the component is enough: the engine is off before another frame runs.
    rt.world().create("Start").addComponent<cargoLEvel1Start>();
    EXPECT_FALSE(truck->engineRunning);
}

}  // namespace
}  // namespace haulage::game
