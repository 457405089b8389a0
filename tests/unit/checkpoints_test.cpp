// Checkpoints along a course: passing them in any order, the respawn button putting the truck
// (and a coupled trailer) back at the highest one, and the 0.75 s before physics takes over.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include "gameplay/checkpoints.h"
#include "gameplay/player_movement.h"
#include "gameplay/world_bounds.h"
#include "platform/physics/character_mover.h"
#include "test_paths.h"
#include "game_fixture.h"
#include "platform/media/audio_source.h"
#include "platform/media/media_system.h"
#include "platform/physics/colliders.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/content.h"
#include "platform/vehicle/trailer_link.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace haulage::game {
namespace {

// Plays through a three-checkpoint course with a real truck prefab, a trailer and a respawn
// button, then checks positions, flags and log lines. The fixture builds the world in its
// constructor; a test spawns the truck, reports checkpoints either by calling the trigger handler
// or by moving the truck into the box, and then clicks the button. The highest number kept by the
// checkpoint set links the two halves: passing writes it and respawning reads it. Later tests drop
// the truck and a walker below the ground to exercise the world bounds, and search the shipped
// scenes for bounds and a respawn button.
std::filesystem::path assetsDir() { return haulage::testing::gameAssets(); }

// Heading in degrees from the forward vector: 0 along +Z and 90 along +X, because x is passed to
// atan2 first. The result lies between -180 and 180, so a half turn can come out with either sign.
// Callers therefore compare through std::remainder: for -180 against 180 the difference is -360,
// which reduces to 0.
float yawOf(const Object& o) {
    const Vec3 f = o.transform().forward();
    return std::atan2(f.x, f.z) * 57.29578f;
}

/// Flat ground, a truck catalogue, a course of three checkpoints (each turned its own way), the
/// level's trailer and the respawn button.
struct CheckpointsCourse : testing::GameWorld {
    Content content{assetsDir()};
    VehicleSceneManager* manager = nullptr;
    CheckPoint* set = nullptr;
    // Raw pointers to the components in course order, kept beside the set's own list so that a
    // test can still reach a checkpoint after taking it out of that list.
    std::vector<cPoints*> points;
    Button* respawn = nullptr;
    TrailerLink* trailer = nullptr;

    // Heading of each checkpoint, indexed by its number minus one. The respawn tests spell these
    // out as 90 for checkpoint 2 and 180 for checkpoint 3, so a change here has to be made there
    // too.
    static constexpr float kYaw[3] = {0, 90, 180};

    CheckpointsCourse() {
        rt.media().addClip("chime", 2);
        Object& ground = rt.world().create("Ground");
        // The box is 1 high and centred at -0.5, which puts its top face at y = 0. The spawn
        // heights and the fall depths below are measured from there.
        ground.transform().setPosition(Vec3(0, -0.5f, 0));
        ground.addComponent<BoxCollider>().size = Vec3(2000, 1, 2000);
        manager = &rt.world().create("Vehicles").addComponent<VehicleSceneManager>();
        manager->vehicles.emplace_back(&content.prefab("prefabs/trucks/truck0.json", rt.world()));

        Object& setObject = rt.world().create("Checkpoints");
        setObject.setTag("checkpointP");
        set = &setObject.addComponent<CheckPoint>();
        for (int i = 0; i < 3; ++i) {
            Object& cp = rt.world().create("CP" + std::to_string(i + 1), &setObject.transform());
            // Gives x = -60, -120 and -180 at z = 40, well away from the truck's spawn at the
            // origin, so that no box is entered before a test asks for it.
            cp.transform().setPosition(Vec3(-60.0f * static_cast<float>(i + 1), 1.3f, 40));
            cp.transform().setEulerAngles(Vec3(0, kYaw[i], 0));
            auto& box = cp.addComponent<BoxCollider>();
            box.isTrigger = true;
            box.size = Vec3(10, 4, 2);
            auto& audio = cp.addComponent<AudioSource>();
            audio.clip = "chime";
            audio.playOnAwake = false;
            // Creation order matters: the tests read the confetti as child 0, which starts
            // inactive, and the marker as child 1, which starts active.
            rt.world().create("Confetti", &cp.transform()).setActive(false);
            rt.world().create("Marker", &cp.transform());
            points.push_back(&cp.addComponent<cPoints>());
            set->checkPoints.emplace_back(&cp);
        }
        // Starts 30 to the side of the truck's spawn point, so the trailer is loose until
        // hitchTrailer() moves it.
        Object& trailerObject =
            rt.world().instantiate(content.prefab("prefabs/trailer.json", rt.world()), Vec3(30, 1.2f, 0), kIdentityRotation);
        trailer = trailerObject.getComponent<TrailerLink>();
        set->trailer = trailerObject;

        Object& button = rt.world().create("Respawn");
        respawn = &button.addComponent<Button>();
        // The fixture hands this component neither the button nor the checkpoint set; the tests
        // reach it just by clicking.
        button.addComponent<respawnBtn>();
    }

    // Dereferences the player vehicle without a check, so spawnTruck() has to run first.
    VehicleController& truck() { return *manager->playerVehicle(); }

    VehicleController& spawnTruck() {
        VehicleController* v = manager->spawn(0, Vec3(0, 1.3f, 0), kIdentityRotation);
        EXPECT_NE(v, nullptr);
        // Lets the truck drop from its spawn height and settle on its wheels before a test
        // measures anything.
        rt.frames(30);
        return *v;
    }

    /// Couples the trailer to the truck where the truck stands.
    void hitchTrailer() {
        const Vec3 hitch = truck().hitchWorldPosition();
        // Neither vehicle is turned, so subtracting the coupling's local z puts the coupling
        // itself 0.3 behind the hitch. The link then has to make the connection on its own in the
        // frames that follow.
        trailer->transform().setPosition(Vec3(hitch.x, 1.2f, hitch.z - 0.3f - trailer->couplingLocalPosition().z));
        gameSecondsUntil([&] { return trailer->hitched; });
        rt.frames(30);
        // ASSERT_TRUE can return early only from a void function, which is why this helper hands
        // nothing back.
        ASSERT_TRUE(trailer->hitched);
    }

    // Takes the number from 1 to 3 and calls the handler directly, so no physics step or overlap
    // is involved and no game time passes. It goes through points, not the set's list.
    void pass(int number) { points[static_cast<std::size_t>(number - 1)]->onTriggerEnter(truck().object()); }
    // Goes through the set's list, so a checkpoint removed from that list can't be fetched this
    // way.
    Object& checkpoint(int number) { return *set->checkPoints[static_cast<std::size_t>(number - 1)]; }
    // A kinematic body is how a respawn holds the truck still, so this tells frozen from free.
    bool truckKinematic() { return truck().body()->isKinematic; }
};

// Passing 3 and then 2 must leave the highest at 3, while checkpoint 2 still records its own
// number and switches off.
TEST_F(CheckpointsCourse, PassedThreeThenTwoKeepThreeAndEachSwitchesOff) {
    spawnTruck();
    EXPECT_EQ(points[0]->parentScript.get(), set);
    pass(3);
    EXPECT_EQ(points[2]->cpNumber, 3);
    EXPECT_EQ(set->currentHighestCheckPoint, 3);
    EXPECT_TRUE(rt.log().contains("Z my value should be 3"));
    Object& cp3 = checkpoint(3);
    EXPECT_FALSE(cp3.getComponent<BoxCollider>()->enabled);
    EXPECT_TRUE(cp3.getComponent<AudioSource>()->isPlaying());
    EXPECT_TRUE(cp3.transform().child(0).object().activeSelf());
    EXPECT_FALSE(cp3.transform().child(1).object().activeSelf());

    pass(2);
    EXPECT_EQ(points[1]->cpNumber, 2);
    EXPECT_EQ(set->currentHighestCheckPoint, 3);
    // No frame has run since pass(3), so the whole second of confetti is measured here. The
    // tolerance of 0.02 leaves room for one frame of 1/60 s.
    EXPECT_NEAR(gameSecondsUntil([&] { return !cp3.transform().child(0).object().activeSelf(); }), 1.0, 0.02);
    EXPECT_FALSE(cp3.transform().child(1).object().activeSelf());  // never re-armed
}

// Moves the truck into the box so that the physics trigger does the reporting, unlike the tests
// that call pass().
TEST_F(CheckpointsCourse, TruckOverlappingACheckpointPassesItOnce) {
    spawnTruck();
    truck().transform().setPosition(checkpoint(2).transform().position());
    rt.frames(10);
    EXPECT_EQ(set->currentHighestCheckPoint, 2);
    EXPECT_EQ(rt.log().count("Z my value should be 2"), 1u);
    // Leaving and coming back makes a second entry possible; the log count stays at 1 because the
    // first pass switched the box off.
    truck().transform().setPosition(Vec3(0, 1.3f, 0));
    rt.frames(10);
    truck().transform().setPosition(checkpoint(2).transform().position());
    rt.frames(10);
    EXPECT_EQ(rt.log().count("Z my value should be 2"), 1u);
}

// Only the player's truck and the trailer coupled to it pass a checkpoint: not the walking
// driver (tagged "Player" too), a loose trailer or anything else.
TEST_F(CheckpointsCourse, EnteredByAnythingButTheTruckOrItsTrailerStayArmed) {
    spawnTruck();
    Object& stranger = rt.world().create("Stranger");
    Object& driver = rt.world().create("Driver");
    driver.setTag("Player");
    // Raises the highest to 1 first, so the loop shows that a refused visitor neither advances the
    // progress nor resets it.
    pass(1);
    for (Object* other : {&stranger, &driver, &trailer->object()}) {
        SCOPED_TRACE(other->name());
        points[1]->onTriggerEnter(*other);
        Object& cp2 = checkpoint(2);
        EXPECT_EQ(points[1]->cpNumber, 0);
        EXPECT_EQ(set->currentHighestCheckPoint, 1);
        EXPECT_TRUE(cp2.getComponent<BoxCollider>()->enabled);
        EXPECT_FALSE(cp2.getComponent<AudioSource>()->isPlaying());
        EXPECT_TRUE(cp2.transform().child(1).object().activeSelf());
        EXPECT_FALSE(cp2.transform().child(0).object().activeSelf());
        EXPECT_FALSE(rt.log().contains("Z my value should be 2"));
    }
    // The same trailer that was refused in the loop is accepted once coupled, taking the highest
    // from 1 to 2.
    hitchTrailer();
    points[1]->onTriggerEnter(trailer->object());
    EXPECT_EQ(set->currentHighestCheckPoint, 2);
}

TEST_F(CheckpointsCourse, NotInTheCourseListSwitchOffWithoutProgress) {
    spawnTruck();
    // Drops checkpoint 3 from the list while its object stays in the world. It is then reached
    // through points, and it switches off without getting a number.
    set->checkPoints.pop_back();
    pass(3);
    EXPECT_EQ(points[2]->cpNumber, 0);
    EXPECT_EQ(set->currentHighestCheckPoint, 0);
    EXPECT_FALSE(points[2]->object().getComponent<BoxCollider>()->enabled);
    EXPECT_FALSE(points[2]->object().transform().child(1).object().activeSelf());
}

TEST_F(CheckpointsCourse, RespawnFreezesTheTruckAtTheHighestForThreeQuarterSeconds) {
    spawnTruck();
    pass(3);
    pass(2);
    // Taken before the click, so any shift of the loose trailer during the respawn shows up below.
    const Vec3 trailerAt = trailer->transform().position();
    respawn->click();
    // Checked before another frame runs: the click itself freezes and places the truck, without
    // waiting for an update.
    EXPECT_TRUE(truckKinematic());
    EXPECT_LT(glm::length(truck().transform().position() - checkpoint(3).transform().position()), 0.01f);
    EXPECT_NEAR(std::remainder(yawOf(truck().object()) - 180.0f, 360.0f), 0, 0.1);
    EXPECT_FLOAT_EQ(truck().currentSpeedKmh, 0);
    EXPECT_NEAR(gameSecondsUntil([&] { return !truckKinematic(); }), 0.75, 0.02);
    // Unhitched, the trailer is not touched.
    EXPECT_LT(glm::length(trailer->transform().position() - trailerAt), 0.05f);
    EXPECT_TRUE(trailer->enabled());
}

TEST_F(CheckpointsCourse, RespawnTakesACoupledTrailerAlongAndCouplesItAgainWhenPhysicsTakesOver) {
    spawnTruck();
    hitchTrailer();
    Joint* joint = trailer->joint();
    ASSERT_NE(joint, nullptr);
    pass(2);
    respawn->click();
    // The joint is locked and the link disabled while the pair is held, which keeps the trailer in
    // line until physics takes over.
    EXPECT_EQ(joint->angularYMotion, AngularMotion::Locked);
    EXPECT_FALSE(trailer->enabled());
    // In line behind the truck at the checkpoint, both turned to its heading.
    EXPECT_NEAR(std::remainder(yawOf(trailer->object()) - 90.0f, 360.0f), 0, 0.1);
    EXPECT_NEAR(std::remainder(yawOf(truck().object()) - 90.0f, 360.0f), 0, 0.1);
    EXPECT_LT(glm::length(trailer->couplingWorldPosition() - truck().hitchWorldPosition()), 0.01f);
    EXPECT_NEAR(gameSecondsUntil([&] { return trailer->enabled(); }), 0.75, 0.02);
    EXPECT_FALSE(truckKinematic());
    EXPECT_TRUE(trailer->hitched);
    // Asks for the joint afresh, so the check does not depend on the earlier joint object having
    // outlived the respawn.
    ASSERT_NE(trailer->joint(), nullptr);
    EXPECT_EQ(trailer->joint()->angularYMotion, AngularMotion::Limited);
    // Still coupled once the pair has settled.
    rt.frames(60);
    EXPECT_TRUE(trailer->hitched);
    // Looser than the 0.01 right after the click, because physics now moves both bodies.
    EXPECT_LT(glm::length(trailer->couplingWorldPosition() - truck().hitchWorldPosition()), 1.0f);
}

TEST_F(CheckpointsCourse, TwoPressesWithinTheDelayFreeTheTruckAfterTheFirst) {
    spawnTruck();
    pass(1);
    respawn->click();
    const double first = rt.time().gameClock();
    rt.frames(30);  // half a second
    ASSERT_TRUE(truckKinematic());
    respawn->click();
    gameSecondsUntil([&] { return !truckKinematic(); });
    // The second click came at about 0.5 s, so a delay that started over would end near 1.25 s
    // instead of 0.75 s.
    EXPECT_NEAR(rt.time().gameClock() - first, 0.75, 0.02);
    // The second press's sequence ends later without freezing the truck again.
    rt.frames(40);
    EXPECT_FALSE(truckKinematic());
}

TEST_F(CheckpointsCourse, PausedGameKeepsTheTruckFrozen) {
    spawnTruck();
    pass(1);
    respawn->click();
    rt.time().setTimeScale(0);
    // Two seconds of frames pass with the game clock stopped, and the full 0.75 s is still left
    // afterwards. The delay therefore runs on game time.
    rt.frames(120);
    EXPECT_TRUE(truckKinematic());
    rt.time().setTimeScale(1);
    EXPECT_NEAR(gameSecondsUntil([&] { return !truckKinematic(); }), 0.75, 0.02);
}

struct NoRespawn {
    const char* name;
    int highest;            ///< set through the bound operation
    bool setActive = true;  ///< whether the checkpoint set is in play
};

// Joins the course fixture with gtest's parameter interface, so each case gets a freshly built
// world.
class CheckpointsRespawnRefused : public CheckpointsCourse, public ::testing::WithParamInterface<NoRespawn> {};

TEST_P(CheckpointsRespawnRefused, LeavesTheTruckAlone) {
    const NoRespawn c = GetParam();
    spawnTruck();
    const ClassInfo& info = CheckPoint::staticClassInfo();
    const std::vector<Value> args{Value(std::int32_t{c.highest})};
    // Calls the operation by name through the class description, as bound data would. An empty
    // string means that the call succeeded.
    ASSERT_EQ(info.operation("setCheckPoint")->invoke(*set, args), "");
    // Even 4, past the three checkpoints, is stored as given, so it is the respawn that must
    // refuse it.
    EXPECT_EQ(set->currentHighestCheckPoint, c.highest);
    set->object().setActive(c.setActive);
    const Vec3 at = truck().transform().position();
    respawn->click();
    EXPECT_FALSE(truckKinematic());
    EXPECT_LT(glm::length(truck().transform().position() - at), 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Checkpoints, CheckpointsRespawnRefused,
                         ::testing::Values(NoRespawn{"NoneReached", 0}, NoRespawn{"SetOutOfPlay", 2, false},
                                           NoRespawn{"NumberPastTheCourse", 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CheckpointsCourse, SetByBindingMayGoDownAndRespawnFollows) {
    spawnTruck();
    pass(3);
    // Writes the number outright: 3 becomes 1, whereas passing a lower checkpoint keeps the higher
    // number.
    set->setCheckPoint(1);
    respawn->click();
    EXPECT_LT(glm::length(truck().transform().position() - checkpoint(1).transform().position()), 0.01f);
}

// ---- the edge of the world -------------------------------------------------------------------

TEST_F(CheckpointsCourse, WhatFallsOffTheWorldIsPutBackAtTheLastCheckpointOrTheStart) {
    auto& bounds = rt.world().create("WorldBounds").addComponent<WorldBounds>();
    Object& walker = rt.world().create("Walker");
    walker.transform().setPosition(Vec3(20, 0.05f, 20));
    walker.addComponent<CharacterMover>();
    auto& walking = walker.addComponent<PlayerMovement>();
    spawnTruck();
    // Read after the settling frames, so both starts are resting positions. The 0.5 tolerances
    // further down leave room for a small drift.
    const Vec3 start = truck().transform().position();
    const Vec3 walkerStart = walker.transform().position();

    // A few metres under the ground is not yet off the world.
    const auto under = [](Vec3 p, float depth) { return Vec3(p.x, -depth, p.z); };
    // Half a unit short of the limit, so one frame of falling does not reach it.
    truck().transform().setPosition(under(start, bounds.fallDepth - 0.5f));
    rt.frame();
    EXPECT_LT(truck().transform().position().y, -1) << "left alone";

    // Deeper, before any checkpoint: back at the start, stopped.
    truck().body()->setVelocity(Vec3(0, -120, 0));
    truck().transform().setPosition(under(start, bounds.fallDepth + 1));
    rt.frame();
    EXPECT_LT(glm::length(truck().transform().position() - start), 0.5f);
    EXPECT_LT(glm::length(truck().body()->velocity()), 1.0f);
    EXPECT_EQ(truck().currentSpeedKmh, 0);

    // With a checkpoint reached: there, as the respawn button does.
    pass(2);
    truck().transform().setPosition(under(start, 50));
    rt.frame();
    EXPECT_LT(glm::length(truck().transform().position() - checkpoint(2).transform().position()), 0.01f);
    EXPECT_TRUE(truckKinematic()) << "frozen for the moment, as a respawn leaves it";

    // A walker goes back to where it started, its fall stopped; a walker the level has placed
    // elsewhere starts from there.
    const struct {
        const char* name;
        Vec3 placed;  // where the level puts it first (its start when that is zero)
    } walks[] = {{"where it first stood", Vec3(0)}, {"placed by the level", Vec3(60, 0.05f, 20)}};
    for (const auto& w : walks) {
        // A zero placement stands for the walker's original position, so this array can't describe
        // a placement at the origin itself.
        const Vec3 from = w.placed == Vec3(0) ? walkerStart : w.placed;
        if (w.placed != Vec3(0)) {
            walker.transform().setPosition(w.placed);
            // One frame at the new place is needed for the bounds to see the walker there before
            // it falls.
            rt.frame();
        }
        walker.transform().setPosition(under(from, 30));
        walking.verticalVelocity = -80;
        rt.frame();
        EXPECT_LT(glm::length(walker.transform().position() - from), 0.5f) << w.name;
        // Not compared with zero, since gravity may already have acted again within the same
        // frame.
        EXPECT_GT(walking.verticalVelocity, -5) << w.name;
    }
}

TEST_F(CheckpointsCourse, EveryWorldHasBoundsAndItsHudARespawnButton) {
    for (const char* world : {"scenes/cargo_world.json", "scenes/heavy_world.json", "scenes/oil_world.json"}) {
        World& w = rt.world();
        content.buildScene(world, w);
        bool bounds = false, respawnButton = false;
        // A std::function rather than a plain lambda, because the search calls itself by name to
        // go down through the children.
        std::function<void(Object&)> look = [&](Object& o) {
            bounds = bounds || o.getComponent<WorldBounds>();
            respawnButton = respawnButton || (o.name() == "RespawnButton" && o.getComponent<Button>());
            for (std::size_t i = 0; i < o.transform().childCount(); ++i) look(o.transform().child(i).object());
        };
        for (Object* root : w.roots(Realm::Staging)) look(*root);
        EXPECT_TRUE(bounds) << world;
        EXPECT_TRUE(respawnButton) << world;
        // Clears the staged objects so that the next scene's search can't find the previous one's
        // bounds or button.
        w.discardStaged();
    }
}

}  // namespace
}  // namespace haulage::game
