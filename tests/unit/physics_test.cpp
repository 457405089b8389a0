// The physics world: trigger reports, queries, bodies at rest, frozen rotation, joints, the
// character mover and determinism of fixed steps.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/colliders.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/runtime.h"

namespace haulage {
namespace {

/// Writes "Receiver:phase:Other" for every trigger report its object gets.
class TriggerLog : public Behaviour {
    HAULAGE_CLASS(TriggerLog)
public:
    static void describe(Describe<TriggerLog>&) {}

    // Has to be set before the first report, since note() writes through it unchecked;
    // PhysicsScene::listen does so. It is not described, yet the test of instantiated copies
    // relies on a copy carrying it along.
    std::vector<std::string>* out = nullptr;
    // Optional. Lets a test act in the middle of the reports, before the other side has had its
    // own.
    std::function<void(const std::string& phase, Object& other)> hook;

    void onTriggerEnter(Object& other) override { note("enter", other); }
    void onTriggerStay(Object& other) override { note("stay", other); }
    void onTriggerLeave(Object& other) override { note("leave", other); }

private:
    // Logs first and calls the hook second, so the line stands even if the hook deactivates or
    // destroys the other object.
    void note(const std::string& phase, Object& other) {
        out->push_back(object().name() + ":" + phase + ":" + other.name());
        if (hook) hook(phase, other);
    }
};

Runtime::Options quiet() {
    Runtime::Options o;
    o.logToStderr = false;
    // Ties frames to steps: frames(50) is 50 steps of 0.02 s, one second. The step counts and
    // distances in these tests depend on it.
    o.simulatedFrameTime = Time::kFixedStep;  // one physics step per frame
    return o;
}

/// A runtime with a trigger log shared by every listener.
struct PhysicsScene {
    Runtime rt{quiet()};
    std::vector<std::string> log;

    PhysicsWorld& physics() { return rt.physics(); }

    // The position is set in world space even when a parent is given, so a child is placed where
    // the test says and not relative to its parent. Without a RigidBody the box is static.
    Object& box(const char* name, Vec3 pos, Vec3 size, Transform* parent = nullptr) {
        Object& o = rt.world().create(name, parent);
        o.transform().setPosition(pos);
        o.addComponent<BoxCollider>().size = size;
        return o;
    }
    Object& trigger(const char* name, Vec3 pos, Vec3 size) {
        Object& o = box(name, pos, size);
        o.getComponent<BoxCollider>()->isTrigger = true;
        return o;
    }
    /// A dynamic box body that only moves where the test puts it.
    Object& floatingBody(const char* name, Vec3 pos, Vec3 size = Vec3(1)) {
        Object& o = box(name, pos, size);
        o.addComponent<RigidBody>().useGravity = false;
        return o;
    }
    // Returns the log component so that a test can add a hook to one listener only.
    TriggerLog& listen(Object& o) {
        auto& l = o.addComponent<TriggerLog>();
        l.out = &log;
        return l;
    }
    /// Runs one frame (one physics step) and returns what was reported in it.
    std::string step() {
        // Lines of earlier steps are dropped first. The rest are joined with spaces in the order
        // they were reported, so comparing the text also checks the order; a step without reports
        // gives an empty string.
        log.clear();
        rt.frame();
        std::string s;
        for (const auto& l : log) s += (s.empty() ? "" : " ") + l;
        return s;
    }
};

// The zone is told before the car, and the tests compare the whole text, so a change in that order
// fails them.
constexpr const char* kEnter = "Zone:enter:Car Car:enter:Zone";
constexpr const char* kStay = "Zone:stay:Car Car:stay:Zone";
constexpr const char* kLeave = "Zone:leave:Car Car:leave:Zone";

// ---- triggers --------------------------------------------------------------------------------

TEST(PhysicsTriggers, BodyPassingThroughReportsEnterStayLeaveOnceToBoth) {
    PhysicsScene s;
    Object& zone = s.trigger("Zone", Vec3(0), Vec3(2));
    Object& car = s.floatingBody("Car", Vec3(0, 0, -5));
    // A second collider on a child: still one report per trigger for the body.
    s.box("Wheel", Vec3(0, -0.5f, -5), Vec3(0.5f), &car.transform());
    s.listen(zone);
    s.listen(car);

    // The zone spans -1 to 1 along Z and the car reaches 0.5 either way, so they overlap while z
    // is between -1.5 and 1.5. The last row, at 6, shows that leave is not repeated.
    const std::pair<float, const char*> path[] = {
        {-5, ""}, {-0.5f, kEnter}, {0, kStay}, {0.5f, kStay}, {5, kLeave}, {6, ""},
    };
    for (auto [z, expected] : path) {
        car.transform().setPosition(Vec3(0, 0, z));  // game code moves it: seen at the next step
        EXPECT_EQ(s.step(), expected) << "car at z=" << z;
    }
}

TEST(PhysicsTriggers, BodyFallingThroughTriggerIsReported) {
    PhysicsScene s;
    s.listen(s.trigger("Zone", Vec3(0, 5, 0), Vec3(4, 1, 4)));
    Object& car = s.box("Car", Vec3(0, 7, 0), Vec3(1));
    car.addComponent<RigidBody>();
    std::vector<std::string> all;
    // The car starts with its centre at 7 and is clear of the zone once it is below 4: the zone's
    // underside at 4.5 less half the car. Two seconds of falling leave ample time for that.
    for (int i = 0; i < 100; ++i) {
        s.step();
        all.insert(all.end(), s.log.begin(), s.log.end());
    }
    // At least one enter, one stay and one leave. Only the zone listens, so the car's own reports
    // are not in the list.
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all.front(), "Zone:enter:Car");
    EXPECT_EQ(all.back(), "Zone:leave:Car");
    EXPECT_EQ(std::count(all.begin(), all.end(), "Zone:enter:Car"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "Zone:leave:Car"), 1);
}

// Switching a trigger off drops the overlap without a leave, so game code that pairs enter with
// leave has to tidy up by itself when it disables one.
TEST(PhysicsTriggers, DisabledTriggerReportsNothingAndEndsNoOverlap) {
    PhysicsScene s;
    Object& zone = s.trigger("Zone", Vec3(0), Vec3(2));
    auto& collider = *zone.getComponent<BoxCollider>();
    collider.enabled = false;
    s.listen(zone);
    s.listen(s.floatingBody("Car", Vec3(0)));

    EXPECT_EQ(s.step(), "");
    collider.enabled = true;
    EXPECT_EQ(s.step(), kEnter);
    EXPECT_EQ(s.step(), kStay);
    collider.enabled = false;
    EXPECT_EQ(s.step(), "");  // no leave
    EXPECT_EQ(s.step(), "");
    collider.enabled = true;
    EXPECT_EQ(s.step(), kEnter);  // overlapping again: a fresh enter
}

// Run once for each side, because the rule is the same for both: neither the object that went nor
// the one that stayed hears a leave, and coming back counts as a new enter.
TEST(PhysicsTriggers, DeactivatedObjectLeavesSilently) {
    for (const char* which : {"Car", "Zone"}) {
        SCOPED_TRACE(which);
        PhysicsScene s;
        Object& zone = s.trigger("Zone", Vec3(0), Vec3(2));
        Object& car = s.floatingBody("Car", Vec3(0));
        s.listen(zone);
        s.listen(car);
        Object& gone = std::string(which) == "Car" ? car : zone;

        EXPECT_EQ(s.step(), kEnter);
        gone.setActive(false);
        EXPECT_EQ(s.step(), "");
        gone.setActive(true);
        EXPECT_EQ(s.step(), kEnter);
    }
}

TEST(PhysicsTriggers, NeedsABodyOrMoverOnOneSide) {
    struct Case {
        const char* name;
        std::function<void(Object& car)> equip;
        const char* expected;
    };
    // Two static colliders report nothing even while they overlap. A kinematic body or a mover on
    // the car is enough, although neither is pushed by forces.
    const Case cases[] = {
        {"static collider", [](Object&) {}, ""},
        {"kinematic body", [](Object& car) { car.addComponent<RigidBody>().isKinematic = true; }, kEnter},
        {"character mover",
         [](Object& car) {
             // With the box off, the mover is the only thing left that can touch the zone, so the
             // report has to come from it.
             car.getComponent<BoxCollider>()->enabled = false;
             car.addComponent<CharacterMover>().center = Vec3(0);
         },
         kEnter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        s.listen(s.trigger("Zone", Vec3(0), Vec3(2)));
        Object& car = s.box("Car", Vec3(0, 0.5f, 0), Vec3(1));
        c.equip(car);
        s.listen(car);
        EXPECT_EQ(s.step(), c.expected);
    }
}

TEST(PhysicsTriggers, CallbackThatDeactivatesOrDestroysTheOtherIsSafe) {
    struct Case {
        const char* name;
        std::function<void(Object&)> act;
        const char* firstStep;
    };
    const Case cases[] = {
        // Deactivated at once: the car's behaviour is no longer live when its turn comes.
        {"deactivate", [](Object& o) { o.setActive(false); }, "Zone:enter:Car"},
        // Destruction waits for the end of the frame: the car still hears of it.
        {"destroy", [](Object& o) { o.destroy(); }, kEnter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsScene s;
        Object& zone = s.trigger("Zone", Vec3(0), Vec3(2));
        Object& car = s.floatingBody("Car", Vec3(0));
        // The hook sits on the zone, which is told first, so it has already acted when the car's
        // turn comes. That is what makes the two cases differ in their first step.
        s.listen(zone).hook = [&](const std::string& phase, Object& other) {
            if (phase == "enter") c.act(other);
        };
        s.listen(car);
        EXPECT_EQ(s.step(), c.firstStep);
        // By now the car is inactive or gone, and the zone hears no leave in either case.
        EXPECT_EQ(s.step(), "");
    }
}

TEST(PhysicsTriggers, LayersThatDoNotCollideDoNotReport) {
    PhysicsScene s;
    Object& zone = s.trigger("Zone", Vec3(0), Vec3(2));
    zone.setLayer(5);
    Object& car = s.floatingBody("Car", Vec3(0));
    car.setLayer(6);
    s.listen(zone);
    s.physics().setLayersCollide(5, 6, false);
    EXPECT_EQ(s.step(), "");
    s.physics().setLayersCollide(5, 6, true);
    // Allowing the pair again takes effect at the next step although nothing moved. The car has no
    // listener here, so only the zone's half of the enter appears.
    EXPECT_EQ(s.step(), "Zone:enter:Car");
}

TEST(PhysicsTriggers, InstantiatedCopiesKeepTheirSettings) {
    PhysicsScene s;
    Object& zone = s.rt.world().createTemplate("Zone");
    auto& zc = zone.addComponent<BoxCollider>();
    zc.isTrigger = true;
    zc.size = Vec3(2);
    // Set on the template before copying, so the copies write to the scene's log as well.
    s.listen(zone);
    Object& car = s.rt.world().createTemplate("Car");
    car.addComponent<BoxCollider>();
    car.addComponent<RigidBody>().useGravity = false;
    s.listen(car);

    s.rt.world().instantiate(zone, Vec3(0), Quat(1, 0, 0, 0)).setName("Zone");
    Object& copy = s.rt.world().instantiate(car, Vec3(0), Quat(1, 0, 0, 0));
    copy.setName("Car");
    // One enter for each side shows that isTrigger and the size came across, and that the
    // templates themselves take no part in the step.
    EXPECT_EQ(s.step(), kEnter);
    s.rt.frames(20);
    // Compared exactly: with no gravity and no contact to push it, nothing may move the copy at
    // all.
    EXPECT_EQ(copy.transform().position(), Vec3(0));  // no gravity, as on the template
}

// ---- queries ---------------------------------------------------------------------------------

TEST(PhysicsQueries, RaycastHonoursMasksTriggersAndChanges) {
    PhysicsScene s;
    Object& wall = s.box("Wall", Vec3(0, 0, 5), Vec3(4, 4, 1));
    wall.setLayer(3);
    Object& zone = s.trigger("Zone", Vec3(0, 0, 2), Vec3(4, 4, 1));
    zone.setLayer(3);
    PhysicsWorld& p = s.physics();
    const Vec3 origin(0), ahead(0, 0, 1);

    // Before any step: what was just made is already there.
    auto hit = p.raycast(origin, ahead, 100, layerBit(3));
    // The zone stands nearer on the same layer, yet the wall is hit, because triggers are skipped
    // unless asked for. The wall's near face is at 5 - 0.5 = 4.5, and the normal points back
    // towards the origin of the ray.
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    EXPECT_EQ(hit->object, &wall);
    EXPECT_EQ(hit->collider, wall.getComponent<BoxCollider>());

    EXPECT_FALSE(p.raycast(origin, ahead, 100, layerBit(4)));
    // The length limits the search: the face at 4.5 is out of reach of a ray of 4.
    EXPECT_FALSE(p.raycast(origin, ahead, 4, layerBit(3)));

    // The last argument lets triggers count, so the zone's face at 2 - 0.5 = 1.5 now comes first.
    auto withTriggers = p.raycast(origin, ahead, 100, kAllLayers, true);
    ASSERT_TRUE(withTriggers);
    EXPECT_EQ(withTriggers->object, &zone);
    EXPECT_NEAR(withTriggers->distance, 1.5f, 1e-3f);

    // Hits come nearest first, the zone at 1.5 before the wall at 4.5. Without the trigger
    // argument only the wall is left.
    auto all = p.raycastAll(origin, ahead, 100, kAllLayers, true);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].object, &zone);
    EXPECT_EQ(all[1].object, &wall);
    EXPECT_EQ(p.raycastAll(origin, ahead, 100).size(), 1u);

    // Fields and transforms changed by game code count from the next step.
    wall.setLayer(4);
    wall.transform().setPosition(Vec3(0, 0, 8));
    wall.getComponent<BoxCollider>()->size = Vec3(4, 4, 3);
    s.step();
    EXPECT_FALSE(p.raycast(origin, ahead, 100, layerBit(3)));
    hit = p.raycast(origin, ahead, 100, layerBit(4));
    ASSERT_TRUE(hit);
    // The wall's centre is at 8 and it is now 3 deep, so its near face is at 8 - 1.5 = 6.5.
    // Position, size and layer have all been taken up by the one step.
    EXPECT_NEAR(hit->distance, 6.5f, 1e-3f);
}

TEST(PhysicsQueries, RaycastNamesTheChildColliderOfABody) {
    PhysicsScene s;
    Object& truck = s.floatingBody("Truck", Vec3(0, 0, 0));
    Object& cab = s.rt.world().create("Cab", &truck.transform());
    cab.transform().setLocalPosition(Vec3(3, 0, 0));
    cab.addComponent<SphereCollider>().radius = 0.5f;
    cab.setLayer(7);
    s.step();
    // The truck's box ends at x = 0.5, so a ray at x = 3 can meet only the cab. The hit names the
    // child that owns the collider, not the parent that owns the body.
    auto hit = s.physics().raycast(Vec3(3, 0, -5), Vec3(0, 0, 1), 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &cab);
    EXPECT_EQ(hit->collider, cab.getComponent<SphereCollider>());
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    // Masks look at the child's own layer.
    EXPECT_FALSE(s.physics().raycast(Vec3(3, 0, -5), Vec3(0, 0, 1), 10, ~layerBit(7)));
}

TEST(PhysicsQueries, CheckAndOverlapSphere) {
    PhysicsScene s;
    Object& block = s.box("Block", Vec3(0), Vec3(1));
    block.setLayer(2);
    s.trigger("Zone", Vec3(5, 0, 0), Vec3(2));
    PhysicsWorld& p = s.physics();
    struct Case {
        Vec3 center;
        float radius;
        LayerMask mask;
        bool triggers;
        bool expected;
    };
    // The block's face is at z = 0.5. A centre at 0.9 is 0.4 away and a radius of 0.5 reaches it;
    // a centre at 1.2 is 0.7 away and falls short.
    const Case cases[] = {
        {{0, 0, 0.9f}, 0.5f, kAllLayers, false, true},
        {{0, 0, 1.2f}, 0.5f, kAllLayers, false, false},  // 0.2 short of the face
        {{0, 0, 0.9f}, 0.5f, ~layerBit(2), false, false},
        {{5, 0, 0}, 0.1f, kAllLayers, false, false},      // inside the trigger only
        {{5, 0, 0}, 0.1f, kAllLayers, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(p.checkSphere(c.center, c.radius, c.mask, c.triggers), c.expected)
            << "at " << c.center.x << "," << c.center.z << " r " << c.radius;

    // The sphere covers x from -0.5 to 5.5 and so touches both. The block is listed first although
    // the zone's face is nearer (1.5 against 2), so the result must not be read as nearest first.
    const auto found = p.overlapSphere(Vec3(2.5f, 0, 0), 3, kAllLayers, true);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(&found[0]->object(), &block);
    EXPECT_EQ(found[1]->object().name(), "Zone");
}

// ---- bodies ----------------------------------------------------------------------------------

TEST(PhysicsBodies, FallingBodyComesToRestOnGroundUnlessLayersPassThrough) {
    for (bool collide : {true, false}) {
        SCOPED_TRACE(collide ? "colliding" : "layers apart");
        PhysicsScene s;
        Object& ground = s.box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
        ground.setLayer(1);
        Object& crate = s.box("Crate", Vec3(0.3f, 3, -0.2f), Vec3(1));
        crate.setLayer(2);
        auto& body = crate.addComponent<RigidBody>();
        s.physics().setLayersCollide(1, 2, collide);
        s.rt.frames(150);  // three seconds
        if (collide) {
            // The ground's top is at y = 0, so a crate 1 m high rests with its centre at 0.5.
            EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
            EXPECT_NEAR(crate.transform().position().x, 0.3f, 0.01f);
            EXPECT_LT(glm::length(body.velocity()), 0.05f);
            EXPECT_NEAR(body.position().y, crate.transform().position().y, 1e-5f);
            // Parting the layers while it rests there: it drops through.
            s.physics().setLayersCollide(1, 2, false);
            // One second is enough to fall several metres. A crate that had gone to sleep on the
            // ground would hang there, so parting the layers has to set it moving again.
            s.rt.frames(50);
            EXPECT_LT(crate.transform().position().y, -1.0f);
        } else {
            // Three seconds of free fall is some 44 m, so a limit of -10 can only be missed if
            // something held the crate.
            EXPECT_LT(crate.transform().position().y, -10.0f);
        }
    }
}

TEST(PhysicsBodies, ShapeIsTheCompoundOfChildCollidersAtTheirScale) {
    // A table on four spherical feet: it rests on the feet, so their offsets and the scale of
    // the whole body decide its height.
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        PhysicsScene s;
        s.box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
        Object& table = s.box("Table", Vec3(0, 4, 0), Vec3(2, 0.2f, 2));
        table.transform().setLocalScale(Vec3(scale));
        table.addComponent<RigidBody>();
        for (float x : {-0.8f, 0.8f})
            for (float z : {-0.8f, 0.8f}) {
                Object& foot = s.rt.world().create("Foot", &table.transform());
                foot.transform().setLocalPosition(Vec3(x, -1, z));
                foot.addComponent<SphereCollider>().radius = 0.25f;
            }
        s.rt.frames(150);
        // The feet's centres are 1 below the table and their radius is 0.25, so it stands at 1.25,
        // and at 2.5 when scaled by 2. Feet ignored by the shape would leave it lying on its top
        // at 0.1 times the scale.
        EXPECT_NEAR(table.transform().position().y, 1.25f * scale, 0.03f);
        // A foot that was missing or out of place would let the table tip.
        EXPECT_NEAR(table.transform().up().y, 1.0f, 1e-3f);
    }
}

TEST(PhysicsBodies, RestingBodySleepsAndWakesWhenItsSupportGoes) {
    PhysicsScene s;
    Object& ground = s.box("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    Object& crate = s.box("Crate", Vec3(0, 0.6f, 0), Vec3(1));
    auto& body = crate.addComponent<RigidBody>();
    // Five seconds: time to land, come to rest and then stay still long enough to be put to sleep.
    s.rt.frames(250);
    EXPECT_TRUE(body.isSleeping());
    // Sleeping bodies are not stepped, so losing the support has to wake the crate or it would
    // stay in the air.
    ground.setActive(false);
    s.rt.frames(25);
    EXPECT_FALSE(body.isSleeping());
    const float falling = crate.transform().position().y;
    EXPECT_LT(falling, 0.0f);

    // Put to sleep in mid-air it stays put until woken.
    body.sleep();
    EXPECT_TRUE(body.isSleeping());
    s.rt.frames(5);
    // Exact equality, since a sleeping body is not moved even by rounding.
    EXPECT_EQ(crate.transform().position().y, falling);
    body.wakeUp();
    s.step();
    EXPECT_LT(crate.transform().position().y, falling);
}

TEST(PhysicsBodies, TurnsAboutItsCentreOfMass) {
    PhysicsScene s;
    Object& o = s.floatingBody("Lever", Vec3(0));
    auto& body = *o.getComponent<RigidBody>();
    body.centerOfMass = Vec3(1, 0, 0);
    // Without drag the rate of pi radians a second holds for the whole second, which the half turn
    // relies on.
    body.angularDrag = 0;
    // The fields count from the next step, so the centre of mass is taken up before the body is
    // set spinning.
    s.step();
    body.setAngularVelocity(Vec3(0, 3.14159265f, 0));
    s.rt.frames(50);  // one second: half a turn about the point (1, 0, 0)
    // The object's origin starts 1 m to the left of the pivot and ends 1 m to its right, at x = 2.
    // Turning about its own origin would leave it at 0.
    EXPECT_NEAR(o.transform().position().x, 2.0f, 0.01f);
    EXPECT_NEAR(o.transform().position().z, 0.0f, 0.01f);
}

TEST(PhysicsBodies, FrozenAxesDoNotTurn) {
    PhysicsScene s;
    Object& o = s.floatingBody("Spinner", Vec3(0));
    auto& body = *o.getComponent<RigidBody>();
    body.freezeRotationX = true;
    body.freezeRotationZ = true;
    for (int i = 0; i < 20; ++i) {
        // The torque is the same on all three axes, so a turn about X or Z would show as clearly
        // as the one about Y.
        body.addTorque(Vec3(5, 5, 5));
        s.step();
    }
    // Compared with zero exactly: a frozen axis takes up no turn at all, not merely a small one.
    EXPECT_EQ(body.angularVelocity().x, 0.0f);
    EXPECT_EQ(body.angularVelocity().z, 0.0f);
    EXPECT_GT(body.angularVelocity().y, 0.5f);
    const Vec3 up = o.transform().up();
    EXPECT_NEAR(up.y, 1.0f, 1e-4f);  // turned about Y only

    // Freezing Y as well, mid-run: it stops turning at the next step.
    body.freezeRotationY = true;
    s.step();
    // Taken after the step, because the freeze counts only from there. From here on the rotation
    // must hold.
    const Quat held = o.transform().rotation();
    for (int i = 0; i < 10; ++i) {
        body.addTorque(Vec3(5, 5, 5));
        s.step();
    }
    // The spin that had built up about Y is gone too, not just the new torque.
    EXPECT_EQ(body.angularVelocity(), Vec3(0));
    EXPECT_NEAR(glm::dot(held, o.transform().rotation()), 1.0f, 1e-6f);
}

TEST(PhysicsBodies, KinematicBodyFollowsItsTransformAndPushes) {
    PhysicsScene s;
    s.box("Ground", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
    Object& pusher = s.box("Pusher", Vec3(0, 1, -3), Vec3(2, 2, 1));
    pusher.addComponent<RigidBody>().isKinematic = true;
    Object& crate = s.box("Crate", Vec3(0, 0.5f, 0), Vec3(1));
    crate.addComponent<RigidBody>();
    // Lets the crate settle on the ground before the pusher reaches it.
    s.rt.frames(10);
    for (int i = 0; i < 100; ++i) {
        // 100 moves of 0.05 m carry the pusher 5 m, from z = -3 to 2.
        pusher.transform().translate(Vec3(0, 0, 0.05f));
        s.step();
    }
    EXPECT_NEAR(pusher.transform().position().z, 2.0f, 1e-4f);  // never moved by the simulation
    // The pusher's front face ends at 2.5, so a crate lying against it has its centre near 3; the
    // bound of 2.4 leaves some room.
    EXPECT_GT(crate.transform().position().z, 2.4f);            // pushed ahead of it
}

// ---- joints ----------------------------------------------------------------------------------

/// Yaw of `b` relative to `a`, in degrees.
float relativeYaw(const Object& a, const Object& b) {
    // Brings b's forward into a's frame, where atan2(x, z) gives 0 when both face the same way and
    // a positive angle towards a's right. The result lies between -180 and 180, so a turn past
    // half a circle wraps round; the tests use its absolute value.
    const Vec3 f = glm::inverse(a.transform().rotation()) * b.transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

TEST(PhysicsJoints, TurnAboutYIsLockedLimitedOrFree) {
    struct Case {
        AngularMotion motion;
        float limit;
        float minReached, maxAllowed;
    };
    // The last two numbers bracket the largest yaw seen: a locked joint may give by 1 degree, a
    // limited one has to come near its 30 but pass it by 2 at most, and a free one has to get past
    // 90 with no real upper bound.
    const Case cases[] = {
        {AngularMotion::Locked, 0, 0, 1.0f},
        {AngularMotion::Limited, 30, 25, 32},
        {AngularMotion::Free, 0, 90, 1e9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.motion));
        PhysicsScene s;
        Object& truck = s.box("Truck", Vec3(0, 1, 0), Vec3(2, 1, 3));
        // A kinematic truck does not give way, so all the yaw measured is the trailer's.
        truck.addComponent<RigidBody>().isKinematic = true;
        Object& trailer = s.floatingBody("Trailer", Vec3(0, 1, -3.2f), Vec3(2, 1, 3));
        auto& joint = trailer.addComponent<Joint>();
        joint.connectedBody = truck.getComponent<RigidBody>();
        // Both anchors start at the same world point: -3.2 + 1.6 = -1.6 for the trailer and 0 -
        // 1.6 for the truck. The joint therefore begins without a gap to close.
        joint.anchor = Vec3(0, 0, 1.6f);
        joint.connectedAnchor = Vec3(0, 0, -1.6f);
        joint.angularYMotion = c.motion;
        joint.angularYLimit = c.limit;
        auto& body = *trailer.getComponent<RigidBody>();
        body.mass = 1000;

        float most = 0, worstGap = 0;
        for (int i = 0; i < 150; ++i) {
            body.addTorque(Vec3(0, 2000, 0));
            s.step();
            // The largest value is kept, not the last, so a brief swing past the limit is caught
            // even if the joint pulls it back.
            most = std::max(most, std::abs(relativeYaw(truck, trailer)));
            // The same hitch point worked out from each body. The distance between the two shows
            // how far the joint has been pulled apart.
            const Vec3 hitchA = trailer.transform().transformPoint(joint.anchor);
            const Vec3 hitchB = truck.transform().transformPoint(joint.connectedAnchor);
            worstGap = std::max(worstGap, glm::length(hitchA - hitchB));
        }
        EXPECT_GE(most, c.minReached);
        EXPECT_LE(most, c.maxAllowed);
        EXPECT_LT(worstGap, 0.05f);
    }
}

TEST(PhysicsJoints, TrailerFollowsATruckRoundABend) {
    PhysicsScene s;
    s.box("Ground", Vec3(0, -0.5f, 0), Vec3(400, 1, 400));
    Object& truck = s.box("Truck", Vec3(0, 1.5f, 0), Vec3(2.5f, 1.5f, 6));
    auto& truckBody = truck.addComponent<RigidBody>();
    truckBody.isKinematic = true;
    Object& trailer = s.box("Trailer", Vec3(0, 1.5f, -7.5f), Vec3(2.5f, 2, 8));
    auto& trailerBody = trailer.addComponent<RigidBody>();
    trailerBody.mass = 10000;
    // The wheels are spheres that belong to the trailer's shape, so they slide and do not roll.
    // They reach 1.5 below its centre, which puts them on the ground at the starting height of
    // 1.5.
    for (float z : {-3.0f, 3.0f})
        for (float x : {-1.0f, 1.0f}) {
            Object& w = s.rt.world().create("Wheel", &trailer.transform());
            w.transform().setLocalPosition(Vec3(x, -1.0f, z));
            w.addComponent<SphereCollider>().radius = 0.5f;
        }
    auto& joint = trailer.addComponent<Joint>();
    joint.connectedBody = truckBody;
    joint.anchor = Vec3(0, 0, 4.5f);
    joint.connectedAnchor = Vec3(0, 0, -3.0f);
    joint.angularYMotion = AngularMotion::Limited;
    joint.angularYLimit = 80;
    s.rt.frames(20);

    // The truck drives on at 10 m/s, turning 20 degrees per second.
    float yaw = 0, worstGap = 0;
    Vec3 pos = truck.transform().position();
    for (int i = 0; i < 250; ++i) {
        // 0.4 degrees and 0.2 m a step; over 250 steps that is 100 degrees of turn along 50 m of
        // road.
        yaw += 20 * 0.02f;
        const Quat q = quatFromEuler(Vec3(0, yaw, 0));
        pos += q * Vec3(0, 0, 10 * 0.02f);
        truckBody.movePosition(pos);
        truckBody.moveRotation(q);
        s.step();
        const Vec3 a = trailer.transform().transformPoint(joint.anchor);
        const Vec3 b = truck.transform().transformPoint(joint.connectedAnchor);
        worstGap = std::max(worstGap, glm::length(a - b));
    }
    EXPECT_LT(worstGap, 0.1f);
    // A kinematic truck has to arrive exactly where it was told, whatever the trailer's weight
    // does at the hitch.
    EXPECT_NEAR(glm::length(truck.transform().position() - pos), 0, 1e-3f);
    EXPECT_LT(std::abs(relativeYaw(truck, trailer)), 80.0f);
    EXPECT_NEAR(trailer.transform().up().y, 1.0f, 0.05f);  // upright on its wheels
}

TEST(PhysicsJoints, DrivenTruckAndTrailerStayTogetherThroughAJackknife) {
    // Both bodies dynamic, on wheels; the truck is driven on and spun until the trailer hits
    // its turn limit again and again.
    PhysicsScene s;
    s.box("Ground", Vec3(0, -0.5f, 0), Vec3(300, 1, 300));
    // Adds a pair of spheres for each axle; drop is their height relative to the body's centre.
    // For the truck 1.5 - 1.0 - 0.5 = 0 and for the trailer 1.8 - 1.3 - 0.5 = 0, so both start
    // with their wheels just on the ground.
    auto wheels = [&](Object& body, std::initializer_list<float> axles, float drop) {
        for (float z : axles)
            for (float x : {-1.1f, 1.1f}) {
                Object& w = s.rt.world().create("Wheel", &body.transform());
                w.transform().setLocalPosition(Vec3(x, drop, z));
                w.addComponent<SphereCollider>().radius = 0.5f;
            }
    };
    Object& truck = s.box("Truck", Vec3(0, 1.5f, 0), Vec3(2.5f, 1.2f, 6));
    auto& truckBody = truck.addComponent<RigidBody>();
    truckBody.mass = 8000;
    wheels(truck, {2.2f, -1.0f, -2.2f}, -1.0f);
    Object& trailer = s.box("Trailer", Vec3(0, 1.8f, -8), Vec3(2.5f, 2, 8));
    auto& trailerBody = trailer.addComponent<RigidBody>();
    trailerBody.mass = 10000;
    // Both axles are behind the trailer's centre, so part of its weight rests on the hitch.
    wheels(trailer, {-2.5f, -3.5f}, -1.3f);
    auto& hitch = trailer.addComponent<Joint>();
    hitch.connectedBody = truckBody;
    // The anchors meet at height 1.8 - 0.3 = 1.5 and z = -8 + 4.5 = -3.5, the same point as the
    // truck's.
    hitch.anchor = Vec3(0, -0.3f, 4.5f);
    hitch.connectedAnchor = Vec3(0, 0, -3.5f);
    hitch.angularYMotion = AngularMotion::Limited;
    hitch.angularYLimit = 60;

    float worstGap = 0, fastest = 0, most = 0;
    for (int i = 0; i < 800; ++i) {
        const Vec3 forward = truck.transform().forward();
        const float speed = glm::dot(truckBody.velocity(), forward);
        // Holds the truck near 5 m/s. The force grows by 160000 for each m/s of error and is
        // capped at 80000, so it is at full strength from 0.5 m/s off, and it brakes when the
        // truck is too fast.
        truckBody.addForce(forward * std::clamp(8000 * 20 * (5 - speed), -80000.0f, 80000.0f));
        // The first four seconds run straight, the next ten twist the truck, and the last two show
        // whether the pair settles again.
        if (i > 200 && i < 700) truckBody.addTorque(Vec3(0, 60000, 0));
        s.step();
        const Vec3 a = trailer.transform().transformPoint(hitch.anchor);
        const Vec3 b = truck.transform().transformPoint(hitch.connectedAnchor);
        worstGap = std::max(worstGap, glm::length(a - b));
        // Two bodies that fight over a hard limit can gain speed from nowhere. The bound of 15 is
        // three times the speed the truck is driven at.
        fastest = std::max({fastest, glm::length(truckBody.velocity()), glm::length(trailerBody.velocity())});
        most = std::max(most, std::abs(relativeYaw(truck, trailer)));
    }
    EXPECT_LT(worstGap, 0.05f);
    EXPECT_LT(fastest, 15.0f);
    EXPECT_GT(most, 55.0f);  // it did jackknife, up to the limit
    EXPECT_LT(most, 62.0f);
}

// ---- character mover -------------------------------------------------------------------------

struct MoverScene : PhysicsScene {
    // Both references are bound in the constructor from the runtime in the base class, which
    // exists by then. walker has to stay declared before mover, because mover is made from it.
    Object& walker;
    CharacterMover& mover;
    MoverScene() : walker(rt.world().create("Walker")), mover(walker.addComponent<CharacterMover>()) {
        box("Floor", Vec3(0, -0.5f, 0), Vec3(40, 1, 40));
        walker.transform().setPosition(Vec3(0, 0.02f, 0));
    }
    /// Walks forward (+Z) in small moves with a little gravity, as game code would.
    void walk(int moves, float stride = 0.05f) {
        // No frame runs between the moves, so blocking, climbing and grounding have to be settled
        // inside move() itself. The downward part presses the walker on to whatever it stands on.
        for (int i = 0; i < moves; ++i) mover.move(Vec3(0, -0.05f, stride));
    }
};

TEST(PhysicsMover, GroundedOnTheFloorNotInTheAir) {
    MoverScene s;
    s.mover.move(Vec3(0, -0.1f, 0));
    EXPECT_TRUE(s.mover.isGrounded());
    EXPECT_NEAR(s.walker.transform().position().y, 0, 0.02f);
    s.walker.transform().setPosition(Vec3(0, 5, 0));  // moved by game code
    s.mover.move(Vec3(0, -0.1f, 0));
    EXPECT_FALSE(s.mover.isGrounded());
    // The move starts from where game code has just put the object, with no frame in between, and
    // with nothing below it the whole 0.1 is used: 5 - 0.1 = 4.9.
    EXPECT_NEAR(s.walker.transform().position().y, 4.9f, 1e-4f);
}

TEST(PhysicsMover, WallBlocksAndSlides) {
    MoverScene s;
    s.box("Wall", Vec3(0, 2, 3), Vec3(10, 4, 1));  // its face at z = 2.5
    s.rt.frame();
    for (int i = 0; i < 100; ++i) s.mover.move(Vec3(0.02f, -0.05f, 0.05f));  // into the wall at a slant
    const Vec3 p = s.walker.transform().position();
    // The walker is stopped a radius short of the wall's face. The next check makes sure it did
    // get there and was not halted early.
    EXPECT_LE(p.z, 2.5f - s.mover.radius + 1e-3f);
    EXPECT_GT(p.z, 2.5f - s.mover.radius - 0.05f);
    // Only the part of the move that goes into the wall is lost; 100 moves of 0.02 along it still
    // add up to 2.
    EXPECT_NEAR(p.x, 2.0f, 0.05f);  // slid along it
    EXPECT_TRUE(s.mover.isGrounded());
}

TEST(PhysicsMover, ClimbsStepsUpToStepOffset) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    for (const Case c : {Case{0.2f, true}, Case{0.5f, false}}) {
        SCOPED_TRACE(c.stepHeight);
        MoverScene s;
        // Set between the two heights, 0.2 and 0.5, so one step can be climbed and the other
        // cannot.
        s.mover.stepOffset = 0.3f;
        s.box("Step", Vec3(0, c.stepHeight / 2, 5), Vec3(10, c.stepHeight, 6));  // front face at z = 2
        s.walk(100);  // 5 m forward
        const Vec3 p = s.walker.transform().position();
        if (c.climbs) {
            // Of the 5 m walked, less than half a metre may be lost in getting up the step.
            EXPECT_GT(p.z, 4.5f);
            EXPECT_NEAR(p.y, c.stepHeight, 0.02f);
            EXPECT_TRUE(s.mover.isGrounded());
        } else {
            // The step that is too high acts as a wall: the walker stays on the floor, a radius
            // short of the face at z = 2.
            EXPECT_LT(p.z, 2.0f - s.mover.radius + 0.01f);
            EXPECT_NEAR(p.y, 0, 0.02f);
        }
    }
}

TEST(PhysicsMover, DoesNotWalkUpSlopesSteeperThanTheLimit) {
    for (float degrees : {30.0f, 60.0f}) {
        SCOPED_TRACE(degrees);
        MoverScene s;
        // A ramp rising towards +Z from the floor at z = 2.
        const float a = glm::radians(degrees);
        // Unit vectors up the slope and straight out of its surface.
        const Vec3 along(0, std::sin(a), std::cos(a)), normal(0, std::cos(a), -std::sin(a));
        // From the foot at z = 2, half the ramp's length up the slope and half its thickness into
        // it, which puts the lower edge of the upper surface on the floor.
        Object& ramp = s.box("Ramp", Vec3(0, 0, 2) + along * 4.0f - normal * 0.1f, Vec3(10, 0.2f, 8));
        // Positive pitch tips forward down, so a ramp that rises ahead needs a negative one.
        ramp.transform().setEulerAngles(Vec3(-degrees, 0, 0));
        s.walk(120);
        const float y = s.walker.transform().position().y;
        // The limit is read from the mover, so the expectation follows its setting; both branches
        // run only while it lies above 30 and no higher than 60. On the steep ramp the walker may
        // still gain about one step's height at the foot.
        if (degrees < s.mover.slopeLimit) EXPECT_GT(y, 1.0f);
        else EXPECT_LT(y, s.mover.stepOffset + 0.05f);
    }
}

// ---- determinism -----------------------------------------------------------------------------

/// A stack of crates and a jointed pair on the ground, the truck pushed along.
std::vector<Object*> buildDeterminismScene(PhysicsScene& s) {
    std::vector<Object*> moving;
    s.box("Ground", Vec3(0, -0.5f, 0), Vec3(100, 1, 100));
    for (int i = 0; i < 6; ++i) {
        // Each crate is shifted a little from the one below and starts 0.02 above it, so the stack
        // lands unevenly and its many contacts make small differences grow.
        Object& c = s.box("Crate", Vec3(0.05f * i, 0.5f + 1.02f * i, 0.03f * i), Vec3(1));
        c.addComponent<RigidBody>().mass = 5;
        moving.push_back(&c);
    }
    Object& truck = s.box("Truck", Vec3(10, 1, 0), Vec3(2, 1, 4));
    truck.addComponent<RigidBody>().mass = 8000;
    Object& trailer = s.box("Trailer", Vec3(10, 1, -4.5f), Vec3(2, 1, 4));
    trailer.addComponent<RigidBody>().mass = 6000;
    auto& j = trailer.addComponent<Joint>();
    j.connectedBody = truck.getComponent<RigidBody>();
    j.anchor = Vec3(0, 0, 2.25f);
    j.connectedAnchor = Vec3(0, 0, -2.25f);
    // The six crates come first, so the truck is index 6, which the tests push. The order also
    // goes into the hash, so changing it would change the pinned value.
    moving.push_back(&truck);
    moving.push_back(&trailer);
    return moving;
}

std::uint64_t poseHash(const std::vector<Object*>& objects) {
    std::uint64_t h = 1469598103934665603ull;
    // Works on the raw bits of each float, so a difference in the last place gives another hash
    // where a tolerance would let it pass. Because of the multiplication the order of the values
    // counts as well.
    auto mix = [&](float f) { h = (h ^ std::bit_cast<std::uint32_t>(f)) * 1099511628211ull; };
    for (const Object* o : objects) {
        const Vec3 p = o->transform().position();
        const Quat q = o->transform().rotation();
        for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) mix(f);
    }
    return h;
}

TEST(PhysicsDeterminism, IdenticalRuntimesGiveBitIdenticalPoses) {
    PhysicsScene a, b;
    const auto movingA = buildDeterminismScene(a);
    const auto movingB = buildDeterminismScene(b);
    // Two worlds in which nothing moved would also agree, so the last check compares with this
    // starting value.
    const std::uint64_t start = poseHash(movingA);
    for (int i = 0; i < 200; ++i) {
        // Stepped in turn, so neither can lean on state the other left behind.
        for (PhysicsScene* s : {&a, &b}) {
            // Each scene pushes its own truck; both lists are built in the same order.
            auto* truck = s == &a ? movingA[6] : movingB[6];
            truck->getComponent<RigidBody>()->addForce(Vec3(20000, 0, 30000));
            s->rt.frame();
        }
        // Stops at the first step that differs and names it, counted from 1, as later differences
        // would only follow from that one.
        ASSERT_EQ(poseHash(movingA), poseHash(movingB)) << "after step " << i + 1;
    }
    EXPECT_NE(poseHash(movingA), start);
}

// The poses after the fixed drive above, pinned: a change of compiler flags, of Bullet's
// version or of our stepping that changes the simulation fails here, even though two runtimes
// of the same build still agree. When the change is meant (a new Bullet, a tuned solver), run
// this test, check that the driving scenarios still pass, and paste the hash it prints below.
constexpr std::uint64_t kPinnedDriveHash = 0xca5a0dc924a1f481ull;

TEST(PhysicsDeterminism, PosesAfterAFixedDriveMatchThePinnedHash) {
    PhysicsScene s;
    const auto moving = buildDeterminismScene(s);
    for (int i = 0; i < 200; ++i) {
        // The scene, the 200 steps and this force all go into the pinned hash; changing one of
        // them means pinning it anew.
        moving[6]->getComponent<RigidBody>()->addForce(Vec3(20000, 0, 30000));
        s.rt.frame();
    }
    const std::uint64_t hash = poseHash(moving);
    EXPECT_EQ(hash, kPinnedDriveHash) << "the simulation changed; if that is intended, set kPinnedDriveHash to 0x"
                                      << std::hex << hash << "ull (see the comment above it)";
}

}  // namespace
}  // namespace haulage
