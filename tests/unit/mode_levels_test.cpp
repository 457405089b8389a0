// The Heavy Vehicle and Oil Tanker level scripts: the countdown and its time-out, the Heavy
// cut-scene that hands the player a fresh truck, and the Oil Tanker finale that wins the level,
// on mode worlds built in code.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "gameplay/mode_level_script.h"
#include "test_paths.h"
#include "gameplay/level_start_truck.h"
#include "levels/level_manager_heavy_vehicle_mode.h"
#include "levels/level_manager_oil_tanker_mode.h"
#include "platform/media/animation_player.h"
#include "platform/media/media_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/content.h"
#include "platform/scene/scenes.h"
#include "platform/vehicle/trailer_link.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "game_fixture.h"
#include "state/stored_keys.h"

namespace haulage::game {
namespace {

// Runs the level scripts of two modes in a world built in code and checks their timing frame by
// frame. A test sets the fixture's options, calls start() to register and load the world on level
// 2, and closes the instruction so that the countdown can run. It then advances frames or calls a
// script's method, and reads objects by name. Scripts, level manager and vehicle manager share the
// truck, trailer, cameras and panels, so a single step such as a time-out shows in several places.
// Times are counted in frames of 1/60 s.
const float kFrame = static_cast<float>(1.0 / 60.0);

std::filesystem::path assetsDir() { return haulage::testing::gameAssets(); }

enum class Mode { Heavy, Oil };

/// A Heavy Vehicle or Oil Tanker world with three level objects, each carrying the mode's level
/// script wired to one shared set of objects: a truck catalogue (truck 3 is a tipper, the others
/// truck 0), a trailer, the UI, the cameras, the animation rig with eleven trucks and a 1.5 s clip.
struct ModeLevelWorld : testing::GameWorld {
    Content content{assetsDir()};
    // This option and the next three are read while start() builds and loads the world, so a test
    // sets them beforehand. A later change of `timeLimit` would not reach the scripts, which got
    // their own copy, and a later change of `mode` would make the accessors below look for the
    // wrong script.
    Mode mode = Mode::Heavy;
    float timeLimit = 300;
    bool withPlayerVehicle = true;
    bool withLevelUI = true;

    // Prepares the clip, the two truck prefabs and the scene's recipe, but loads nothing; start()
    // does that.
    void build() {
        AnimationClip clip;
        clip.name = "cutscene";
        // The cut-scene tests take their expected times from this length: the scene ends 1.5 s
        // after the camera change.
        clip.length = 1.5f;
        rt.media().addAnimationClip(clip);
        Object& truck0 = content.prefab("prefabs/trucks/truck0.json", rt.world());
        Object& truck3 = content.prefab("prefabs/trucks/truck3.json", rt.world());
        const int index = mode == Mode::Heavy ? scene::kHeavyVehicleWorld : scene::kOilTankerWorld;
        // The function given here runs at the scene load, after build() has returned. That works
        // because the captured references name the prefab objects themselves and not local
        // variables.
        rt.scenes().add(index, std::make_unique<CodeScene>("Mode", [this, &truck0, &truck3](SceneBuilder& b) {
            auto inactive = [&](const std::string& name) -> Object& {
                Object& o = b.root(name);
                o.setActive(false);
                return o;
            };
            auto& vehicles = b.root("Vehicles").addComponent<VehicleSceneManager>();
            // The position in this list is the truck number: 0 to 2 give truck0, 3 gives truck3,
            // and from 4 up there is no vehicle.
            for (Object* t : {&truck0, &truck0, &truck0, &truck3}) vehicles.vehicles.emplace_back(t);
            b.root("DriveCamera").addComponent<VehicleCamera>();
            Object& trailer = b.root("Trailer");
            // Without gravity the trailer does not fall, as nothing here is built to carry it.
            trailer.addComponent<RigidBody>().useGravity = false;
            Object& attach = b.root("AttachPos");
            // The pose at which the Heavy cut-scene must put the fresh truck. Its test compares
            // position and angles with these same numbers.
            attach.transform().setPosition(Vec3(20, 1, -5));
            attach.transform().setEulerAngles(Vec3(0, 90, 0));
            auto& timeText = b.root("RemainingTime").addComponent<Text>();
            // A text that the countdown never produces, so a test can tell that the script has not
            // written a time yet.
            timeText.text = "--:--";
            // Starts hidden although the tests find it showing after start(), which proves that
            // the level script opened it.
            Object& instruction = inactive("Instruction");
            Object& ui = b.root("LevelUI");
            Object& speedometer = b.root("Speedometer");
            // The reverse case: it starts active, and the script has to switch it off when the
            // level begins.
            Object& animCam = b.root("AnimationCam");
            Object& endCam = inactive("LevelEndCam");
            Object& rig = b.root("AnimRig");
            std::vector<Handle<Object>> animTrucks;
            // Eleven trucks numbered 0 to 10, made active, so the script must hide the ones that
            // were not chosen.
            for (int i = 0; i <= 10; ++i) animTrucks.emplace_back(&b.child(rig, "AnimTruck" + std::to_string(i)));

            Object& m = b.root("Manager");
            // The two managers are different classes, each with its own list of levels. Pointing
            // at the right list lets one loop below fill either.
            std::vector<Handle<Object>>* levels = nullptr;
            if (mode == Mode::Heavy) {
                auto& lm = m.addComponent<LevelManagerHeavyVehicleMode>();
                lm.failedPanel = inactive("Failed");
                lm.wonPanel = inactive("Won");
                levels = &lm.Levels;
            } else {
                auto& lm = m.addComponent<LevelManagerOilTankerMode>();
                lm.failedPanel = inactive("Failed");
                lm.wonPanel = inactive("Won");
                levels = &lm.Levels;
            }
            for (int n = 1; n <= 3; ++n) {
                // The levels start hidden, and the manager shows the one whose number is stored.
                // Levels 1 and 3 are there so that picking the wrong one would be possible.
                Object& level = inactive("Level" + std::to_string(n));
                levels->emplace_back(&level);
                auto& player = level.addComponent<AnimationPlayer>();
                player.clip = "cutscene";
                // With automatic playing off, the clip runs when the level script starts it, not
                // when the level appears.
                player.playAutomatically = false;
                // Sets the fields that both script classes have under the same names. It takes
                // either type, so a field belonging to one mode must stay out of it and go into
                // the branches below.
                auto wire = [&](auto& s) {
                    s.animTrucks = animTrucks;
                    s.animTruck = rig;
                    s.AnimationCam = animCam;
                    s.Trailer = trailer.getComponent<RigidBody>();
                    // When the option is off, the script's field stays unset, but the LevelUI
                    // object is still in the world and can be looked up by name.
                    if (withLevelUI) s.levelUI = ui;
                    s.instruction = instruction;
                    s.RemaingTimeText = &timeText;
                    s.RequiredLevelTime = timeLimit;
                };
                if (mode == Mode::Heavy) {
                    auto& s = level.addComponent<LevelHeavyVehicle>();
                    wire(s);
                    s.speedOMeter = speedometer;
                    s.truckAttachPos = attach;
                } else {
                    auto& s = level.addComponent<LevelOilTanker>();
                    wire(s);
                    s.levelEndCam = endCam;
                }
            }
        }));
    }

    /// Loads the mode's world on level 2 with a player truck; returns the level object.
    Object& start() {
        // The order matters. The scene must be registered and the level number stored before the
        // load, and the frame lets the scripts start. The truck is spawned last, so no frame has
        // passed for it when the test takes over.
        build();
        stored.set(mode == Mode::Heavy ? key::heavyMode : key::oilTankerMode, 2);
        rt.scenes().load(mode == Mode::Heavy ? scene::kHeavyVehicleWorld : scene::kOilTankerWorld);
        rt.frame();
        if (withPlayerVehicle) vehicles().spawn(0, Vec3(0, 2, 0), kIdentityRotation);
        return named("Level2");
    }
    VehicleSceneManager& vehicles() { return *VehicleSceneManager::current(rt.world()); }
    // Valid in the Heavy mode alone, as the level object carries the script of the chosen mode and
    // no other. The same holds for oil() and the other mode.
    LevelHeavyVehicle& heavy() { return *named("Level2").getComponent<LevelHeavyVehicle>(); }
    LevelOilTanker& oil() { return *named("Level2").getComponent<LevelOilTanker>(); }
    // The scripts count `RequiredLevelTime` itself down, so the field that held the limit at the
    // start gives the time left.
    float remaining() { return mode == Mode::Heavy ? heavy().RequiredLevelTime : oil().RequiredLevelTime; }
    bool gameOver() { return mode == Mode::Heavy ? heavy().gameOver : oil().gameOver; }
    // Sets the manager's flag and nothing else. Game time keeps running, so a test sees the flag's
    // own effect on the countdown.
    void setPaused(bool p) {
        if (mode == Mode::Heavy) LevelManagerHeavyVehicleMode::Instance->isGamePaused = p;
        else LevelManagerOilTankerMode::Instance->isGamePaused = p;
    }
    void setWon(bool w) {
        if (mode == Mode::Heavy) LevelManagerHeavyVehicleMode::Instance->won = w;
        else LevelManagerOilTankerMode::Instance->won = w;
    }
    std::string timeText() { return named("RemainingTime").getComponent<Text>()->text; }
    // The countdown waits while the instruction is active, so hiding it is what starts the clock
    // in these tests.
    void closeInstruction() { named("Instruction").setActive(false); }
};

std::string modeName(Mode m) { return m == Mode::Heavy ? "Heavy" : "Oil"; }

// Compares component by component within a thousandth. Angles are not wrapped, so 0 and 360
// degrees would count as different.
void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// ---- the countdown -----------------------------------------------------------------------------

struct TimeOut {
    const char* name;
    Mode mode;
    float limit;
    int failFrame;          // the frame after the instruction closes in which the level fails
    const char* textAfter;  // what the countdown shows once failed
};

class ModeLevelsTimeOut : public ModeLevelWorld, public ::testing::WithParamInterface<TimeOut> {};

// Runs up to the last frame before the time-out, checks that nothing has failed, then runs the
// deciding frame and looks at everything the failure changes.
TEST_P(ModeLevelsTimeOut, FailsTheLevelOnceInTheFrameTheTimeRunsOutAndHidesItsObjects) {
    const TimeOut& t = GetParam();
    mode = t.mode;
    timeLimit = t.limit;
    Object& level = start();
    EXPECT_TRUE(named("Instruction").activeSelf());
    EXPECT_FALSE(named("AnimationCam").activeSelf());
    closeInstruction();
    // For a limit of two frames this runs one. For a limit of half a frame it runs none, so the
    // very first frame has to fail the level.
    rt.frames(t.failFrame - 1);
    EXPECT_FALSE(named("Failed").activeSelf());
    // Taken before the failing frame, so the test still has the truck to look at whatever the
    // manager reports afterwards.
    Object* truck = vehicles().playerVehicleObject();
    rt.frame();
    EXPECT_TRUE(named("Failed").activeSelf());
    EXPECT_TRUE(gameOver());
    // The time left stops at zero. With a limit of half a frame the subtraction would give -1/120
    // s, and that must not remain in the field.
    EXPECT_EQ(remaining(), 0);
    EXPECT_EQ(timeText(), t.textAfter);
    EXPECT_FALSE(level.activeSelf());
    for (const char* hidden : {"LevelUI", "Trailer"}) EXPECT_FALSE(named(hidden).activeSelf()) << hidden;
    EXPECT_FALSE(truck->activeSelf());

    // Hides the panel and shows the level again with its time at zero. The panel must stay hidden,
    // as a level that is over does not fail a second time.
    named("Failed").setActive(false);
    level.setActive(true);
    rt.frames(5);
    EXPECT_FALSE(named("Failed").activeSelf());
}

// Two frames of time reach zero exactly, and that frame still writes "00:00". Half a frame is
// overshot at once, so no time is ever written and the placeholder stays.
INSTANTIATE_TEST_SUITE_P(
    ModeLevels, ModeLevelsTimeOut,
    ::testing::Values(TimeOut{"HeavyReachingExactlyZero", Mode::Heavy, 2 * kFrame, 2, "00:00"},
                      TimeOut{"HeavyOvershotByALongFrame", Mode::Heavy, kFrame / 2, 1, "--:--"},
                      TimeOut{"OilReachingExactlyZero", Mode::Oil, 2 * kFrame, 2, "00:00"},
                      TimeOut{"OilOvershotByALongFrame", Mode::Oil, kFrame / 2, 1, "--:--"}),
    [](const auto& info) { return std::string(info.param.name); });

struct Hold {
    const char* name;
    // Called after start(), with the world loaded and the instruction showing. It brings about the
    // condition that should hold the clock.
    std::function<void(ModeLevelWorld&)> apply;
};

class ModeLevelsHold : public ModeLevelWorld, public ::testing::WithParamInterface<std::tuple<Mode, Hold>> {};

// Half a second passes, yet the limit of 100 must be unchanged to the last digit, hence the exact
// comparison. The untouched placeholder shows that the display was not refreshed either.
TEST_P(ModeLevelsHold, TheRemainingTimeDoesNotChange) {
    mode = std::get<0>(GetParam());
    timeLimit = 100;
    start();
    std::get<1>(GetParam()).apply(*this);
    rt.frames(30);
    EXPECT_EQ(remaining(), 100);
    EXPECT_EQ(timeText(), "--:--");
    EXPECT_FALSE(named("Failed").activeSelf());
}

// Both modes are combined with the three holds, giving six tests. The first hold does nothing,
// because the instruction is still open after start(); the other two close it, so that their flag
// alone can be what stops the clock.
INSTANTIATE_TEST_SUITE_P(
    ModeLevels, ModeLevelsHold,
    ::testing::Combine(::testing::Values(Mode::Heavy, Mode::Oil),
                       ::testing::Values(Hold{"WhileTheInstructionShows", [](ModeLevelWorld&) {}},
                                         Hold{"WhileThePauseFlagIsSet",
                                              [](ModeLevelWorld& w) {
                                                  w.closeInstruction();
                                                  w.setPaused(true);
                                              }},
                                         Hold{"AfterTheLevelIsWon",
                                              [](ModeLevelWorld& w) {
                                                  w.closeInstruction();
                                                  w.setWon(true);
                                              }})),
    [](const auto& info) { return modeName(std::get<0>(info.param)) + std::get<1>(info.param).name; });

using ModeLevelsCountdown = ModeLevelWorld;

// From 125.9 s, 0.2 s pass and 125.7 s are left: two full minutes and 5.7 s, shown as 02:05
// because fractions are cut off.
TEST_F(ModeLevelsCountdown, CountsDownOnScreenOnceTheInstructionIsClosed) {
    timeLimit = 125.9f;
    start();
    closeInstruction();
    rt.frames(12);  // 0.2 s
    EXPECT_NEAR(remaining(), 125.7f, 1e-3f);
    EXPECT_EQ(timeText(), "02:05");
    // Edge cases of the display: 59.99 s is not rounded up to a minute, minutes may take three
    // digits, and a negative time shows as zero.
    const std::pair<float, const char*> cases[] = {{0.4f, "00:00"}, {6000, "100:00"}, {59.99f, "00:59"}, {-3, "00:00"}};
    for (auto [seconds, shown] : cases) {
        heavy().DisplayTime(seconds);
        EXPECT_EQ(timeText(), shown) << seconds;
    }
}

// A missing truck has nothing to hide and the close goes on; a missing level UI stops it there,
// reported on standard output, and the next frame tries again.
TEST_F(ModeLevelsCountdown, ATimeOutSkipsAMissingTruckButStaysOpenWithoutItsLevelUI) {
    struct Case {
        const char* what;
        bool vehicle, levelUI;
        const char* reported;  // on standard output, or empty
        bool closed;
    };
    // The world is built and loaded anew for each case, since the options take effect in start().
    for (const Case& c : {Case{"no player vehicle", false, true, "", true},
                          Case{"no level UI", true, false, "levelUI is missing", false}}) {
        SCOPED_TRACE(c.what);
        mode = Mode::Oil;
        withPlayerVehicle = c.vehicle;
        withLevelUI = c.levelUI;
        timeLimit = kFrame / 2;
        start();
        closeInstruction();
        ::testing::internal::CaptureStdout();
        // The limit is half a frame, so this one frame holds the whole time-out, and the output
        // captured around it belongs to that step.
        rt.frame();
        const std::string out = ::testing::internal::GetCapturedStdout();
        if (*c.reported) {
            EXPECT_NE(out.find(c.reported), std::string::npos) << out;
        } else {
            EXPECT_EQ(out.find("is missing"), std::string::npos) << out;
        }
        // The failure panel is up in both cases. Without its level UI the script stops after
        // showing the panel, so `gameOver` is still false and the trailer is still visible.
        EXPECT_EQ(oil().gameOver, c.closed);
        EXPECT_TRUE(named("Failed").activeSelf());
        EXPECT_EQ(named("Trailer").activeSelf(), !c.closed);
    }
}

// ---- the Heavy Vehicle cut-scene ---------------------------------------------------------------

using ModeLevelsHeavyCutScene = ModeLevelWorld;

// Follows the scene along its timeline: truck hidden at 0 s, camera change at 0.2 s, rig gone at
// 1.7 s, new truck at 1.8 s. Each wait starts where the one before it ended, so the expected times
// are differences and not totals.
TEST_F(ModeLevelsHeavyCutScene, HidesTheTruckPlaysTheSceneThenSpawnsTheNewlySelectedTruckAtTheHitch) {
    stored.set(key::truck, 0);
    Object& level = start();
    // The script takes its waiting time from the clip and its truck number from the store, both by
    // the end of the first frame.
    EXPECT_EQ(heavy().animationTime, 1.5f);
    EXPECT_EQ(heavy().truckIndex, 0);
    Object* oldTruck = vehicles().playerVehicleObject();
    // Switched off here so that finding it on later shows the script's own doing.
    vehicles().hideDrivingUiWithoutVehicle = false;
    stored.set(key::truck, 3);  // changed after the first frame: the scene shows the new value
    closeInstruction();
    const float before = heavy().RequiredLevelTime;

    heavy().AnimationStart();
    EXPECT_FALSE(oldTruck->activeSelf());
    EXPECT_TRUE(named("Trailer").getComponent<RigidBody>()->isKinematic);
    EXPECT_FALSE(named("AnimationCam").activeSelf());  // the camera changes 0.2 s later
    EXPECT_NEAR(gameSecondsUntil([&] { return named("AnimationCam").activeSelf(); }), 0.2, 0.02);
    EXPECT_FALSE(named("DriveCamera").activeSelf());
    EXPECT_FALSE(named("LevelUI").activeSelf());
    EXPECT_FALSE(named("Speedometer").activeSelf());
    EXPECT_TRUE(vehicles().hideDrivingUiWithoutVehicle);
    EXPECT_TRUE(level.getComponent<AnimationPlayer>()->isPlaying());
    // The stored value was changed to 3 after the script had read 0, and truck 3 is the one shown,
    // so the store is read again for the scene.
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(named("AnimTruck" + std::to_string(i)).activeSelf(), i == 3) << i;

    EXPECT_NEAR(gameSecondsUntil([&] { return !named("AnimRig").activeSelf(); }), 1.5, 0.02);
    EXPECT_TRUE(named("LevelUI").activeSelf());
    EXPECT_TRUE(named("Speedometer").activeSelf());
    EXPECT_FALSE(named("DriveCamera").activeSelf());
    // There is a short gap of about 0.1 s with neither the old truck nor the new one. Code that
    // asks for the player's vehicle must cope with null here.
    EXPECT_EQ(vehicles().playerVehicleObject(), nullptr);

    EXPECT_NEAR(gameSecondsUntil([&] { return vehicles().playerVehicleObject() != nullptr; }), 0.1, 0.02);
    Object* fresh = vehicles().playerVehicleObject();
    EXPECT_NE(fresh, oldTruck);
    EXPECT_NE(fresh->name().find("Truck3"), std::string::npos) << fresh->name();
    VehicleController* driven = vehicles().playerVehicle().get();
    EXPECT_TRUE(driven->playerControlled);
    EXPECT_TRUE(driven->engineRunning);
    // Checked in the frame in which the truck appears, before it has had time to settle on its
    // wheels.
    expectNear(fresh->transform().position(), Vec3(20, 1, -5));
    expectNear(fresh->transform().eulerAngles(), Vec3(0, 90, 0));
    EXPECT_TRUE(named("DriveCamera").activeSelf());
    EXPECT_FALSE(named("AnimationCam").activeSelf());
    // The countdown ran on through the scene.
    EXPECT_LT(heavy().RequiredLevelTime, before - 1.7f);

    rt.frames(10);
    auto* trailer = named("Trailer").getComponent<RigidBody>();
    // The trailer stays frozen after the new truck has arrived. It is released by the separate
    // call to trailerRB2().
    EXPECT_TRUE(trailer->isKinematic);
    heavy().trailerRB2();
    EXPECT_FALSE(trailer->isKinematic);
}

struct AnimTruckCase {
    const char* name;
    int firstFrame;  // "Truck" on the first frame
    int atScene;     // "Truck" when the scene starts
    int shown;       // the animation truck shown, -1 for none
};

class ModeLevelsHeavyAnimTruck : public ModeLevelWorld, public ::testing::WithParamInterface<AnimTruckCase> {};

// Stores one truck number for the first frame and another for the scene, then looks after 15
// frames, or 0.25 s, just past the camera change at 0.2 s.
TEST_P(ModeLevelsHeavyAnimTruck, ShowsTheTruckOfTheCurrentValueWhenTheFirstFrameValueIsInRange) {
    const AnimTruckCase& c = GetParam();
    stored.set(key::truck, c.firstFrame);
    start();
    stored.set(key::truck, c.atScene);
    heavy().AnimationStart();
    rt.frames(15);
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(named("AnimTruck" + std::to_string(i)).activeSelf(), i == c.shown) << i;
}

// Two checks are at work. A first value of 11 is outside 0 to 10 and blocks the display even
// though the later 4 would be fine, and a later 12 matches no truck in the list.
INSTANTIATE_TEST_SUITE_P(ModeLevels, ModeLevelsHeavyAnimTruck,
                         ::testing::Values(AnimTruckCase{"InRange", 10, 10, 10}, AnimTruckCase{"Changed", 2, 7, 7},
                                           AnimTruckCase{"FirstFrameOutOfRange", 11, 4, -1},
                                           AnimTruckCase{"CurrentBeyondTheList", 2, 12, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModeLevelsHeavyCutScene, TrailerRBFreezesOnlyTheZRotation) {
    start();
    auto* body = named("Trailer").getComponent<RigidBody>();
    // Both are set beforehand so that the test can see them cleared: trailerRB() replaces the
    // earlier constraints and does not add to them.
    body->freezeRotationX = body->freezeRotationY = true;
    heavy().trailerRB();
    EXPECT_FALSE(body->freezeRotationX);
    EXPECT_FALSE(body->freezeRotationY);
    EXPECT_TRUE(body->freezeRotationZ);
}

// The scene has no truck to hide and no UI to switch, but it still runs to its end and spawns the
// fresh truck.
TEST_F(ModeLevelsHeavyCutScene, MissingPlayerVehicleAndLevelUISkipTheirSteps) {
    withPlayerVehicle = false;
    withLevelUI = false;
    start();
    heavy().AnimationStart();
    rt.frames(120);  // past the whole scene; the fresh truck has settled on its wheels since
    EXPECT_FALSE(named("AnimRig").activeSelf());
    EXPECT_TRUE(named("LevelUI").activeSelf());  // not the script's
    ASSERT_NE(vehicles().playerVehicleObject(), nullptr);
    const Vec3 at = vehicles().playerVehicleObject()->transform().position();
    EXPECT_NEAR(at.x, 20, 0.05f);
    EXPECT_NEAR(at.z, -5, 0.05f);
}

// Once won, the level cannot time out in the 6 s before the result shows.
TEST_F(ModeLevelsHeavyCutScene, AWinFreezesTheTruckAndTheCountdownAtOnce) {
    // Shorter than the 5 s that run below, so a clock still ticking would fail the level and the
    // test.
    timeLimit = 3;
    start();
    closeInstruction();
    rt.frame();
    VehicleController* truck = vehicles().playerVehicle().get();
    LevelManagerHeavyVehicleMode::Instance->LevelWon();
    EXPECT_TRUE(truck->body()->isKinematic);
    // Kept to be compared exactly: the clock stops with the call to LevelWon(), well before the
    // manager's `won` flag is set.
    const float atWin = heavy().RequiredLevelTime;
    rt.frames(300);  // 5 s, past the time limit: the level is still on its way to the result
    EXPECT_EQ(heavy().RequiredLevelTime, atWin);
    EXPECT_FALSE(heavy().gameOver);
    EXPECT_FALSE(named("Failed").activeSelf());
    EXPECT_FALSE(LevelManagerHeavyVehicleMode::Instance->won);
    // The 5 s already run and this one second make up the 6 s until the result, when the flag, the
    // panel and the hiding of the level come together.
    EXPECT_NEAR(gameSecondsUntil([&] { return LevelManagerHeavyVehicleMode::Instance->won; }), 1, 0.02);
    EXPECT_TRUE(named("Won").activeSelf());
    EXPECT_FALSE(named("Level2").activeSelf());
}

// Builds a start point under the running level and expects the truck numbered in the store to
// stand there, engine running, turned by 180 degrees.
TEST_F(ModeLevelsHeavyCutScene, ALevelStartWithoutATrailerPutsTheSelectedTruckAtItsPose) {
    withPlayerVehicle = false;
    stored.set(key::truck, 3);
    start();
    Object& startPoint = rt.world().create("TruckStart", &named("Level2").transform());
    // The pose is set before the component is added, so it is in place whenever the script comes
    // to read it.
    startPoint.transform().setPosition(Vec3(4, 1.3f, 30));
    startPoint.transform().setEulerAngles(Vec3(0, 180, 0));
    startPoint.addComponent<LevelStartTruck>();
    rt.frame();
    Object* truck = vehicles().playerVehicleObject();
    ASSERT_NE(truck, nullptr);
    EXPECT_NE(truck->name().find("Truck3"), std::string::npos) << truck->name();
    EXPECT_TRUE(vehicles().playerVehicle()->engineRunning);
    const Vec3 at = truck->transform().position();  // a physics step has run: it settles on its wheels
    EXPECT_NEAR(at.x, 4, 1e-3f);
    EXPECT_NEAR(at.z, 30, 1e-3f);
    expectNear(truck->transform().eulerAngles(), Vec3(0, 180, 0));

    // A selection outside the catalogue spawns nothing, and says why.
    stored.set(key::truck, 7);
    // Number 7 is beyond the catalogue's four entries. The truck that is already there must remain
    // the player's vehicle.
    rt.world().create("Another", &named("Level2").transform()).addComponent<LevelStartTruck>();
    rt.frame();
    EXPECT_TRUE(logged("no vehicle number 7"));
    EXPECT_EQ(vehicles().playerVehicleObject(), truck);
}

// ---- the Oil Tanker finale ---------------------------------------------------------------------

struct ModeLevelsOilFinale : ModeLevelWorld {
    // Chooses the mode in the constructor, so it is set before any test of this suite calls
    // start().
    ModeLevelsOilFinale() { mode = Mode::Oil; }
};

// Runs the finale from its start to the won panel: camera change at 0.2 s, end camera and win at
// 1.7 s, panel at 1.8 s.
TEST_F(ModeLevelsOilFinale, LeavesTheTrailerPlaysTheFinaleThenWinsTheLevel) {
    stored.set(key::truck, 5);
    stored.set(key::highestOil, 1);
    start();
    closeInstruction();
    Object* truck = vehicles().playerVehicleObject();
    oil().AnimationStart();
    EXPECT_TRUE(named("Trailer").getComponent<RigidBody>()->isKinematic);
    // Unlike in the Heavy scene, the truck stays visible until the camera changes, and the trailer
    // is frozen at once.
    EXPECT_TRUE(truck->activeSelf());
    EXPECT_NEAR(gameSecondsUntil([&] { return named("AnimationCam").activeSelf(); }), 0.2, 0.02);
    EXPECT_FALSE(truck->activeSelf());
    EXPECT_FALSE(named("DriveCamera").activeSelf());
    EXPECT_FALSE(named("LevelUI").activeSelf());
    // Stays on because the Oil Tanker script was given no speedometer to hide.
    EXPECT_TRUE(named("Speedometer").activeSelf());
    EXPECT_TRUE(rt.log().contains("truck index  ==  5"));
    for (int i = 0; i <= 10; ++i) EXPECT_EQ(named("AnimTruck" + std::to_string(i)).activeSelf(), i == 5) << i;

    EXPECT_NEAR(gameSecondsUntil([&] { return named("LevelEndCam").activeSelf(); }), 1.5, 0.02);
    // The store held 1 and level 2 was being played, so the win raises the highest completed level
    // to 2.
    EXPECT_EQ(stored.get(key::highestOil), 2);  // LevelWon ran
    EXPECT_NEAR(gameSecondsUntil([&] { return named("Won").activeSelf(); }), 0.1, 0.02);
    EXPECT_TRUE(LevelManagerOilTankerMode::Instance->won);
    EXPECT_FALSE(named("Failed").activeSelf());
}

// The clock runs on through the finale. With 1 s of time the level fails before the finale's end
// at 1.7 s, and from then on neither the end camera nor the win may follow.
TEST_F(ModeLevelsOilFinale, ATimeOutDuringTheFinaleFailsTheLevelInstead) {
    timeLimit = 1;
    start();
    closeInstruction();
    oil().AnimationStart();
    rt.frames(120);  // 2 s: the finale would end at 1.7 s
    EXPECT_TRUE(named("Failed").activeSelf());
    EXPECT_FALSE(named("Won").activeSelf());
    EXPECT_FALSE(named("LevelEndCam").activeSelf());
    EXPECT_FALSE(LevelManagerOilTankerMode::Instance->won);
}

}  // namespace
}  // namespace haulage::game
