// The truck aids: the headlight switch, the roll and pitch limiter, the body and cab-interior
// switch by camera view, the speed read-out, the markers and effects that follow whichever truck
// the player drives, and the three-camera showcase.

#include "gameplay/truck_aids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include <fmt/format.h>

#include "game_fixture.h"
#include "platform/media/mesh_renderer.h"
#include "platform/physics/colliders.h"
#include "platform/scene/content.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "test_paths.h"

namespace haulage::game {
namespace {

// Compares axis by axis, so each component may be off by the tolerance on its own; the distance
// between the two points is not what is bounded.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// Flat ground and the game's trucks 0 and 1 in the catalogue, none spawned yet.
struct TruckAids : testing::GameWorld {
    // The catalogue entries are made from the addresses of prefabs this loads, so it is a member
    // and not a local of the constructor.
    Content content{haulage::testing::gameAssets()};
    // Borrowed from the component on the "Vehicles" object; null until the constructor body has
    // set it.
    VehicleSceneManager* vehicles = nullptr;

    TruckAids() {
        Object& ground = rt.world().create("Ground");
        // The box is 1 high and its centre lies half a unit down, so the top face is at y = 0 and
        // the heights given to spawn() are heights above ground.
        ground.transform().setPosition(Vec3(0, -0.5f, 0));
        ground.addComponent<BoxCollider>().size = Vec3(2000, 1, 2000);
        vehicles = &rt.world().create("Vehicles").addComponent<VehicleSceneManager>();
        // The order of these two entries makes the index that spawn() takes: 0 is truck0, 1 is
        // truck1.
        vehicles->vehicles.emplace_back(&content.prefab("prefabs/trucks/truck0.json", rt.world()));
        vehicles->vehicles.emplace_back(&content.prefab("prefabs/trucks/truck1.json", rt.world()));
    }

    // Spawns through the scene manager, as opposed to instantiating the prefab directly, so the
    // components that look for the player's truck can find it. Yaw is the middle Euler angle, the
    // turn about the vertical axis.
    VehicleController& spawn(int index, const Vec3& at, float yaw = 0) {
        VehicleController* truck = vehicles->spawn(index, at, quatFromEuler(Vec3(0, yaw, 0)));
        EXPECT_NE(truck, nullptr);
        return *truck;
    }

    // Counts from a log mark onwards, which keeps lines written during set-up, or before an
    // earlier step of the same test, out of the result.
    std::size_t logged(std::string_view text, std::size_t from) { return rt.log().count(text, from); }
};

// ---- headlights ------------------------------------------------------------------------------

TEST_F(TruckAids, WithNoTaggedLightsTheToggleOnlyWarnsAndTheSearchWarnsEveryFrame) {
    HeadlightTriggz& button = rt.world().create("HeadlightButton").addComponent<HeadlightTriggz>();
    Object& lamp = rt.world().create("Lamp");  // a light, but not tagged
    Light& light = lamp.addComponent<Light>();
    // Taken before the first frame, so the warning of that frame counts too.
    const std::size_t mark = rt.log().mark();
    rt.frames(5);
    // Five frames must give at least five warnings: an empty search is repeated in the next frame
    // and not given up.
    EXPECT_GE(logged("No object is tagged \"truckLights\".", mark), 5u);
    EXPECT_EQ(logged("Found", mark), 0u);

    button.ToggleLights();
    EXPECT_EQ(logged("Cannot toggle lights; no truck lights found yet.", mark), 1u);
    EXPECT_EQ(logged("Truck lights are now", mark), 0u);
    // The untagged light must come through the refused toggle unchanged.
    EXPECT_TRUE(light.enabled);
}

// One row of the toggle table. The message depends on the first entry alone, so a row whose first
// object has no light expects none, whatever the others do.
struct LightCase {
    const char* name;
    std::vector<int> before;  // per tagged object: 1 on, 0 off, -1 no light at all
    const char* message;      // nullptr: no state message
};

class TruckAidsHeadlights : public TruckAids, public ::testing::WithParamInterface<LightCase> {};

// Lights flip one by one and are not all set to one state: {0, 1, 1} becomes on, off, off, and the
// message says ON because the first one went on.
TEST_P(TruckAidsHeadlights, FlipEachLightAndReportTheFirstLightsNewState) {
    const LightCase c = GetParam();
    HeadlightTriggz& button = rt.world().create("HeadlightButton").addComponent<HeadlightTriggz>();
    std::vector<Light*> lights;
    for (std::size_t i = 0; i < c.before.size(); ++i) {
        Object& o = rt.world().create("Lamp" + std::to_string(i));
        o.setTag("truckLights");
        Light* light = nullptr;
        // An object without a light still gets the tag, and a null goes into the list so that
        // lights[i] keeps matching before[i].
        if (c.before[i] >= 0) {
            light = &o.addComponent<Light>();
            light->enabled = c.before[i] == 1;
        }
        lights.push_back(light);
    }
    std::size_t mark = rt.log().mark();
    rt.frame();
    // Tagged objects are listed whether or not they have a light, so {-1, 1, 0} must be found as
    // 3.
    ASSERT_EQ(button.truckLights.size(), c.before.size());
    EXPECT_TRUE(rt.log().contains(fmt::format("Found {} truck lights.", c.before.size()), mark));
    // The object that lacks a light has to be named in the log of the same frame.
    for (std::size_t i = 0; i < c.before.size(); ++i)
        if (!lights[i]) {
            EXPECT_TRUE(rt.log().contains("Lamp" + std::to_string(i), mark));
        }

    // A fresh mark, so that the count of state messages below covers the press and what follows
    // it.
    mark = rt.log().mark();
    button.ToggleLights();
    rt.frames(2);  // rebuilding the list keeps the state: it lives on the lights
    for (std::size_t i = 0; i < c.before.size(); ++i)
        if (lights[i]) {
            // Comparing with "was off" expresses the flip: before 0 expects enabled, before 1
            // expects disabled.
            EXPECT_EQ(lights[i]->enabled, c.before[i] == 0) << i;
        }
    if (c.message)
        EXPECT_EQ(logged(c.message, mark), 1u);
    else
        EXPECT_EQ(logged("Truck lights are now", mark), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, TruckAidsHeadlights,
                         ::testing::Values(LightCase{"AllOff", {0, 0}, "Truck lights are now ON"},
                                           LightCase{"FirstOnSecondOff", {1, 0, 0}, "Truck lights are now OFF"},
                                           LightCase{"FirstOffOthersOn", {0, 1, 1}, "Truck lights are now ON"},
                                           LightCase{"FirstHasNoLight", {-1, 1, 0}, nullptr},
                                           LightCase{"OneInTheMiddleHasNoLight", {1, -1, 0},
                                                     "Truck lights are now OFF"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TruckAids, HeadlightsFollowTheTruckThePlayerDrivesNow) {
    HeadlightTriggz& button = rt.world().create("HeadlightButton").addComponent<HeadlightTriggz>();
    rt.frame();
    EXPECT_TRUE(button.truckLights.empty());  // the catalogue's templates are inactive

    spawn(0, Vec3(0, 1.3f, 0));
    rt.frame();
    // Both of the truck's lights are tagged in its prefab; the test adds none itself.
    ASSERT_EQ(button.truckLights.size(), 2u);
    button.ToggleLights();
    for (const auto& light : button.truckLights) EXPECT_TRUE(light->enabled);

    Object& second = spawn(1, Vec3(10, 1.3f, 0)).object();  // a truck spawned mid-level
    // The list must now hold two entries, not four: the first truck's lights have to leave it when
    // the second truck becomes the player's.
    rt.frames(2);
    ASSERT_EQ(button.truckLights.size(), 2u);
    for (const auto& light : button.truckLights) {
        // The lights sit directly under the truck's object, so one step up the hierarchy tells
        // whose they are.
        EXPECT_EQ(&light->object().transform().parent()->object(), &second);
        EXPECT_FALSE(light->enabled);  // its own lights, off as built
    }
}

// ---- stabiliser ------------------------------------------------------------------------------

TEST(TruckStabilizerAngles, NormaliseIntoPlusMinus180) {
    // Half a turn stays at +180, while one degree more wraps to the other side: 181 - 360 = -179.
    // The negative side mirrors it: -181 + 360 = 179.
    const struct {
        float in, out;
    } rows[] = {{0, 0}, {30, 30}, {180, 180}, {181, -179}, {330, -30}, {359, -1}, {-181, 179}, {-30, -30}};
    for (const auto& r : rows) EXPECT_FLOAT_EQ(TruckStabilizer::NormalizeAngle(r.in), r.out) << r.in;
}

// One starting attitude in degrees. The two target angles are read only in rows with turned set,
// because the test returns early for the others.
struct Tilt {
    const char* name;
    Vec3 euler;            // pitch, yaw, roll as set
    bool turned;           // whether a frame turns it
    float pitchTowards;    // where pitch and roll go over many frames
    float rollTowards;
};

// Uses the plain world without ground or catalogue: the limiter is tried on a bare object, where
// no suspension or gravity can turn it as well.
class TruckStabilizerTilt : public testing::GameWorld, public ::testing::WithParamInterface<Tilt> {};

TEST_P(TruckStabilizerTilt, TurnsBackOnlyPastTheLimitsAndKeepsTheHeading) {
    const Tilt c = GetParam();
    Object& truck = rt.world().create("Truck");
    truck.transform().setLocalEulerAngles(c.euler);
    auto& stabilizer = truck.addComponent<TruckStabilizer>();
    // The table and the step size below are worked out from these defaults, so a changed default
    // fails here first and not as a puzzling angle.
    EXPECT_EQ(stabilizer.maxRollAngle, 25);
    EXPECT_EQ(stabilizer.maxPitchAngle, 25);
    EXPECT_EQ(stabilizer.stabilizationSpeed, 2);
    const Quat before = truck.transform().localRotation();

    rt.frame();
    // The angle of the rotation that leads from one attitude to the other, in radians. It covers
    // all axes at once, so an unwanted change of heading would show up too.
    const float moved = glm::angle(before * glm::inverse(truck.transform().localRotation()));
    if (!c.turned) {
        // Standing exactly on a limit counts as within it: the row with pitch 25 and roll -25 must
        // not move.
        EXPECT_NEAR(moved, 0, 1e-6);
        return;
    }
    // One frame closes 2 x 1/60 of the gap.
    const float gap = glm::radians(std::max(std::abs(std::abs(TruckStabilizer::NormalizeAngle(c.euler.z)) - 25),
                                            std::abs(std::abs(TruckStabilizer::NormalizeAngle(c.euler.x)) - 25)));
    EXPECT_GT(moved, 0);
    EXPECT_LE(moved, gap * 2.0f / 60.0f * 1.5f);

    // With 1/30 of the gap closed per frame, (1 - 1/30)^600 of it is left, far less than the
    // tolerance. The truck therefore rests at the limit, 25 for a roll of 30, and is not brought
    // level.
    rt.frames(600);
    const Vec3 e = truck.transform().localEulerAngles();
    // Euler angles may be read back in another range, such as 335 for -25, so both are normalised
    // before they are compared.
    EXPECT_NEAR(TruckStabilizer::NormalizeAngle(e.x), c.pitchTowards, 0.05f);
    EXPECT_NEAR(TruckStabilizer::NormalizeAngle(e.z), c.rollTowards, 0.05f);
    // The heading is compared as read, which works because the table's headings lie between 10 and
    // 90, far from the wrap.
    EXPECT_NEAR(e.y, c.euler.y, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Cases, TruckStabilizerTilt,
                         ::testing::Values(Tilt{"Roll30", {0, 40, 30}, true, 0, 25},
                                           Tilt{"Roll20Pitch10", {10, 40, 20}, false, 10, 20},
                                           Tilt{"RollMinus30ReadAs330", {0, 40, 330}, true, 0, -25},
                                           Tilt{"PitchMinus40", {-40, 90, 0}, true, -25, 0},
                                           Tilt{"ExactlyAtTheLimits", {25, 10, -25}, false, 25, -25}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- body and interior -----------------------------------------------------------------------

TEST_F(TruckAids, InteriorShowsTheCabInFirstPersonTheBodyInThirdAndOtherViewsKeepTheLastOne) {
    VehicleCamera& camera = rt.world().create("DrivingCamera").addComponent<VehicleCamera>();
    Interior& interior = *spawn(0, Vec3(0, 1.3f, 0)).object().getComponent<Interior>();
    ASSERT_EQ(interior.truckBodyMesh.size(), 1u);
    ASSERT_EQ(interior.truckInterior.size(), 1u);
    MeshRenderer& body = *interior.truckBodyMesh[0]->getComponent<MeshRenderer>();
    MeshRenderer& cab = *interior.truckInterior[0]->getComponent<MeshRenderer>();

    // The steps build on each other. Wheel comes once after ThirdPerson and once after FirstPerson
    // and must show something different each time, which proves that such a view keeps the last
    // choice and has none of its own.
    const struct {
        VehicleCameraMode mode;
        bool bodyShown;
    } steps[] = {{VehicleCameraMode::ThirdPerson, true}, {VehicleCameraMode::Wheel, true},
                 {VehicleCameraMode::FirstPerson, false}, {VehicleCameraMode::Wheel, false},
                 {VehicleCameraMode::Cinematic, false},  {VehicleCameraMode::Top, false},
                 {VehicleCameraMode::ThirdPerson, true}, {VehicleCameraMode::Cinematic, true},
                 {VehicleCameraMode::Fixed, true}};
    for (const auto& s : steps) {
        camera.setMode(s.mode);
        // The switch is picked up during a frame; setting the mode alone is not expected to change
        // the renderers.
        rt.frame();
        EXPECT_EQ(body.enabled, s.bodyShown) << static_cast<int>(s.mode);
        EXPECT_EQ(cab.enabled, !s.bodyShown) << static_cast<int>(s.mode);
        // Only the renderers are switched. Both objects stay active, so a child or another
        // component on them is not turned off along with the view.
        EXPECT_TRUE(interior.truckBodyMesh[0]->activeSelf());
        EXPECT_TRUE(interior.truckInterior[0]->activeSelf());
    }
}

TEST_F(TruckAids, InteriorStartsOnTheBodyWhateverTheRenderersWereBuiltWith) {
    Object& truck = rt.world().create("Truck");
    // Kept inactive while it is put together, because the lists below must be filled before the
    // component wakes up.
    truck.setActive(false);
    Object& bodyObject = rt.world().create("Body", &truck.transform());
    Object& cabObject = rt.world().create("Cab", &truck.transform());
    auto& body = bodyObject.addComponent<MeshRenderer>();
    auto& cab = cabObject.addComponent<MeshRenderer>();
    // Built the wrong way round on purpose: the expectation on the body can hold only if
    // activation turns its renderer on.
    body.enabled = false;
    auto& interior = truck.addComponent<Interior>();
    interior.truckBodyMesh = {bodyObject};
    interior.truckInterior = {cabObject};
    // Both expectations follow without a frame in between, so the choice has to be made during
    // activation itself.
    truck.setActive(true);
    EXPECT_TRUE(body.enabled);
    EXPECT_FALSE(cab.enabled);
    rt.frame();  // no driving camera: left as it is
    EXPECT_TRUE(body.enabled);
}

// ---- speed read-out ----------------------------------------------------------------------------

TEST_F(TruckAids, SpeedReadOutShowsTheWholeKilometresAnHourOfEitherDirection) {
    Object& label = rt.world().create("Speed");
    Text& text = label.addComponent<Text>();
    // A text that no reading could produce, so an early write would be noticed.
    text.text = "as built";
    label.addComponent<SpeedOmeter>();
    rt.frame();
    EXPECT_EQ(text.text, "as built");  // no player vehicle yet

    VehicleController& truck = spawn(0, Vec3(0, 1.3f, 0));
    rt.time().setTimeScale(0);  // no physics step refreshes the reading meanwhile
    // The row 42.5 tells rounding half up from cutting off and from rounding to the even number,
    // both of which give 42. The row -0.4 makes sure that no "-0" appears.
    const struct {
        float kmh;
        const char* shown;
    } rows[] = {{0, "Speed: 0 km/h"}, {42.4f, "Speed: 42 km/h"}, {42.5f, "Speed: 43 km/h"},
                {99.6f, "Speed: 100 km/h"}, {0.3f, "Speed: 0 km/h"},
                // reversing shows how fast, not a minus sign
                {-12.6f, "Speed: 13 km/h"}, {-0.4f, "Speed: 0 km/h"}, {-447, "Speed: 447 km/h"}};
    for (const auto& r : rows) {
        // Written straight into the controller, which stands in for driving at that speed; the
        // next frame has to show it.
        truck.currentSpeedKmh = r.kmh;
        rt.frame();
        EXPECT_EQ(text.text, r.shown) << r.kmh;
    }
}

// ---- followers -------------------------------------------------------------------------------

TEST_F(TruckAids, MarkerEffectsAndPinsFollowWhicheverTruckIsDrivenNow) {
    Object& marker = rt.world().create("MinimapMarker");
    // Away from the origin, so that staying put can be told from being moved to zero.
    marker.transform().setPosition(Vec3(-5, 0, -5));
    marker.addComponent<minimapPlayer>();
    Object& effects = rt.world().create("WeatherEffects");
    auto& follow = effects.addComponent<keepStraight>();
    Object& pinned = rt.world().create("MinimapCamera");
    // The pin is given the marker and not the truck, so it follows at second hand and shows the
    // truck's place only through the marker.
    pinned.addComponent<forcePosition>().pos = marker;

    rt.frame();  // no truck: the marker stays where it is
    expectNear(marker.transform().position(), Vec3(-5, 0, -5));
    expectNear(pinned.transform().position(), Vec3(-5, 0, -5));

    // The second round uses another truck, place and heading. A follower that had held on to the
    // first truck would pass round one and fail here.
    for (const auto& [index, at, yaw] : {std::tuple{0, Vec3(0, 1.3f, 0), 0.0f}, std::tuple{1, Vec3(40, 1.3f, 20), 90.0f}}) {
        VehicleController& truck = spawn(index, at, yaw);
        rt.frame();
        expectNear(marker.transform().position(), truck.transform().position());
        // The marker takes over the heading as well; the difference between the two rotations is
        // measured as one angle in radians.
        EXPECT_LT(glm::angle(marker.transform().rotation() * glm::inverse(truck.transform().rotation())), 1e-3f);
        expectNear(effects.transform().position(), truck.transform().position());
        // No test code sets this reference: the component fills it in, and has to replace it when
        // the second truck arrives.
        EXPECT_EQ(follow.rainRefPos.get(), &truck.object());
        rt.frame();  // the pin follows the marker, which moved in the frame before
        expectNear(pinned.transform().position(), marker.transform().position());
    }
}

TEST_F(TruckAids, IdleRigidbodyStopsItsBodyOnItsFirstFrame) {
    Object& crate = rt.world().create("Crate");
    // Inactive until the collider, the body and the component under test are all in place, so they
    // wake together.
    crate.setActive(false);
    crate.addComponent<BoxCollider>();
    auto& body = crate.addComponent<RigidBody>();
    // Without this, gravity would give the crate a new downward speed and hide whether the stop
    // worked.
    body.useGravity = false;
    crate.addComponent<IdleRigidbody>();
    crate.setActive(true);
    // Given after activation, so a stop made while waking up would come too early and leave the
    // crate moving.
    body.setVelocity(Vec3(5, 0, 3));
    body.setAngularVelocity(Vec3(0, 2, 0));
    rt.frame();
    expectNear(body.velocity(), Vec3(0));
    expectNear(body.angularVelocity(), Vec3(0));
    // At 5 units a second a single step of 1/60 s would carry the crate about 0.08 along x. The
    // tight tolerance therefore demands that the stop comes before the body is moved.
    expectNear(crate.transform().position(), Vec3(0), 1e-4f);
}

// ---- camera showcase ---------------------------------------------------------------------------

struct Showcase : TruckAids {
    // Stands for the level's interface, which the showcase hides while it runs and shows again at
    // the end.
    Object& canvas = rt.world().create("LevelUi");
    Object& rig = rt.world().create("CameraShowcase");
    cameraAngles* showcase = nullptr;
    std::vector<Object*> cameras;

    Showcase() {
        // Enabling the rig is what starts a run, so it stays off until a test turns it on.
        rig.setActive(false);
        showcase = &rig.addComponent<cameraAngles>();
        for (const char* name : {"Camera1", "Camera2", "Camera3"}) {
            Object& c = rt.world().create(name, &rig.transform());
            // An offset in the rig's own space: once the rig takes the truck's place and heading,
            // the cameras stand at the same spot relative to any truck.
            c.transform().setLocalPosition(Vec3(6, 2, 6));
            // All three start switched off, so shown() reads 0 before a run.
            c.setActive(false);
            cameras.push_back(&c);
        }
        showcase->canvas = canvas;
        showcase->camera = *cameras[0];
        showcase->camera2 = *cameras[1];
        showcase->camera3 = *cameras[2];
    }

    /// Which showcase camera is up: 1-3, 0 for none; -1 when more than one is.
    int shown() const {
        // Two active cameras give 1, then -1. A third leaves it at -1, since any value other than
        // 0 counts as "one found already".
        int which = 0;
        for (int i = 0; i < 3; ++i)
            if (cameras[static_cast<std::size_t>(i)]->activeSelf()) which = which ? -1 : i + 1;
        return which;
    }
};

TEST_F(Showcase, ShowsThreeCamerasForTwoSecondsEachAroundTheTruckThenHandsBackTheInterface) {
    // Turned by 90 degrees, so a camera offset added without the truck's rotation would land in
    // the wrong place.
    VehicleController& truck = spawn(1, Vec3(30, 1.3f, 10), 90);
    rt.frames(10);
    for (int run = 0; run < 2; ++run) {  // each enabling runs it again
        SCOPED_TRACE(run);
        const double start = rt.time().gameClock();
        // The checks up to the loop run without a frame in between: enabling the rig must at once
        // move it to the truck, hide the interface and raise the first camera.
        rig.setActive(true);
        expectNear(rig.transform().position(), truck.transform().position());
        expectNear(cameras[0]->transform().position(), truck.transform().position() + truck.transform().rotation() * Vec3(6, 2, 6));
        EXPECT_FALSE(canvas.activeSelf());
        EXPECT_EQ(shown(), 1);
        for (int camera = 2; camera <= 3; ++camera) {
            // A negative result means that the camera did not come up, and the assertion ends the
            // test because the times after it would be meaningless.
            ASSERT_GE(gameSecondsUntil([&] { return shown() == camera; }), 0);
            // Camera 2 is due at 2 x 1 = 2 s and camera 3 at 2 x 2 = 4 s. Both are measured from
            // the start of the run, and 0.02 s allows for little more than one frame of 1/60 s.
            EXPECT_NEAR(rt.time().gameClock() - start, 2.0 * (camera - 1), 0.02);
            EXPECT_FALSE(canvas.activeSelf());
        }
        // The rig switches itself off when the third camera's two seconds are over, at 6 s; the
        // test does not do it.
        gameSecondsUntil([&] { return !rig.activeSelf(); });
        EXPECT_NEAR(rt.time().gameClock() - start, 6.0, 0.02);
        // The last camera has to be down as well, or the second round would begin with two cameras
        // up.
        EXPECT_EQ(shown(), 0);
        EXPECT_TRUE(canvas.activeSelf());
    }
}

TEST_F(Showcase, WaitsInGameTimeSoAPauseHoldsItOnTheCurrentCamera) {
    spawn(0, Vec3(0, 1.3f, 0));
    rt.frame();
    rig.setActive(true);
    // Half a second of game time, a quarter of the first camera's turn.
    rt.frames(30);
    rt.time().setTimeScale(0);
    // These frames would be ten seconds at normal speed, longer than the whole six-second run, so
    // a wait in real time or in frames would be over by now.
    rt.frames(600);
    EXPECT_EQ(shown(), 1);
    EXPECT_FALSE(canvas.activeSelf());
    rt.time().setTimeScale(1);
    // Of the first camera's 2 s, 0.5 s had passed before the pause, so 1.5 s must remain: the wait
    // resumes and does not start afresh.
    EXPECT_NEAR(gameSecondsUntil([&] { return shown() == 2; }), 1.5, 0.05);
}

}  // namespace
}  // namespace haulage::game
