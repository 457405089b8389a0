// The Cargo level triggers: hitching a fresh truck, moving the truck to a spawn point, the
// one-shot reveal, the unloading bay with its drop button, and the on-foot level's end, on a
// Cargo world built in code.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gameplay/animation_trigger.h"
#include "test_paths.h"
#include "gameplay/attach_trailer_trigger.h"
#include "gameplay/l1_new_mission.h"
#include "gameplay/level_no1.h"
#include "gameplay/newlevel1end.h"
#include "gameplay/test_spawn.h"
#include "levels/level_manager_cargo_mode.h"
#include "platform/media/animator.h"
#include "platform/media/animator_controller.h"
#include "platform/media/media_system.h"
#include "platform/physics/colliders.h"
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

// Calls the triggers' enter, leave and press methods directly instead of moving objects into
// volumes, then checks the scene objects, the truck and the log for the effects. The base fixture
// registers the animator controllers, loads two truck prefabs from the assets directory and
// registers a scene that a lambda builds on load. start() stores the level, loads that scene and
// spawns truck 0, so it has to run before truck() or a trigger is used. The bay tests then add
// their own doors, character and boxes to the running world. Delayed effects are reached by
// running frames and timing them in game seconds.
std::filesystem::path assetsDir() { return haulage::testing::gameAssets(); }

/// Doors "Open" -> "Closed" on the trigger "closeDoors"; the character's bool "IsLifting".
void addControllers(Runtime& rt) {
    // Animators pick a controller by its name, so "Doors" and "Character" must match the strings
    // that build() assigns.
    AnimatorController doors;
    doors.name = "Doors";
    doors.parameters = {{"closeDoors", AnimatorParameterType::Trigger, false, 0}};
    AnimatorLayer base;
    base.name = "Base";
    AnimatorState open{"Open", 1.0f, true, {}};
    // The only transition leads out of "Open"; "Closed" has none, so the doors stay shut once the
    // trigger has fired. The drop test expects "Closed" after a single frame, so a slower
    // transition here would break it.
    open.transitions.push_back({"Closed", {{"closeDoors", ConditionKind::TriggerSet, true, 0}}, false, 1, false});
    base.states = {open, {"Closed", 1.0f, true, {}}};
    doors.layers = {base};
    rt.media().addController(doors);

    AnimatorController character;
    character.name = "Character";
    character.parameters = {{"IsLifting", AnimatorParameterType::Bool, false, 0}};
    AnimatorLayer body;
    body.name = "Base";
    // One state and no transitions: "IsLifting" changes no pose and serves only as a value that
    // the bay test sets and reads back.
    body.states = {{"Idle", 1.0f, true, {}}};
    character.layers = {body};
    rt.media().addController(character);
}

/// A Cargo world with three level objects, each with a LevelNo1 wired to the character, the
/// driving camera and canvases; a catalogue of trucks 0 and 1; a chase camera; a trailer.
struct CargoTriggerWorld : testing::GameWorld {
    // Initialised before the constructor body, which already needs it to load the truck prefabs.
    Content content{assetsDir()};

    CargoTriggerWorld() {
        addControllers(rt);
        Object& truck0 = content.prefab("prefabs/trucks/truck0.json", rt.world());
        Object& truck1 = content.prefab("prefabs/trucks/truck1.json", rt.world());
        // The lambda runs at scene load, after the constructor has returned. Its captures refer to
        // the prefab objects themselves, not to the constructor's locals, so those objects must
        // still be alive at that point.
        rt.scenes().add(scene::kCargoWorld, std::make_unique<CodeScene>("Cargo", [&truck0, &truck1](SceneBuilder& b) {
            auto inactive = [&](const std::string& name) -> Object& {
                Object& o = b.root(name);
                o.setActive(false);
                return o;
            };
            auto& catalogue = b.root("Vehicles").addComponent<VehicleSceneManager>().vehicles;
            // The position in this list is the truck number: spawn(0) copies truck0, and a stored
            // selection of 1 means truck1.
            catalogue = {Handle<Object>(truck0), Handle<Object>(truck1)};
            b.root("DriveCamera").addComponent<VehicleCamera>();
            // Nothing in this scene is built to carry the trailer, so with gravity on it would
            // fall while frames run.
            b.root("Trailer").addComponent<RigidBody>().useGravity = false;
            Object& inner = b.root("PlayerInner");
            inner.addComponent<RigidBody>().useGravity = false;
            Object& player = b.root("Player");
            Object& drvCam = b.root("DrvCam");
            Object& drvCanvas = b.root("DrvCanvas");
            Object& playerCanvas = b.root("PlayerCanvas");
            Object& instruction = b.root("Instruction");  // shown: the countdown waits

            auto& lm = b.root("Manager").addComponent<LevelManagerCargoMode>();
            lm.failedPanel = inactive("Failed");
            lm.wonPanel = inactive("Won");
            for (int n = 1; n <= 3; ++n) {
                Object& level = inactive("Level" + std::to_string(n));
                // Appended in order, so level n sits at index n - 1. With three entries, tests
                // should start levels 1 to 3.
                lm.Levels.emplace_back(&level);
                // All three levels share the same player, camera and canvases, so a test finds
                // them by the same names whichever level it starts.
                auto& s = level.addComponent<LevelNo1>();
                s.Player = player;
                s.DrvCam = drvCam;
                s.DrvCanvas = drvCanvas;
                s.playerCanvas = playerCanvas;
                s.PlayerInner = inner.getComponent<RigidBody>();
                s.instruction = instruction;
                // Far longer than the few seconds a test runs, so a time-out cannot end the level
                // in the middle of one.
                s.RequiredLevelTime = 1000;
            }
        }));
    }

    /// Loads the world on Cargo level `level` with truck 0 as the player vehicle.
    void start(int level) {
        // The level is stored before the load because the manager takes its level from there, and
        // a frame runs before the spawn so that the scene's VehicleSceneManager is there to be
        // found. The spawn asks for truck 0 whatever key::truck holds, which lets the hitch test
        // begin with a truck other than the selected one.
        stored.set(key::cargoMode, level);
        rt.scenes().load(scene::kCargoWorld);
        rt.frame();
        vehicles().spawn(0, Vec3(0, 2, 0), kIdentityRotation);
    }
    VehicleSceneManager& vehicles() { return *VehicleSceneManager::current(rt.world()); }
    // Returns whichever truck is the player's at the time of the call. After a hitch that is a
    // different object, so a test that needs the earlier truck must keep its own reference. It
    // dereferences without a check, so start() must have run.
    Object& truck() { return *vehicles().playerVehicleObject(); }
    /// A scene event that deactivates `marker`: it shows the event fired.
    static SceneEvent deactivates(Object& marker) {
        SceneEvent e;
        // The target is bound by track id and the action by its name as text, so a misspelt action
        // is not caught by the compiler.
        e.calls = {BoundCall{Ref{marker.trackId()}, "Deactivate", {}}};
        return e;
    }
    // The object gets a tag but no collider; tests hand it to onTriggerEnter or onTriggerLeave
    // themselves.
    Object& tagged(const std::string& name, const std::string& tag) {
        Object& o = rt.world().create(name);
        o.setTag(tag);
        return o;
    }
};

// Compares component by component, also for Euler angles, so 0 and 360 degrees count as different
// although they are the same rotation.
void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

// ---- hitching a fresh truck ------------------------------------------------------------------

struct HitchCase {
    const char* name;
    // Written to key::truck; it may lie outside the two-entry catalogue, as 9 does.
    int storedTruck;
    int level;
    const char* enteringTag;
    const char* spawnedTemplate;  // the catalogue entry the fresh truck is copied from
};

class CargoTriggersHitch : public CargoTriggerWorld, public ::testing::WithParamInterface<HitchCase> {};

TEST_P(CargoTriggersHitch, SwapsInAFreshTruckOfTheSelectedKindAtTheSpawnPose) {
    const HitchCase& c = GetParam();
    stored.set(key::truck, c.storedTruck);
    start(c.level);
    // Taken before the trigger fires, because truck() returns the replacement afterwards.
    Object& oldTruck = truck();
    Object& pose = rt.world().create("HitchPose");
    pose.transform().setPosition(Vec3(20, 1, -5));
    pose.transform().setEulerAngles(Vec3(0, 90, 0));
    Object& marker = rt.world().create("Marker");
    Object& point = rt.world().create("Hitching");
    auto& trigger = point.addComponent<AttachTrailerTrigger>();
    trigger.playerSpawnPos = pose;
    // The height and distance set here are expected to arrive in the driving camera's own
    // settings.
    trigger.tpsHeight = 6;
    trigger.tpsDistance = 14;
    trigger.enterEvent = deactivates(marker);

    trigger.onTriggerEnter(tagged("Visitor", c.enteringTag));
    EXPECT_FALSE(marker.activeSelf());
    EXPECT_FALSE(oldTruck.activeSelf());
    Object& fresh = truck();
    // Stops the test if no swap happened, since the checks below would then be reading the old
    // truck.
    ASSERT_NE(&fresh, &oldTruck);
    // Looks for the template's name inside the copy's name, so the copy may carry a longer one.
    EXPECT_NE(fresh.name().find(c.spawnedTemplate), std::string::npos) << fresh.name();
    // Checked before another frame runs, so physics has had no chance to move the new truck off
    // the pose.
    expectNear(fresh.transform().position(), Vec3(20, 1, -5));
    expectNear(fresh.transform().eulerAngles(), Vec3(0, 90, 0));
    auto* controller = fresh.getComponent<VehicleController>();
    EXPECT_TRUE(controller->playerControlled);
    EXPECT_TRUE(controller->engineRunning);
    EXPECT_FALSE(oldTruck.getComponent<VehicleController>()->playerControlled);
    auto* camera = named("DriveCamera").getComponent<VehicleCamera>();
    EXPECT_EQ(camera->height, 6);
    EXPECT_EQ(camera->distance, 14);
    EXPECT_FALSE(point.activeSelf());

    rt.frames(2);  // the old truck is parked out of play, not destroyed
    // By now a destroy that takes effect at the end of a frame would have shown. Finding the same
    // object under its name proves that it was kept.
    EXPECT_EQ(&named(oldTruck.name()), &oldTruck);
    EXPECT_FALSE(oldTruck.activeSelf());
}

// The first two cases replace truck 0 with truck 1, by a player on level 1 and by an untagged
// object on level 2. The third stores 9, which has no catalogue entry, and expects a copy of
// Truck0 on level 3. The names become part of the test names, so they must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    CargoTriggers, CargoTriggersHitch,
    ::testing::Values(HitchCase{"SelectedTruck1EnteredByThePlayer", 1, 1, "Player", "Truck1"},
                      HitchCase{"AnyObjectTriggersIt", 1, 2, "Untagged", "Truck1"},
                      HitchCase{"TheSubstitutedTruck0OnLevel3", 9, 3, "Player", "Truck0"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the spawn point -------------------------------------------------------------------------

using CargoTriggers = CargoTriggerWorld;

TEST_F(CargoTriggers, TestSpawnFreezesTheTrailerAndPutsTheTruckAtTheSpawnPoseForAnyObject) {
    start(1);
    Object& parent = rt.world().create("SpawnParent");
    // The turned parent makes the pose's local and world values differ, so the test can tell which
    // of them the trigger copies.
    parent.transform().setEulerAngles(Vec3(0, 30, 0));
    Object& pose = rt.world().create("SpawnPose", &parent.transform());
    pose.transform().setLocalPosition(Vec3(4, 0, 9));
    pose.transform().setLocalEulerAngles(Vec3(0, 60, 0));
    Object& marker = rt.world().create("Marker");
    Object& point = rt.world().create("Spawn");
    auto& trigger = point.addComponent<testSpawn>();
    trigger.playerSpawnPos = pose;
    trigger.trailer = named("Trailer").getComponent<RigidBody>();
    trigger.enterEvent = deactivates(marker);

    // The crate has no player tag, yet it is the player's truck that gets moved.
    trigger.onTriggerEnter(rt.world().create("Crate"));
    EXPECT_TRUE(named("Trailer").getComponent<RigidBody>()->isKinematic);
    EXPECT_EQ(trigger.playerPos.get(), &truck());
    EXPECT_FALSE(marker.activeSelf());
    // The local position is copied as it is; the rotation is the pose's world rotation.
    expectNear(truck().transform().localPosition(), Vec3(4, 0, 9));
    // The parent's 30 degrees and the pose's own 60 about the same axis add up to 90; copying the
    // local rotation would give 60.
    expectNear(truck().transform().eulerAngles(), Vec3(0, 90, 0));
    EXPECT_FALSE(point.activeSelf());
}

// ---- the reveal ------------------------------------------------------------------------------

TEST_F(CargoTriggers, AnimationTriggerRevealsAtFullSizeFiresItsEventAndSwitchesOffOnlyABoxVolume) {
    start(1);
    Object& tyres = rt.world().create("Tyres");
    // A scale of zero can't be restored by multiplying, and the crates' uneven scale differs on
    // each axis. Both ending at (1, 1, 1) shows that the scale is set outright.
    tyres.transform().setLocalScale(Vec3(0));
    Object& crates = rt.world().create("Crates");
    crates.transform().setLocalScale(Vec3(0.2f, 3, 0.5f));
    Object& marker = rt.world().create("Marker");
    Object& boxed = rt.world().create("Boxed");
    auto& box = boxed.addComponent<BoxCollider>();
    box.isTrigger = true;
    auto& reveal = boxed.addComponent<AnimationTrigger>();
    reveal.tiresAndStuff = {Handle<Object>(tyres), Handle<Object>(crates)};
    reveal.enterEvent = deactivates(marker);

    reveal.onTriggerEnter(truck());
    expectNear(tyres.transform().localScale(), Vec3(1, 1, 1));
    expectNear(crates.transform().localScale(), Vec3(1, 1, 1));
    EXPECT_FALSE(marker.activeSelf());
    // Only the collider goes off while its object stays active, unlike the hitch and spawn points,
    // which deactivate their whole object.
    EXPECT_FALSE(box.enabled);
    EXPECT_TRUE(boxed.activeSelf());

    Object& round = rt.world().create("Round");
    auto& sphere = round.addComponent<SphereCollider>();
    sphere.isTrigger = true;
    // This trigger has no objects to reveal and no event calls, so it also covers entering with
    // both left empty.
    round.addComponent<AnimationTrigger>().onTriggerEnter(truck());
    EXPECT_TRUE(sphere.enabled);
}

// ---- the unloading bay -----------------------------------------------------------------------

struct Bay {
    // Both are references to things the world owns, so a Bay is usable only as long as its object
    // exists.
    Object& object;
    L1NewMission& mission;
};

struct CargoTriggersBay : CargoTriggerWorld {
    // Call it after start(): the drop hands over to the truck and to the level's camera and
    // canvas, which come with the loaded scene.
    Bay build() {
        Object& doors = rt.world().create("Doors");
        doors.addComponent<Animator>().controller = "Doors";
        Object& character = rt.world().create("CharacterModel");
        auto& characterAnimator = character.addComponent<Animator>();
        characterAnimator.controller = "Character";
        // Starts as true so that the drop has something to clear; with the default of false the
        // later check would pass without it.
        characterAnimator.setBool("IsLifting", true);
        Object& bay = rt.world().create("Bay");
        auto& m = bay.addComponent<L1NewMission>();
        m.doorsAnimator = doors.getComponent<Animator>();
        m.PlayerAnimator = &characterAnimator;
        m.DropButton = rt.world().create("DropButton");
        m.dubba = rt.world().create("BoxInHands");
        m.dubba2 = rt.world().create("BoxLoaded");
        m.PlayerControlCanvas = rt.world().create("FootControls");
        m.Destination = rt.world().create("Destination");
        // These three start hidden because the tests wait for them to appear. The foot controls
        // and the box in the hands stay shown, as the drop has to hide them.
        for (const char* hidden : {"DropButton", "BoxLoaded", "Destination"}) named(hidden).setActive(false);
        return {bay, m};
    }
};

TEST_F(CargoTriggersBay, OnlyThePlayerShowsTheDropButtonWhileInTheBayEveryTime) {
    start(1);
    auto [bay, mission] = build();
    Object& walker = tagged("Walker", "Player");
    Object& crate = tagged("Crate", "Untagged");
    mission.onTriggerEnter(crate);
    EXPECT_FALSE(named("DropButton").activeSelf());
    // The second visit shows that the bay is not used up by the first. The crate leaving in
    // between must not hide the button while the walker is still inside.
    for (int visit = 0; visit < 2; ++visit) {
        mission.onTriggerEnter(walker);
        EXPECT_TRUE(named("DropButton").activeSelf()) << visit;
        mission.onTriggerLeave(crate);
        EXPECT_TRUE(named("DropButton").activeSelf()) << visit;
        mission.onTriggerLeave(walker);
        EXPECT_FALSE(named("DropButton").activeSelf()) << visit;
    }
}

TEST_F(CargoTriggersBay, TheDropClosesTheDoorsAndPutsThePlayerAtTheWheelThreeSecondsLater) {
    start(1);
    auto [bay, mission] = build();
    // Switched off first, so that a running engine at the end can only come from the handover.
    truck().getComponent<VehicleController>()->killEngine();
    named("Player").setActive(true);  // on foot, carrying the box
    SceneEvent click;  // the drop button's binding
    // Goes through the event by method name, as the button does, so renaming onDropPress without
    // changing this text breaks the test.
    click.calls = {BoundCall{Ref{mission.trackId()}, "onDropPress", {}}};
    click.invoke(rt.log());

    // No frame has run since the click, so these four changes must happen within the press itself.
    EXPECT_FALSE(named("FootControls").activeSelf());
    EXPECT_FALSE(named("BoxInHands").activeSelf());
    EXPECT_TRUE(named("BoxLoaded").activeSelf());
    EXPECT_FALSE(named("CharacterModel").getComponent<Animator>()->getBool("IsLifting"));
    // The animator needs a frame to act on the trigger. The player is still active then, because
    // the handover waits for the delay.
    rt.frame();
    EXPECT_TRUE(named("Doors").getComponent<Animator>()->currentState().isName("Closed"));
    EXPECT_TRUE(named("Player").activeSelf());

    // The frame above has already used about 0.017 s of the three seconds, nearly all of the 0.02
    // tolerance, so another frame before this line would make the check fail.
    EXPECT_NEAR(gameSecondsUntil([&] { return named("Destination").activeSelf(); }), 3.0, 0.02);
    EXPECT_FALSE(named("Player").activeSelf());  // reStoreDefault ran
    EXPECT_TRUE(named("DrvCam").activeSelf());
    EXPECT_TRUE(named("DrvCanvas").activeSelf());
    auto* controller = truck().getComponent<VehicleController>();
    EXPECT_TRUE(controller->engineRunning);
    // Together with the line above this requires the engine to be fully running, not still in its
    // start-up.
    EXPECT_FALSE(controller->engineStarting());
}

// ---- the on-foot level's end -----------------------------------------------------------------

TEST_F(CargoTriggers, TheLevelEndStopsTheTruckAndCompletesTheLevelASecondLaterOnce) {
    start(2);
    Object& end = rt.world().create("LevelEnd");
    auto& trigger = end.addComponent<newlevel1end>();
    trigger.DrvCamera = named("DrvCam");
    RigidBody* body = truck().getComponent<VehicleController>()->body();
    ASSERT_NE(body, nullptr);
    // Remembers where the log ends now, so that the counts below cover only lines written from
    // here on.
    const std::size_t from = rt.log().lines().size();

    trigger.onTriggerEnter(tagged("Crate", "Untagged"));
    // At 60 frames a second this is 1.5 s, longer than the one-second delay, so an end wrongly
    // started by the crate would have been logged.
    rt.frames(90);
    EXPECT_EQ(rt.log().count("custom level end", from), 0u);
    EXPECT_TRUE(named("DrvCam").activeSelf());

    // Gives the truck both linear and angular motion, so the zero checks after the trigger prove
    // that it was stopped.
    body->setVelocity(Vec3(0, 0, 8));
    body->setAngularVelocity(Vec3(0, 0.5f, 0));
    Object& truckObject = truck();
    // The trigger goes by the tag, so the truck is tagged as the player before it enters.
    truckObject.setTag("Player");
    trigger.onTriggerEnter(truckObject);
    expectNear(body->velocity(), Vec3(0));
    expectNear(body->angularVelocity(), Vec3(0));
    EXPECT_NEAR(gameSecondsUntil([&] { return rt.log().count("custom level end", from) > 0; }), 1.0, 0.02);
    EXPECT_FALSE(named("DrvCam").activeSelf());
    EXPECT_TRUE(named("Won").activeSelf());

    trigger.onTriggerEnter(truckObject);  // still armed, but the level has its result already
    // About 1.17 s, enough for a second delayed end to come due; the count staying at 1 shows that
    // the manager did not accept it.
    rt.frames(70);
    EXPECT_EQ(rt.log().count("custom level end", from), 1u);
}

}  // namespace
}  // namespace haulage::game
