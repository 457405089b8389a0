// Trucks on raycast wheels: driving by the player's input, the engine and gearbox, the scene's
// catalogue and player vehicle, trailers coupling and uncoupling, the driving camera.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "platform/core/class_info.h"
#include "platform/input/input.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/content.h"
#include "platform/vehicle/trailer_link.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "test_paths.h"

namespace haulage {
namespace {

// Put on a trigger's object to count the enter and leave callbacks that object receives, whoever
// caused them. The counts are kept apart so a test can tell a repeated entry from an entry that
// was never closed by a leave.
class EntryCounter : public Behaviour {
    HAULAGE_CLASS(EntryCounter)
public:
    static void describe(Describe<EntryCounter>&) {}
    int entries = 0, leaves = 0;
    void onTriggerEnter(Object&) override { ++entries; }
    void onTriggerLeave(Object&) override { ++leaves; }
};

std::filesystem::path assetsDir() { return haulage::testing::gameAssets(); }

Runtime::Options quiet() {
    Runtime::Options o;
    o.logToStderr = false;
    o.simulatedFrameTime = Time::kFixedStep;  // one physics step per frame
    return o;
}

// Heading in degrees about the vertical axis: 0 along +z and positive towards +x, so a forward of
// (1, 0, 0) gives 90. The result wraps at 180, so two headings may be subtracted directly only
// while neither has passed that seam.
float yawOf(const Object& o) {
    const Vec3 f = o.transform().forward();
    return std::atan2(f.x, f.z) * 57.29578f;
}

/// Flat ground, the ten trucks and the trailer in the catalogue, and a scene manager.
struct Road {
    // Declared before content and manager because members are built in this order: the constructor
    // body loads prefabs into this runtime's world, and the runtime is destroyed after the
    // content.
    Runtime rt{quiet()};
    Content content{assetsDir()};
    VehicleSceneManager* manager = nullptr;

    Road() {
        Object& ground = rt.world().create("Ground");
        // The box is 1 m thick and centred at -0.5, which puts its upper face at y = 0, the level
        // from which the spawn heights below are measured.
        ground.transform().setPosition(Vec3(0, -0.5f, 0));
        ground.addComponent<BoxCollider>().size = Vec3(2000, 1, 2000);
        Object& m = rt.world().create("Vehicles");
        manager = &m.addComponent<VehicleSceneManager>();
        // Catalogue position equals truck number, so spawn(3) gives truck3.json. Valid indices run
        // from 0 to 9, and the scene tests rely on 10 being the first one refused.
        for (int i = 0; i < 10; ++i)
            manager->vehicles.emplace_back(&content.prefab("prefabs/trucks/truck" + std::to_string(i) + ".json", rt.world()));
    }
    // The default height of 1.3 lets the truck drop onto its springs, so tests that measure motion
    // run about a second first. Yaw is in degrees; at 0 the truck faces +z.
    VehicleController& spawn(int index = 0, Vec3 at = Vec3(0, 1.3f, 0), float yaw = 0) {
        VehicleController* v = manager->spawn(index, at, quatFromEuler(Vec3(0, yaw, 0)));
        EXPECT_NE(v, nullptr);
        return *v;
    }
    TrailerLink& trailer(Vec3 at) {
        Object& o = rt.world().instantiate(content.prefab("prefabs/trailer.json", rt.world()), at, kIdentityRotation);
        return *o.getComponent<TrailerLink>();
    }
    /// A trailer whose coupling stands `gap` metres straight behind the truck's hitch.
    TrailerLink& trailerBehind(VehicleController& truck, float gap) {
        const Vec3 hitch = truck.hitchWorldPosition();
        // Created at a temporary spot because the coupling offset can be read only from an
        // existing trailer. No frame runs before it is moved, so no physics step sees it there.
        TrailerLink& t = trailer(Vec3(0, 1.2f, 0));
        const Vec3 offset = t.couplingLocalPosition();
        // Works back from the wanted coupling position to the trailer's origin. With the hitch at
        // z = -3, a gap of 0.3 and a coupling 4 m ahead of the origin, the origin goes to -7.3 and
        // the coupling stands at -3.3. This needs a truck facing +z and an unrotated trailer.
        t.transform().setPosition(Vec3(hitch.x, 1.2f, hitch.z - gap - offset.z));
        return t;
    }
    // Keys stay down over the following frames until the same names are passed again with down =
    // false, so a test must release a key before it expects the opposite one to act alone.
    void hold(std::initializer_list<const char*> keys, bool down = true) {
        for (const char* k : keys) rt.input().setKey(k, down);
    }
    // Rounds to the nearest whole step, since a plain cast could lose a frame: with a step of 0.1,
    // 0.3 / 0.1 comes out just below 3 and would be cut to 2.
    void seconds(double s) { rt.frames(static_cast<int>(std::lround(s / Time::kFixedStep))); }
    /// Runs until `done` holds or `limit` seconds pass; returns the seconds it took.
    template <class F>
    double until(F done, double limit) {
        // The condition is tested before each frame, so one that already holds costs no time and
        // returns 0. Running out returns the limit itself, which is why callers check for a result
        // below it. The condition is called once per frame and may therefore collect values as it
        // goes.
        for (int i = 0; i < static_cast<int>(limit / Time::kFixedStep); ++i) {
            if (done()) return i * Time::kFixedStep;
            rt.frame();
        }
        return limit;
    }
};

// ---- driving ---------------------------------------------------------------------------------

TEST(VehicleDriving, AcceleratesShiftsBrakesToAStopAndReverses) {
    Road r;
    VehicleController& truck = r.spawn(0);
    r.seconds(1);  // settles on its springs
    EXPECT_EQ(truck.wheelsOnGround(), 4u);
    EXPECT_NEAR(truck.speedKmh(), 0, 0.5f);

    r.hold({"Up"});
    r.seconds(10);
    EXPECT_GT(truck.speedKmh(), 30);
    EXPECT_LT(truck.speedKmh(), 120);
    EXPECT_GT(truck.currentGear, 2);
    EXPECT_GT(truck.object().transform().position().z, 50);
    EXPECT_NEAR(truck.object().transform().position().x, 0, 0.5f);  // straight on

    r.hold({"Up"}, false);
    // One held key covers two phases: it brakes while the truck rolls forward and then, once the
    // truck has stopped, selects reverse. The time is taken at the first reading below 1 km/h,
    // before the second phase.
    r.hold({"S"});
    const double stopTime = r.until([&] { return truck.speedKmh() < 1; }, 15);
    EXPECT_LT(stopTime, 8);
    r.seconds(4);  // held on: it reverses
    EXPECT_EQ(truck.currentGear, -1);
    EXPECT_LT(truck.speedKmh(), -5);
    // Reverse speed is negative, so the limit is a lower bound, with 1 km/h of slack: a maximum of
    // 20 would allow down to -21.
    EXPECT_GE(truck.speedKmh(), -truck.maxReverseKmh - 1);
}

TEST(VehicleDriving, SteersTowardsTheKeyAndLessSharplyWhenFast) {
    Road r;
    VehicleController& truck = r.spawn(0);
    r.seconds(1);
    r.hold({"W", "D"});
    r.seconds(1);
    // Read early, while the truck is still slow, because the lock narrows with speed. It is the
    // yardstick for the fast case at the end.
    const float slowLock = truck.steerAngle();
    EXPECT_GT(slowLock, 20);
    r.seconds(1.5);
    EXPECT_GT(yawOf(truck.object()), 30);  // turned right
    EXPECT_GT(truck.object().transform().position().x, 1);

    r.hold({"D"}, false);
    r.hold({"A"});
    // The left turn is judged against this heading, not against zero, since the truck is already
    // pointing well to the right and need not swing back past straight ahead.
    const float before = yawOf(truck.object());
    r.seconds(2);
    EXPECT_LT(yawOf(truck.object()), before - 10);
    EXPECT_NEAR(truck.object().transform().up().y, 1, 0.1f);  // still on its wheels

    // Fast: the same key gives a narrower lock.
    r.hold({"A"}, false);
    // W has been held since the first turn and was never released, so the truck goes on gaining
    // speed here with the wheels free to straighten.
    r.until([&] { return truck.speedKmh() > 70; }, 30);
    r.hold({"D"});
    r.seconds(1);
    EXPECT_GT(truck.steerAngle(), 0);
    EXPECT_LT(truck.steerAngle(), slowLock / 2);
    EXPECT_NEAR(truck.object().transform().up().y, 1, 0.1f);
}

TEST(VehicleDriving, NoDriveWithTheEngineOffAndStartingTakesItsTime) {
    Road r;
    VehicleController& truck = r.spawn(0);
    // A spawned truck arrives with its engine running, so it has to be switched off first. The
    // throttle held afterwards must neither move the truck nor start the engine.
    truck.killEngine();
    r.seconds(0.5);
    r.hold({"Up"});
    r.seconds(3);
    EXPECT_NEAR(truck.speedKmh(), 0, 0.5f);
    EXPECT_NEAR(truck.object().transform().position().z, 0, 0.2f);

    truck.startEngine();
    // Checked halfway through the start, when the engine is starting but not yet running. The next
    // wait covers the other half plus two seconds of driving, with Up still held, so the truck
    // must pull away without a new key press.
    r.seconds(truck.engineStartTime / 2);
    EXPECT_FALSE(truck.engineRunning);
    EXPECT_TRUE(truck.engineStarting());
    r.seconds(truck.engineStartTime / 2 + 2);
    EXPECT_TRUE(truck.engineRunning);
    EXPECT_GT(truck.speedKmh(), 5);

    truck.killEngine();
    r.hold({"Up"}, false);
    truck.startEngineInstantly();
    EXPECT_TRUE(truck.engineRunning);
}

TEST(VehicleDriving, EveryCatalogueTruckDrivesAndTheyDiffer) {
    // Filled from truck 0 and truck 9 alone; the masses in between are not compared, so the
    // catalogue need not be sorted by weight.
    float lightest = 0, heaviest = 0;
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE("truck " + std::to_string(i));
        // A new world for each truck, so neither held keys nor the previous vehicle carry over.
        Road r;
        VehicleController& truck = r.spawn(i);
        r.seconds(1);
        // Trucks 0 to 4 have four wheels and trucks 5 to 9 have six. The next check then needs all
        // of them on the ground, whichever the count.
        EXPECT_EQ(truck.wheelCount(), i >= 5 ? 6u : 4u);
        EXPECT_EQ(truck.wheelsOnGround(), truck.wheelCount());
        r.hold({"Up"});
        r.seconds(8);
        EXPECT_GT(truck.speedKmh(), 30);
        EXPECT_LT(truck.speedKmh(), truck.maxSpeedKmh + 3);
        EXPECT_NEAR(truck.object().transform().up().y, 1, 0.05f);
        if (i == 0) lightest = truck.body()->mass;
        if (i == 9) heaviest = truck.body()->mass;
    }
    EXPECT_GT(heaviest, lightest);
}

TEST(VehicleDriving, SetSpeedZeroStopsTheTruckAtOnce) {
    Road r;
    VehicleController& truck = r.spawn(0);
    r.seconds(1);
    r.hold({"Up"});
    r.until([&] { return truck.speedKmh() > 40; }, 20);
    // Released before the stop, or the engine would drive the truck off again during the 0.2
    // seconds that follow.
    r.hold({"Up"}, false);
    truck.setSpeedKmh(0);
    // No frame has run since the call, so both the measured speed and the stored currentSpeedKmh
    // must have been updated by setSpeedKmh itself.
    EXPECT_EQ(truck.speedKmh(), 0);
    EXPECT_EQ(truck.currentSpeedKmh, 0);
    r.seconds(0.2);
    EXPECT_LT(std::abs(truck.speedKmh()), 1);
}

TEST(VehicleDriving, AKnockOfThePlayersTruckAsksForARumbleAndDrivingDoesNot) {
    Road r;
    Object& wall = r.rt.world().create("Wall");
    // With a thickness of 1 the near face stands at z = 59.5, far enough away for the truck to
    // pick up speed twice before it arrives.
    wall.transform().setPosition(Vec3(0, 2, 60));
    wall.addComponent<BoxCollider>().size = Vec3(20, 4, 1);
    VehicleController& truck = r.spawn(0);
    r.seconds(1);  // dropped onto its springs
    r.hold({"Up"});
    r.until([&] { return truck.speedKmh() > 30; }, 20);
    // Up remains held, so the truck drives on by itself after this stop and later reaches the wall
    // without further input.
    truck.setSpeedKmh(0);  // stopped by code, not by a knock
    r.seconds(0.5);
    EXPECT_EQ(r.rt.input().takeRumble().strength, 0) << "settling, driving off and a stop by code are no knocks";
    r.until([&] { return truck.speedKmh() > 30; }, 20);
    float strongest = 0;
    // The condition takes the rumble once per frame and ends the wait at the first strength above
    // zero. What is checked afterwards is therefore the first knock, not the hardest of several.
    r.until([&] { strongest = std::max(strongest, r.rt.input().takeRumble().strength); return strongest > 0; }, 10);
    EXPECT_GT(strongest, 0.25f) << "the truck hit the wall at speed";
    EXPECT_LT(truck.object().transform().position().z, 60);
}

TEST(VehicleDriving, StrongestInputWinsAndTheDeadzoneIsIgnored) {
    struct Case {
        const char* what;
        float axis;       // gamepad "Throttle"
        float mobileGas;  // on-screen pedal
        bool downKey;
        bool mobileOn;    // the run's setting
        float expected;
    };
    // The input furthest from zero is taken, and inputs are not added: the key's -1 against the
    // pedal's 0.6 gives -1, not -0.4. The half axis is rescaled past the deadzone; 0.55 becoming
    // 0.5 fits a deadzone of 0.1, as (0.55 - 0.1) / 0.9.
    const Case cases[] = {
        {"axis inside the deadzone", 0.05f, 0, false, true, 0},
        {"half axis", 0.55f, 0, false, true, 0.5f},
        {"on-screen pedal beats a small axis", 0.3f, 1, false, true, 1},
        {"key beats a weaker pedal", 0, 0.6f, true, true, -1},
        {"on-screen controls switched off", 0, 1, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Road r;
        Object& ui = r.rt.world().create("Pedals");
        auto& pedals = ui.addComponent<MobileDrivingControls>();
        VehicleController& truck = r.spawn(0);
        // This setting is static and outlives the Road, so each row sets it explicitly. The last
        // row leaves it off.
        VehicleSceneManager::mobileControlsEnabled = c.mobileOn;
        r.rt.input().setAxis("Throttle", c.axis);
        pedals.gas = c.mobileGas;
        if (c.downKey) r.hold({"Down"});
        r.seconds(0.1);
        EXPECT_NEAR(truck.throttleInput(), c.expected, 1e-4f);
    }
}

TEST(VehicleDriving, TheOnScreenWidgetsKeysAndWheelAxisDrive) {
    struct Case {
        const char* what;
        std::vector<const char*> keys;  // held by the on-screen hold buttons
        float wheel;                    // the on-screen wheel's axis
        bool mobileOn;
        float throttle, steer;
    };
    // Opposite buttons cancel: Brake alone gives -1, but with Gas held as well the throttle is 0.
    // Buttons and wheel are not summed, so SteerRight against a wheel at -0.4 gives 1, not 0.6.
    const Case cases[] = {
        {"gas pedal", {"Gas"}, 0, true, 1, 0},
        {"brake pedal over the gas", {"Gas", "Brake"}, 0, true, 0, 0},
        {"left arrow", {"Brake", "SteerLeft"}, 0, true, -1, -1},
        {"both arrows cancel", {"SteerLeft", "SteerRight"}, 0, true, 0, 0},
        {"the arrows beat a smaller wheel", {"SteerRight"}, -0.4f, true, 0, 1},
        {"wheel half right, past the deadzone", {}, 0.55f, true, 0, 0.5f},
        {"on-screen controls switched off", {"Gas", "SteerLeft"}, 0.5f, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Road r;
        r.rt.world().create("Pedals").addComponent<MobileDrivingControls>();
        VehicleController& truck = r.spawn(0);
        VehicleSceneManager::mobileControlsEnabled = c.mobileOn;
        // The on-screen buttons reach the truck as named keys, and the last row shows that these
        // names count for nothing while the setting is off.
        for (const char* k : c.keys) r.rt.input().setKey(k, true);
        r.rt.input().setAxis("SteeringWheel", c.wheel);
        r.seconds(0.1);
        EXPECT_NEAR(truck.throttleInput(), c.throttle, 1e-4f);
        EXPECT_NEAR(truck.steerInput(), c.steer, 1e-4f);
    }
    // Put back by hand because the static setting would otherwise leak into tests that run later
    // in the same process.
    VehicleSceneManager::mobileControlsEnabled = false;
}

TEST(VehicleDriving, DrivenThroughATriggerByKeysItEntersOnce) {
    Road r;
    Object& gate = r.rt.world().create("Gate");
    gate.transform().setPosition(Vec3(0, 2, 40));
    auto& box = gate.addComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(10, 4, 2);
    auto& counter = gate.addComponent<EntryCounter>();
    VehicleController& truck = r.spawn(0);
    r.seconds(1);
    r.hold({"Up"});
    // The gate spans z = 39 to 41, so at 70 the whole truck is well clear of it and both counts
    // are final.
    r.until([&] { return truck.object().transform().position().z > 70; }, 30);
    EXPECT_EQ(counter.entries, 1);
    EXPECT_EQ(counter.leaves, 1);
}

TEST(VehicleDriving, SameInputsGiveTheSamePoses) {
    // Each call builds its own world and replays the same keys for the same number of frames, with
    // a trailer near enough to couple, so the joint takes part as well.
    auto run = [] {
        Road r;
        VehicleController& truck = r.spawn(3);
        TrailerLink& t = r.trailerBehind(truck, 0.3f);
        r.hold({"Up", "Right"});
        r.seconds(6);
        r.hold({"Right"}, false);
        r.hold({"Space"});
        r.seconds(1);
        return std::pair(truck.object().transform().position(), t.object().transform().position());
    };
    const auto a = run(), b = run();
    // Compared exactly, without a tolerance: a difference in the last bit already means the two
    // simulations have diverged.
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
}

// ---- the scene manager -----------------------------------------------------------------------

TEST(VehicleScene, SpawningReplacesThePlayerVehicle) {
    Road r;
    EXPECT_EQ(VehicleSceneManager::current(r.rt.world()), r.manager);
    Object& ui = r.rt.world().create("DrivingUi");
    r.manager->drivingUi = Handle<Object>(ui);
    r.rt.frame();
    EXPECT_FALSE(ui.activeSelf());  // no vehicle yet

    VehicleController& first = r.spawn(1, Vec3(0, 1.3f, 0));
    // A handle rather than a reference, because it can still be tested after the object has gone.
    // It turns false once the frame after the replacement has run.
    Handle<Object> firstObject(first.object());
    EXPECT_EQ(r.manager->playerVehicle().get(), &first);
    EXPECT_TRUE(first.object().compareTag("Player"));
    EXPECT_TRUE(first.engineRunning);
    r.rt.frame();
    EXPECT_TRUE(ui.activeSelf());

    // Both trucks are given the same place before a frame has removed the first. If the old one
    // still took part in collisions, the new one would be thrown aside, which the velocity check
    // below would show.
    VehicleController& second = r.spawn(7, Vec3(0, 1.3f, 0), 90);  // same spot
    EXPECT_EQ(r.manager->playerVehicle().get(), &second);
    r.rt.frame();
    EXPECT_FALSE(firstObject);
    EXPECT_EQ(r.rt.world().findAllWithTag("Player").size(), 1u);
    EXPECT_NEAR(yawOf(second.object()), 90, 1);
    r.seconds(1);
    EXPECT_LT(glm::length(second.body()->velocity()), 0.5f);  // met nothing on arrival

    EXPECT_EQ(r.manager->spawn(10, Vec3(0), kIdentityRotation), nullptr);
    EXPECT_EQ(r.manager->playerVehicle().get(), &second);  // a bad index leaves it be

    r.manager->removePlayerVehicle();
    // The manager forgets the vehicle at once, while hiding the driving UI and clearing the tagged
    // object are checked after a frame.
    EXPECT_FALSE(r.manager->playerVehicle());
    r.rt.frame();
    EXPECT_FALSE(ui.activeSelf());
    EXPECT_TRUE(r.rt.world().findAllWithTag("Player").empty());
}

TEST(VehicleScene, ConsoleOperationsReachTheManagerAndTheTruck) {
    Road r;
    const ClassInfo& info = VehicleSceneManager::staticClassInfo();
    // Arguments are catalogue index, position and rotation. The rotation is given as three angles
    // here, unlike spawn(), which takes a quaternion.
    const Value args[] = {Value(std::int32_t{2}), Value(Vec3(0, 1.3f, 0)), Value(Vec3(0, 0, 0))};
    EXPECT_EQ(info.operation("spawnVehicle")->invoke(*r.manager, args), "");
    VehicleController* truck = r.manager->playerVehicle().get();
    ASSERT_NE(truck, nullptr);
    // Compares the first six characters, so anything appended to the instance's name does not
    // matter.
    EXPECT_EQ(truck->object().name().substr(0, 6), "Truck2");
    EXPECT_EQ(VehicleController::staticClassInfo().operation("killEngine")->invoke(*truck, {}), "");
    EXPECT_FALSE(truck->engineRunning);
}

// ---- trailers --------------------------------------------------------------------------------

TEST(VehicleTrailer, HitchesWithinTheDistanceOnlyWhileEnabled) {
    struct Case {
        const char* what;
        float gap;
        bool enabled;
        bool hitches;
    };
    // The gaps of 0.9 and 1.6 bracket the coupling distance without fixing its exact value, so it
    // can be tuned between them without changing this table.
    const Case cases[] = {
        {"close", 0.4f, true, true},
        {"just inside", 0.9f, true, true},
        {"beyond", 1.6f, true, false},
        {"close but disabled", 0.4f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Road r;
        VehicleController& truck = r.spawn(0);
        TrailerLink& t = r.trailerBehind(truck, c.gap);
        // Set before the first frame, since a trailer this close could otherwise couple before it
        // is disabled.
        t.setEnabled(c.enabled);
        r.seconds(2);
        EXPECT_EQ(t.hitched, c.hitches);
        // Trailer and truck each record the link, and both sides must agree.
        EXPECT_EQ(truck.trailer() != nullptr, c.hitches);
    }
}

TEST(VehicleTrailer, HitchedTrailerFollowsAndDetachLeavesItStanding) {
    Road r;
    VehicleController& truck = r.spawn(0);
    TrailerLink& t = r.trailerBehind(truck, 0.3f);
    r.seconds(1);
    ASSERT_TRUE(t.hitched);
    r.hold({"Up"});
    r.seconds(8);
    const Vec3 moved = t.object().transform().position();
    EXPECT_GT(moved.z, 30);
    // After eight seconds of pulling, the two points of the joint must still lie within 10 cm of
    // each other, so the trailer is towed by the hitch and not merely rolling along behind.
    EXPECT_LT(glm::length(truck.hitchWorldPosition() - t.couplingWorldPosition()), 0.1f);
    EXPECT_GT(truck.speedKmh(), 25);

    r.hold({"Up"}, false);
    r.hold({"Down"});
    r.until([&] { return truck.speedKmh() < 1; }, 20);
    // Down is released as soon as the truck is nearly still, because holding it longer would put
    // the truck into reverse against the trailer.
    r.hold({"Down"}, false);
    truck.detachTrailer();
    EXPECT_FALSE(t.hitched);
    EXPECT_EQ(truck.trailer(), nullptr);
    r.seconds(1);
    EXPECT_FALSE(t.hitched);  // still close, but it does not couple straight back
    const Vec3 parked = t.object().transform().position();
    r.hold({"Up"});
    r.seconds(4);
    // Measured from the place where it was parked, so a joint left behind by the detach would show
    // up as the trailer being dragged along.
    EXPECT_LT(glm::length(t.object().transform().position() - parked), 0.5f);
    EXPECT_GT(glm::length(truck.hitchWorldPosition() - t.couplingWorldPosition()), 10);
    EXPECT_FALSE(t.hitched);
}

TEST(VehicleTrailer, ReversingOntoTheCouplingHitches) {
    Road r;
    VehicleController& truck = r.spawn(0);
    TrailerLink& t = r.trailerBehind(truck, 2.0f);
    r.seconds(1);
    EXPECT_FALSE(t.hitched);
    r.rt.input().setAxis("Throttle", -0.2f);  // creeping back
    const double took = r.until([&] { return t.hitched; }, 10);
    // until() returns 10 when time runs out, so a smaller value proves that the trailer coupled on
    // the way back.
    EXPECT_LT(took, 10);
    r.rt.input().setAxis("Throttle", 0);
    r.seconds(1);
    EXPECT_TRUE(t.hitched);
}

TEST(VehicleTrailer, LockedJointHoldsTheAngleLimitedOneSways) {
    auto relativeYaw = [](AngularMotion motion) {
        Road r;
        VehicleController& truck = r.spawn(4);
        TrailerLink& t = r.trailerBehind(truck, 0.3f);
        // Chosen before any frame runs, so the setting is in place by the time the trailer
        // couples.
        t.turnMotion = motion;
        r.seconds(1);
        // A non-fatal check, because the ASSERT macros return without a value and cannot be used
        // in a lambda that returns a float.
        EXPECT_TRUE(t.hitched);
        r.hold({"Up", "Right"});
        float most = 0;
        for (int i = 0; i < 400; ++i) {
            r.rt.frame();
            float d = yawOf(truck.object()) - yawOf(t.object());
            // Brings the difference into -180 to 180. With the truck at 179 and the trailer at
            // -179 the raw difference is 358, although they are 2 degrees apart.
            d = std::remainder(d, 360.0f);
            most = std::max(most, std::abs(d));
        }
        EXPECT_LT(glm::length(truck.hitchWorldPosition() - t.couplingWorldPosition()), 0.15f);
        return most;
    };
    EXPECT_LT(relativeYaw(AngularMotion::Locked), 4);
    const float limited = relativeYaw(AngularMotion::Limited);
    EXPECT_GT(limited, 10);
    // The upper bound matters as much as the lower one: the limited joint has to swing, but it
    // must also stop the trailer from folding against the truck.
    EXPECT_LT(limited, 62);
}

// ---- camera ----------------------------------------------------------------------------------

TEST(VehicleCameraModes, FollowsThePlayerVehicleInEachMode) {
    Road r;
    Object& camObject = r.rt.world().create("Camera");
    auto& cam = camObject.addComponent<VehicleCamera>();
    cam.followSharpness = 0;  // straight to the view
    VehicleController& truck = r.spawn(0, Vec3(5, 1.3f, 5));
    r.seconds(1);
    const Transform& tt = truck.object().transform();
    const Transform& ct = camObject.transform();

    // The test never hands the camera a target, so it must have found the player vehicle by
    // itself.
    EXPECT_EQ(cam.followed(), &truck.object());
    EXPECT_NEAR(ct.position().y - tt.position().y, cam.height, 0.05f);
    // The truck faces +z, so a camera behind it has the smaller z and the difference equals the
    // follow distance.
    EXPECT_NEAR(tt.position().z - ct.position().z, cam.distance, 0.1f);
    EXPECT_GT(ct.forward().z, 0.5f);  // looking along the truck

    cam.nextMode();
    EXPECT_EQ(cam.mode, VehicleCameraMode::FirstPerson);
    r.rt.frame();
    // The seat is given in the truck's own space and has to be transformed to the world before it
    // can be compared with the camera.
    EXPECT_LT(glm::length(ct.position() - tt.transformPoint(truck.driverSeat)), 0.05f);

    cam.setMode(VehicleCameraMode::Top);
    r.rt.frame();
    EXPECT_NEAR(ct.position().y - tt.position().y, cam.topHeight, 0.05f);
    EXPECT_LT(ct.forward().y, -0.99f);

    cam.setMode(VehicleCameraMode::Fixed);
    r.rt.frame();
    EXPECT_EQ(ct.position(), cam.fixedPosition);
    for (int i = 0; i < 3; ++i) cam.nextMode();  // Cinematic, Top, back round
    EXPECT_EQ(cam.mode, VehicleCameraMode::ThirdPerson);
}

}  // namespace
}  // namespace haulage
