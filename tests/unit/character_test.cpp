// The on-foot character: walking relative to the camera, the ground check and jump, aiming,
// cover, pick-up items, the crosshair, touch look, the control-style manager, and the item,
// weapon and animation helpers.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "character/animation_helper.h"
#include "character/common_functions.h"
#include "character/game_manager.h"
#include "character/player_controller.h"
#include "character/weapon.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/free_look_rig.h"
#include "platform/input/input.h"
#include "platform/input/on_screen_joystick.h"
#include "platform/media/animator.h"
#include "platform/media/camera.h"
#include "platform/media/media_system.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/rect_transform.h"
#include "recorder.h"

namespace haulage::game {
namespace {

using Veltmark::CommonFunctions;
using Veltmark::PlayerController;

constexpr int kPlayerLayer = 8;
constexpr int kPickUpLayer = 9;

AnimatorController characterController() {
    using T = AnimatorParameterType;
    AnimatorController c;
    c.name = "Character";
    for (const char* b : {"aim", "grounded", "moving", "crouch", "crouchLean", "crouchDirection", "IsLifting"})
        c.parameters.push_back({b, T::Bool, false, 0});
    for (const char* f : {"groundCheckDistance", "speed", "hor", "ver"}) c.parameters.push_back({f, T::Float, false, 0});
    c.parameters.push_back({"jump", T::Trigger, false, 0});
    AnimatorLayer base{"Base", "Idle", 1, {{"Idle", 1.0f, true, {}}}, {}};
    AnimatorLayer aim{"WeaponAim", "Empty", 0, {{"Empty", 1.0f, true, {}}, {"Reload", 0.8f, false, {}}}, {}};
    AnimatorLayer holder{"WeaponHolder", "Empty", 1, {{"Empty", 1.0f, true, {}}, {"Reload", 2.0f, true, {}}}, {}};
    c.layers = {base, aim, holder};
    return c;
}

/// A field of a behaviour by its described name (most of the controller's state is private).
template <class T>
T fieldOf(const Component& c, const char* name) {
    const FieldInfo* f = c.classInfo().field(name);
    EXPECT_NE(f, nullptr) << name;
    if (!f) return T{};
    const Value v = f->get(&c);
    if constexpr (std::is_same_v<T, Value>) return v;
    else return v.template as<T>();
}

/// A 40 x 40 floor, a camera behind the character looking along +Z, an aim rig, a crosshair with
/// a hidden and a shown variant, and the character on the floor with its feet probe and
/// shoulders. Frames are 1/30 s, so every frame holds at least one physics step.
struct OnFoot : ::testing::Test {
    Runtime rt{haulage::testing::quietRuntime()};
    Object& floor = rt.world().create("Floor");
    Object& camera = rt.world().create("Camera");
    Object& aimRigObject = rt.world().create("AimRig");
    FreeLookRig& aimRig = aimRigObject.addComponent<FreeLookRig>();
    Object& crossHairRoot = rt.world().create("CrossHair");
    RectTransform& hiddenVariant = addVariant("Dot", false);
    RectTransform& shownVariant = addVariant("Cross", true);
    Object& managerObject = rt.world().create("Manager");
    Object& player = rt.world().create("Player");
    Object& feet = rt.world().create("Feet", &player.transform());
    Object& leftShoulder = rt.world().create("LeftShoulder", &player.transform());
    Object& rightShoulder = rt.world().create("RightShoulder", &player.transform());
    Animator* animator = nullptr;
    RigidBody* body = nullptr;
    GameManager* manager = nullptr;
    PlayerController* pc = nullptr;

    OnFoot() {
        rt.setSimulatedFrameTime(1.0 / 30);
        EXPECT_EQ(rt.media().addController(characterController()), "");
        floor.transform().setPosition(Vec3(0, -0.5f, 0));
        floor.addComponent<BoxCollider>().size = Vec3(40, 1, 40);
        camera.setTag("MainCamera");
        camera.addComponent<Camera>();
        camera.transform().setPosition(Vec3(0, 2, -6));
        aimRig.priority = 5;

        manager = &managerObject.addComponent<GameManager>();

        player.setLayer(kPlayerLayer);
        leftShoulder.transform().setLocalPosition(Vec3(-0.3f, 1.4f, 0));
        rightShoulder.transform().setLocalPosition(Vec3(0.3f, 1.4f, 0));
        animator = &player.addComponent<Animator>();
        animator->controller = "Character";
        body = &player.addComponent<RigidBody>();
        body->freezeRotationX = body->freezeRotationY = body->freezeRotationZ = true;
        auto& capsule = player.addComponent<CapsuleCollider>();
        capsule.radius = 0.3f;
        capsule.height = 1.8f;
        capsule.center = Vec3(0, 0.9f, 0);

        pc = &player.addComponent<PlayerController>();
        pc->data.MoveSpeed = 4;
        pc->data.AimMovement = 1;
        pc->data.GroundCheckDistance = 0.2f;
        pc->data.GroundCheckLayer = static_cast<std::int32_t>(layerBit(0));
        pc->data.JumpForce = 5;
        pc->crossHairSettings = {Handle<Object>(&crossHairRoot), 20, 20, 60};
        pc->leftShoulder = &leftShoulder;
        pc->rightShoulder = &rightShoulder;
        set("groundChecker", ValueList{Value(Ref{feet.trackId()})});
        set("aimCamera", Value(Ref{aimRig.trackId()}));
        rt.frame();  // settle on the floor
    }
    ~OnFoot() override {
        rt.world().unloadScene();
        FreeLookRig::axisProvider = nullptr;
    }

    RectTransform& addVariant(const char* name, bool active) {
        Object& o = rt.world().create(name, &crossHairRoot.transform());
        o.setActive(active);
        return o.addComponent<RectTransform>();
    }
    void set(const char* name, const Value& v) {
        const FieldInfo* f = pc->classInfo().field(name);
        ASSERT_NE(f, nullptr) << name;
        ASSERT_EQ(f->set(pc, v), "") << name;
    }
    template <class T>
    T field(const char* name) const {
        return fieldOf<T>(*pc, name);
    }
    void move(float h, float v) {
        rt.input().setAxis("Horizontal", h);
        rt.input().setAxis("Vertical", v);
    }
    void tap(const char* key) {
        rt.input().setKey(key, true);
        rt.frame();
        rt.input().setKey(key, false);
    }
    float dt() const { return static_cast<float>(rt.time().frameTime()); }
    Vec3 at() const { return player.transform().position(); }
};

// ---- walking --------------------------------------------------------------------------------

struct WalkCase {
    const char* name;
    float h, v;
    float cameraYaw;
    float speed;     ///< expected input strength
    Vec3 direction;  ///< expected world direction of one frame's move (not normalised)
};

class Walking : public OnFoot, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(Walking, MovesRelativeToTheCameraByTheInputStrength) {
    const WalkCase& c = GetParam();
    camera.transform().setEulerAngles(Vec3(20, c.cameraYaw, 0));  // the pitch never tilts the walk
    const Vec3 start = at();
    const float spreadBefore = pc->crossHairSettings.CrossHairSpread = 40;
    move(c.h, c.v);
    rt.frame();

    EXPECT_NEAR(field<float>("speed"), c.speed, 1e-5f);
    const Vec3 moved = at() - start;
    const Vec3 expected = c.direction * dt() * pc->data.MoveSpeed;
    EXPECT_NEAR(moved.x, expected.x, 1e-3f);
    EXPECT_NEAR(moved.z, expected.z, 1e-3f);
    if (glm::length(c.direction) > 0) {
        EXPECT_GT(pc->crossHairSettings.CrossHairSpread, spreadBefore);  // opens while moving
        EXPECT_GT(animator->getFloat("speed"), 0);
        // Turning a tenth of the way to the walking direction per frame.
        const Vec3 facing = player.transform().forward();
        const Vec3 towards = glm::normalize(c.direction);
        const float gap = std::acos(glm::dot(kForward, towards));
        EXPECT_NEAR(std::acos(std::min(glm::dot(kForward, facing), 1.0f)), gap * pc->data.DesiredRotationSpeed, 1e-3f);
        EXPECT_GT(glm::dot(facing, towards), glm::dot(kForward, towards));
    } else {
        EXPECT_LT(pc->crossHairSettings.CrossHairSpread, spreadBefore);  // closes standing
        EXPECT_EQ(player.transform().forward(), kForward);
    }
    // Outside cover nothing has slid, so the plain writes decide "moving" and "hor".
    EXPECT_FALSE(animator->getBool("moving"));
    EXPECT_EQ(animator->getFloat("hor"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Input, Walking,
    ::testing::Values(WalkCase{"BelowTheThresholdStandsStill", 0.3f, 0, 0, 0.09f, Vec3(0)},
                      WalkCase{"DiagonalIsCappedAtOne", 1, 1, 0, 1, Vec3(1, 0, 1)},
                      WalkCase{"ForwardFollowsTheCameraHeading", 0, 1, 90, 1, Vec3(1, 0, 0)},
                      WalkCase{"BackwardsAndLeft", -0.5f, -0.5f, 0, 0.5f, Vec3(-0.5f, 0, -0.5f)}),
    [](const auto& info) { return std::string(info.param.name); });

// A walk moves the transform, so without a check a long frame's step would carry the walker
// through a thin wall; its axis stops at the face of what stands still, and only that.
TEST_F(OnFoot, AWalkStopsShortOfAWallOrGateEvenInLongFrames) {
    struct Case {
        const char* name;
        bool body;      // the thing in the way rides a rigid body (a box, a truck)
        float tilt;     // degrees the thing's face leans back (a ramp one can walk up)
        bool stops;
    };
    const Case cases[] = {
        {"a static gate", false, 0, true},
        {"a loose box is pushed as before", true, 0, false},
        {"a gentle ramp is walked up", false, 70, false},
    };
    rt.setSimulatedFrameTime(1.0 / 4);  // a step of a metre a frame
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.transform().setPosition(Vec3(0, 0, 0));
        Object& wall = rt.world().create("Wall");
        wall.transform().setPosition(Vec3(0, 1, 3));
        wall.transform().setEulerAngles(Vec3(c.tilt, 0, 0));
        wall.addComponent<BoxCollider>().size = Vec3(6, 2, 0.4f);
        if (c.body) wall.addComponent<RigidBody>().isKinematic = true;
        move(0, 1);
        for (int i = 0; i < 8; ++i) rt.frame();
        move(0, 0);
        if (c.stops) {
            EXPECT_LT(at().z, 3 - 0.2f) << "the walker's axis short of the wall's face";
            EXPECT_GT(at().z, 2.2f) << "but up against it";
        } else {
            EXPECT_GT(at().z, 3.0f);
        }
        rt.world().destroy(wall);
        rt.frame();
    }
}

TEST_F(OnFoot, AimingWalksSlowerWithoutTurningAndDampsTheAimAxes) {
    pc->Aim(true);
    move(1, 0);
    const Vec3 start = at();
    rt.frame();
    EXPECT_NEAR((at() - start).x, dt() * pc->data.AimMovement, 1e-3f);
    // The aiming physics step keeps it facing the camera's heading.
    EXPECT_NEAR(glm::dot(player.transform().forward(), kForward), 1, 1e-4f);
    EXPECT_GT(animator->getFloat("ver"), -1e-6f);
    EXPECT_EQ(animator->getFloat("speed"), 0);

    // Camera turned: the next physics step turns the aiming character at once.
    camera.transform().setEulerAngles(Vec3(0, 90, 0));
    move(0, 0);
    rt.frame();
    EXPECT_NEAR(glm::dot(player.transform().forward(), kRight), 1, 1e-4f);
}

// ---- ground, jump and aim -------------------------------------------------------------------

TEST_F(OnFoot, JumpsOnlyFromTheGroundAndMeasuresTheDropWhileInTheAir) {
    rt.frames(5);
    ASSERT_TRUE(field<bool>("isGrounded"));
    EXPECT_TRUE(animator->getBool("grounded"));

    const float spread = pc->crossHairSettings.CrossHairSpread;
    tap("Space");
    EXPECT_NEAR(body->velocity().y, pc->data.JumpForce, 0.5f);
    EXPECT_GT(pc->crossHairSettings.CrossHairSpread, spread);
    rt.frames(6);
    ASSERT_FALSE(field<bool>("isGrounded"));
    EXPECT_FALSE(animator->getBool("grounded"));
    const float height = feet.transform().position().y;
    EXPECT_NEAR(animator->getFloat("groundCheckDistance"), height, 0.2f);

    // A second press in the air does nothing.
    const float vy = body->velocity().y;
    tap("Space");
    EXPECT_LT(body->velocity().y, vy);

    // Off the floor's edge there is nothing below for the air-time ray.
    player.transform().setPosition(Vec3(100, 5, 0));
    rt.frame();
    EXPECT_EQ(animator->getFloat("groundCheckDistance"), PlayerController::kGroundRayLength);
}

TEST_F(OnFoot, AimToggleRaisesTheAimCameraUnguardedAndIsHeldBackWhileSwitching) {
    tap("MouseRightClick");
    EXPECT_TRUE(field<bool>("isAimming"));
    EXPECT_TRUE(animator->getBool("aim"));
    EXPECT_EQ(animator->layerWeight("WeaponAim"), 1);
    EXPECT_EQ(aimRig.priority, 15);
    tap("MouseRightClick");
    EXPECT_FALSE(field<bool>("isAimming"));
    EXPECT_EQ(animator->layerWeight("WeaponAim"), 0);
    EXPECT_EQ(aimRig.priority, 5);

    // Scene bindings may enter twice; each adds the boost again.
    pc->Aim(true);
    pc->Aim(true);
    EXPECT_EQ(aimRig.priority, 25);
    pc->OnItemEquip();
    EXPECT_FALSE(field<bool>("isAimming"));
    EXPECT_EQ(aimRig.priority, 15);

    pc->OnSwitchStart();
    tap("MouseRightClick");
    EXPECT_FALSE(field<bool>("isAimming"));
    pc->OnSwitchEnd();
    // Touch controls read the on-screen button, not the mouse.
    manager->mobileControl = true;
    tap("MouseRightClick");
    EXPECT_FALSE(field<bool>("isAimming"));
    rt.input().tapKey("Aim");
    rt.frame();
    EXPECT_TRUE(field<bool>("isAimming"));
}

TEST_F(OnFoot, AReloadPlayingBlocksAimingAndPullsTheLeftHand) {
    ASSERT_TRUE(animator->play("Reload", animator->layerIndex("WeaponHolder")));
    rt.frame();
    EXPECT_TRUE(pc->IsReloading());
    tap("MouseRightClick");
    EXPECT_FALSE(field<bool>("isAimming"));
    EXPECT_EQ(animator->ikPositionWeight(IKGoal::LeftHand), 1);
}

TEST_F(OnFoot, AimingPointsTheSpineAndAddsItsRotation) {
    Object& spine = rt.world().create("Spine", &player.transform());
    spine.transform().setLocalPosition(Vec3(0, 1.2f, 0));
    Object& target = rt.world().create("Target");
    target.transform().setPosition(Vec3(10, 1.2f, 0));
    set("upperBodySettingsIK", ValueList{Value(Ref{target.trackId()}), Value(Ref{spine.trackId()}), Value(Vec3(0, -90, 0))});
    rt.frame();
    EXPECT_EQ(spine.transform().forward(), kForward);  // untouched while not aiming

    pc->Aim(true);
    rt.frame();
    EXPECT_EQ(field<Vec3>("spineRotation"), Vec3(0, -90, 0));
    // Aimed along +X, then turned -90 degrees about its own up: back to +Z.
    EXPECT_NEAR(glm::dot(spine.transform().forward(), kForward), 1, 1e-4f);
}

// ---- cover ----------------------------------------------------------------------------------

/// A 4 m wall across +Z at z = 2 (faces z 1.75 and 2.25), its cover volume in front of it, and
/// the character standing in the volume with its back to the wall's side.
struct InCover : OnFoot {
    Object& wall = rt.world().create("Wall");
    Object& volume = rt.world().create("CoverVolume", &wall.transform());

    InCover() {
        wall.transform().setPosition(Vec3(0, 1, 2));
        wall.addComponent<BoxCollider>().size = Vec3(4, 2, 0.5f);
        volume.setTag("Cover");
        volume.transform().setLocalPosition(Vec3(0, 0, -1));
        auto& trigger = volume.addComponent<BoxCollider>();
        trigger.isTrigger = true;
        trigger.size = Vec3(4, 2, 1.5f);
        player.transform().setPosition(Vec3(0, 0, 1.3f));
        rt.frames(2);
        EXPECT_TRUE(field<bool>("canTakeCover"));
    }
    float wallRight() const { return player.transform().right().x; }
};

TEST_F(InCover, TakesCoverFacingAwayFromTheWallAndSlidesAlongIt) {
    rt.input().setAxis("Vertical", 0.5f);
    rt.frame();
    tap("C");
    ASSERT_TRUE(pc->isOnCover);
    EXPECT_TRUE(rt.log().contains("ahead of the wall"));
    EXPECT_EQ(player.transform().parent(), &wall.transform());
    EXPECT_TRUE(animator->getBool("crouch"));
    EXPECT_NEAR(glm::dot(player.transform().forward(), -kForward), 1, 1e-4f);

    // Vertical input is ignored in cover; it keeps its last value.
    move(1, 1);
    const Vec3 start = at();
    rt.frame();
    EXPECT_EQ(field<float>("vertical"), 0.5f);
    ASSERT_TRUE(field<bool>("walking"));
    // Facing -Z, its right is -X; one unit a second, no speed factor.
    EXPECT_NEAR((at() - start).x, -dt(), 1e-3f);
    EXPECT_NEAR((at() - start).z, 0, 1e-3f);
    EXPECT_TRUE(animator->getBool("moving"));
    EXPECT_EQ(animator->getFloat("hor"), 1);
    EXPECT_TRUE(animator->getBool("crouchDirection"));
    EXPECT_FALSE(pc->isLeaning);
}

TEST_F(InCover, LeansOutAtTheWallsEndInsteadOfSliding) {
    tap("C");
    ASSERT_TRUE(pc->isOnCover);
    // Its right shoulder (at -X) past the wall's end at x = -2.
    player.transform().setPosition(Vec3(-1.8f, 0, 1.3f));
    move(1, 0);
    rt.frame();
    const Vec3 start = at();
    rt.frame();
    EXPECT_FALSE(field<bool>("walking"));
    EXPECT_TRUE(pc->isLeaning);
    EXPECT_TRUE(animator->getBool("crouchLean"));
    EXPECT_NEAR((at() - start).x, 0, 1e-3f);
    EXPECT_FALSE(animator->getBool("moving"));

    // Towards the wall again: the left ray hits, so it slides back.
    move(-1, 0);
    rt.frame();
    EXPECT_TRUE(field<bool>("walking"));
    move(0, 0);
    rt.frame();
    EXPECT_FALSE(pc->isLeaning);
    EXPECT_FALSE(animator->getBool("crouchLean"));
}

TEST_F(InCover, LeavingCoverWhileSlidingKeepsTheSlideFlag) {
    tap("C");
    move(1, 0);
    rt.frame();
    ASSERT_TRUE(field<bool>("walking"));
    tap("C");
    ASSERT_FALSE(pc->isOnCover);
    EXPECT_EQ(player.transform().parent(), nullptr);
    EXPECT_FALSE(animator->getBool("crouch"));

    // Walking free, "moving" stays on and "hor" follows the walking direction's length.
    move(0.6f, 0.8f);
    rt.frame();
    EXPECT_TRUE(field<bool>("walking"));
    EXPECT_TRUE(animator->getBool("moving"));
    EXPECT_NEAR(animator->getFloat("hor"), 1, 1e-4f);
}

TEST_F(InCover, BehindTheWallFacesTheCoversForward) {
    volume.transform().setLocalPosition(Vec3(0, 0, 1));
    player.transform().setPosition(Vec3(0, 0, 2.7f));
    rt.frames(2);
    tap("C");
    ASSERT_TRUE(pc->isOnCover);
    EXPECT_TRUE(rt.log().contains("behind the wall"));
    EXPECT_NEAR(glm::dot(player.transform().forward(), kForward), 1, 1e-4f);
}

TEST_F(InCover, APressInAFrameWithoutAPhysicsStepIsNotLost) {
    // 0.01 s frames: every other frame runs no physics step. Each press toggles once, whichever
    // kind of frame it falls in, and a held key does not toggle again.
    rt.setSimulatedFrameTime(0.01);
    rt.frame();
    bool expected = false;
    for (int press = 0; press < 4; ++press) {
        rt.input().setKey("C", true);
        rt.frames(3);
        rt.input().setKey("C", false);
        rt.frames(press % 2 == 0 ? 2 : 1);  // the next press falls in the other kind of frame
        expected = !expected;
        EXPECT_EQ(pc->isOnCover, expected) << "press " << press;
    }
    EXPECT_EQ(rt.log().count("ahead of the wall"), 2u);
}

TEST_F(InCover, CIsIgnoredOutsideTheVolume) {
    player.transform().setPosition(Vec3(0, 0, -5));
    rt.frames(2);
    EXPECT_FALSE(field<bool>("canTakeCover"));
    tap("C");
    EXPECT_FALSE(pc->isOnCover);
}

// ---- pick-up items --------------------------------------------------------------------------

TEST_F(OnFoot, RemembersThePickUpItemItStandsIn) {
    Object& item = rt.world().create("Crate");
    item.setLayer(kPickUpLayer);
    item.transform().setPosition(Vec3(0, 0.5f, 3));
    auto& trigger = item.addComponent<BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = Vec3(2, 1, 2);
    Object& other = rt.world().create("Bush");  // a trigger on another layer
    other.transform().setPosition(Vec3(0, 0.5f, 3));
    other.addComponent<SphereCollider>().isTrigger = true;

    rt.frame();
    EXPECT_EQ(pc->pickUpItem(), nullptr);
    player.transform().setPosition(Vec3(0, 0, 3));
    rt.frames(2);
    EXPECT_EQ(pc->pickUpItem(), &item);
    player.transform().setPosition(Vec3(0, 0, -3));
    rt.frames(2);
    EXPECT_EQ(pc->pickUpItem(), nullptr);
}

// ---- crosshair ------------------------------------------------------------------------------

TEST_F(OnFoot, TheShownCrosshairIsSizedByTheClampedSpread) {
    struct Case {
        float spread, size;
    };
    for (const Case c : {Case{5, 20}, Case{100, 60}}) {
        pc->crossHairSettings.CrossHairSpread = c.spread;
        rt.frame();
        EXPECT_EQ(shownVariant.width, c.size) << c.spread;
        EXPECT_EQ(shownVariant.height, c.size) << c.spread;
        EXPECT_EQ(pc->crossHairSettings.CrossHairSpread, c.size);
    }
    EXPECT_EQ(hiddenVariant.width, 100);  // the inactive variant keeps its size
    EXPECT_EQ(fieldOf<Value>(*pc, "crossHair"), Value(Ref{shownVariant.trackId()}));

    // No variant shown: nothing is sized and the spread is left unclamped.
    shownVariant.object().setActive(false);
    pc->crossHairSettings.CrossHairSpread = 500;
    rt.frame();
    EXPECT_GT(pc->crossHairSettings.CrossHairSpread, 60);
    EXPECT_EQ(shownVariant.width, 60);
}

// ---- touch look -----------------------------------------------------------------------------

struct TouchLook : OnFoot {
    TouchLook() { manager->mobileControl = true; }
    float look(const char* axis) { return pc->HandleAxisInputDelegate(axis); }
    void touch(int id, float x, float y, TouchPhase phase) { rt.input().setTouch(id, Vec2(x, y), phase); }
};

TEST_F(TouchLook, ARightHalfDragBecomesTheLookAxesOverTheSensitivity) {
    touch(1, 1500, 500, TouchPhase::Began);
    rt.frame();
    EXPECT_EQ(look("Mouse X"), 0);
    touch(1, 1530, 480, TouchPhase::Moved);
    rt.frame();
    EXPECT_FLOAT_EQ(look("Mouse X"), 3);
    EXPECT_FLOAT_EQ(look("Mouse Y"), -2);
    // The rig reads them through the installed hook.
    EXPECT_FLOAT_EQ(aimRig.readAxis("Mouse X"), 3);

    touch(1, 1530, 480, TouchPhase::Canceled);  // leaves this frame's deltas as they were
    rt.frame();
    EXPECT_FLOAT_EQ(look("Mouse X"), 3);
    rt.frame();  // the canceled touch is gone: the platform's axes answer
    rt.input().setAxis("Mouse X", 0.25f);
    rt.frame();
    EXPECT_FLOAT_EQ(look("Mouse X"), 0.25f);
}

TEST_F(TouchLook, ALeftHalfTouchAfterARightHalfDragCancelsTheFramesLook) {
    touch(1, 1500, 500, TouchPhase::Began);
    touch(2, 300, 300, TouchPhase::Began);
    rt.frame();
    touch(1, 1540, 500, TouchPhase::Moved);
    touch(2, 310, 300, TouchPhase::Moved);  // the joystick thumb, processed last
    rt.frame();
    EXPECT_EQ(look("Mouse X"), 0);
    // The exact middle belongs to the left half.
    touch(2, 960, 300, TouchPhase::Ended);
    touch(1, 1550, 500, TouchPhase::Moved);
    rt.frame();
    EXPECT_EQ(look("Mouse X"), 0);
}

TEST_F(TouchLook, AnUnknownAxisIsReportedAndReadsZero) {
    rt.input().setAxis("Mouse ScrollWheel", 1);
    rt.frame();
    EXPECT_EQ(look("Mouse ScrollWheel"), 0);
    EXPECT_TRUE(rt.log().contains("Input <Mouse ScrollWheel> not recognyzed."));
    EXPECT_EQ(rt.log().countLevel(LogLevel::Error), 1u);
}

TEST_F(TouchLook, TouchControlsWalkByTheJoystick) {
    auto& stick = rt.world().create("Stick").addComponent<OnScreenJoystick>();
    ASSERT_EQ(fieldOf<Value>(*pc, "joystick"), Value(Ref{}));  // made after the controller
    move(0.3f, 0.5f);  // the walking keys work beside it: on each axis the further push wins
    rt.input().setJoystick(Vec2(0, 1));
    const Vec3 start = at();
    rt.frame();
    EXPECT_EQ(fieldOf<Value>(*pc, "joystick"), Value(Ref{stick.trackId()}));  // found when first needed
    EXPECT_NEAR((at() - start).z, dt() * pc->data.MoveSpeed, 1e-3f) << "the stick's full push forward";
    EXPECT_NEAR((at() - start).x, 0.3f * dt() * pc->data.MoveSpeed, 1e-3f) << "the keys' push sideways";
}

// ---- when it takes input --------------------------------------------------------------------

TEST_F(OnFoot, TakesInputOnlyWhileNoPanelIsUpAndTimeRunsAndHoldsTheCursorMeanwhile) {
    Object& instruction = rt.world().create("Instruction");
    pc->panels = {Handle<Object>(&instruction)};
    move(0, 1);
    const struct {
        const char* name;
        bool panel;
        double timeScale;
        bool walks;
    } cases[] = {
        {"the opening instruction is up", true, 1, false},
        {"under way", false, 1, true},
        {"paused", false, 0, false},
        {"a panel and time stands", true, 0, false},
    };
    for (const auto& c : cases) {
        instruction.setActive(c.panel);
        rt.time().setTimeScale(c.timeScale);
        rt.frame();
        const Vec3 start = at();
        rt.time().setTimeScale(c.timeScale);
        rt.input().setKey("Space", true);
        rt.frame();
        rt.input().setKey("Space", false);
        EXPECT_EQ(at().z > start.z + 1e-4f, c.walks) << c.name;
        EXPECT_EQ(rt.input().cursorLocked(), c.walks) << c.name << ": the cursor is held exactly while walking";
        EXPECT_EQ(body->velocity().y > 1, c.walks) << c.name << ": the jump";
        EXPECT_EQ(pc->takesInput(), c.walks) << c.name;
        rt.frames(90);  // back on the floor
    }
    // Switched off while walking, it lets the cursor go.
    instruction.setActive(false);
    rt.time().setTimeScale(1);
    rt.frame();
    ASSERT_TRUE(rt.input().cursorLocked());
    player.setActive(false);
    EXPECT_FALSE(rt.input().cursorLocked());
    player.setActive(true);
    // With touch controls the cursor is never held.
    manager->mobileControl = true;
    rt.frame();
    EXPECT_FALSE(rt.input().cursorLocked());
}

// ---- the control-style manager --------------------------------------------------------------

TEST(CharacterGameManager, TheFirstIsRegisteredAndSetsTheControlStyle) {
    struct Case {
        bool mobile;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        Runtime rt{haulage::testing::quietRuntime()};
        Object& mobileInput = rt.world().create("MobileInput");
        Object& first = rt.world().create("Manager");
        first.setActive(false);
        auto& m = first.addComponent<GameManager>();
        m.mobileControl = c.mobile;
        first.setActive(true);
        EXPECT_EQ(GameManager::instace.get(), &m);
        EXPECT_EQ(mobileInput.activeSelf(), c.mobile);
        EXPECT_FALSE(rt.input().cursorLocked()) << "the cursor is the walking character's to lock";

        Object& second = rt.world().create("Manager2");
        second.addComponent<GameManager>().mobileControl = !c.mobile;
        EXPECT_EQ(GameManager::instace.get(), &m);
        // Its other steps still ran: a desktop copy hides the shown canvas; a touch copy cannot
        // find the hidden one (only active objects are found by name).
        EXPECT_FALSE(mobileInput.activeSelf());
        rt.frame();
        EXPECT_EQ(rt.world().findByName("Manager2"), nullptr);
        rt.world().unloadScene();
    }
}

TEST(CharacterGameManager, PlayingByTouchTurnsTheTouchControlsOn) {
    Runtime rt{haulage::testing::quietRuntime()};
    Object& mobileInput = rt.world().create("MobileInput");
    auto& m = rt.world().create("Manager").addComponent<GameManager>();
    rt.frame();
    ASSERT_FALSE(mobileInput.activeSelf()) << "a desktop scene";
    rt.input().noteTouchScreen();
    rt.frame();
    EXPECT_TRUE(m.mobileControl);
    EXPECT_TRUE(mobileInput.activeSelf());
    rt.world().unloadScene();
}

TEST(CharacterGameManager, LiftingAnimationSwitch) {
    Runtime rt{haulage::testing::quietRuntime()};
    ASSERT_EQ(rt.media().addController(characterController()), "");
    Object& o = rt.world().create("Manager");
    Animator& a = o.addComponent<Animator>();
    a.controller = "Character";
    auto& m = o.addComponent<GameManager>();
    m.animator = &a;
    m.switchAnim();
    EXPECT_TRUE(a.getBool("IsLifting"));
    m.mainAnim();
    EXPECT_FALSE(a.getBool("IsLifting"));
    rt.world().unloadScene();
}

// ---- helpers --------------------------------------------------------------------------------

TEST(CharacterHelpers, ActiveChildIsTheFirstWithItsOwnFlagSet) {
    Runtime rt{haulage::testing::quietRuntime()};
    Object& root = rt.world().create("Root");
    EXPECT_EQ(CommonFunctions::GetActiveChildTransform(root.transform()), nullptr);
    Object& a = rt.world().create("A", &root.transform());
    Object& b = rt.world().create("B", &root.transform());
    a.setActive(false);
    b.setActive(false);
    EXPECT_EQ(CommonFunctions::GetActiveChildTransform(root.transform()), nullptr);
    b.setActive(true);
    EXPECT_EQ(CommonFunctions::GetActiveChildTransform(root.transform()), &b.transform());
    // Its own flag counts, not the hierarchy: an inactive parent still has an "active" child.
    root.setActive(false);
    EXPECT_EQ(CommonFunctions::GetActiveChildTransform(root.transform()), &b.transform());
}

TEST(CharacterHelpers, LayerMaskTestIsSignedSoLayer31IsNeverIn) {
    Runtime rt{haulage::testing::quietRuntime()};
    Object& o = rt.world().create("O");
    for (int layer = 0; layer < 32; ++layer) {
        o.setLayer(layer);
        EXPECT_EQ(CommonFunctions::IsInLayerMask(o, -1), layer != 31) << layer;
    }
    o.setLayer(4);
    EXPECT_TRUE(CommonFunctions::IsInLayerMask(o, 0b10000));
    EXPECT_FALSE(CommonFunctions::IsInLayerMask(o, 0b01111));
}

TEST(CharacterHelpers, AnimatorIsPlayingComparesSecondsWithCycles) {
    struct Case {
        const char* state;
        const char* layer;
        int frames;  // of 0.1 s
        const char* asked;
        bool playing;
    };
    const Case cases[] = {
        {"Reload", "WeaponAim", 8, "Reload", false},    // 0.8 s, at its end: normalised time 1
        {"Reload", "WeaponAim", 4, "Reload", true},     // half-way
        {"Reload", "WeaponHolder", 30, "Reload", true}, // 2 s looping, at 1.5 cycles
        {"Reload", "WeaponHolder", 30, "Fire", false},  // another state's name
    };
    for (const Case& c : cases) {
        Runtime rt{haulage::testing::quietRuntime()};
        rt.setSimulatedFrameTime(0.1);
        ASSERT_EQ(rt.media().addController(characterController()), "");
        Animator& a = rt.world().create("Body").addComponent<Animator>();
        a.controller = "Character";
        const int layer = a.layerIndex(c.layer);
        ASSERT_TRUE(a.play(c.state, layer));
        rt.frame();  // the play takes its start from this frame's advance
        rt.frames(c.frames);
        EXPECT_EQ(Veltmark::AnimationHelper::AnimationHelper::AnimatorIsPlaying(a, c.asked, layer), c.playing)
            << c.layer << " " << c.frames << " " << a.currentState(layer).normalizedTime;
        rt.world().unloadScene();
    }
}

class Target : public Behaviour, public Veltmark::IDamageable {
    HAULAGE_CLASS(Target)
public:
    static void describe(Describe<Target>&) {}
    void ApplyDamage(float damage, Vec3 point) override { hits.emplace_back(damage, point); }
    std::vector<std::pair<float, Vec3>> hits;
};
HAULAGE_REGISTER(Target);

TEST(CharacterHelpers, ItemInterfacesAreFoundOnTheObjectOrAnswerNone) {
    Runtime rt{haulage::testing::quietRuntime()};
    Object& gun = rt.world().create("Gun");
    auto& weapon = gun.addComponent<Weapon>();
    weapon.data.WeaponName = "Carbine";
    weapon.data.WeaponImage = "carbine-icon";
    EXPECT_EQ(CommonFunctions::GetItemName(gun), "Carbine");
    EXPECT_EQ(CommonFunctions::GetItemImage(gun), "carbine-icon");

    Object& rock = rt.world().create("Rock");
    EXPECT_EQ(CommonFunctions::GetItemName(rock), std::nullopt);
    EXPECT_EQ(CommonFunctions::GetItemImage(rock), std::nullopt);
    CommonFunctions::ApplyDamage(rock, 10, Vec3(1));  // nothing to forward to

    auto& target = rock.addComponent<Target>();
    CommonFunctions::ApplyDamage(rock, 12.5f, Vec3(1, 2, 3));
    ASSERT_EQ(target.hits.size(), 1u);
    EXPECT_EQ(target.hits[0].first, 12.5f);
    EXPECT_EQ(target.hits[0].second, Vec3(1, 2, 3));
    rt.world().unloadScene();
}

TEST(CharacterHelpers, LookAtWithoutChangingHeightTurnsOnlyAboutUp) {
    Runtime rt{haulage::testing::quietRuntime()};
    Object& turret = rt.world().create("Turret");
    Object& target = rt.world().create("Target");
    turret.transform().setPosition(Vec3(0, 1, 0));
    target.transform().setPosition(Vec3(5, 30, 0));
    CommonFunctions::LookAtTargetWithoutChaningY(turret.transform(), target.transform());
    EXPECT_NEAR(glm::dot(turret.transform().forward(), kRight), 1, 1e-5f);
    EXPECT_NEAR(glm::dot(turret.transform().up(), kUp), 1, 1e-5f);
    target.transform().setPosition(Vec3(0, -4, 0));  // straight below: no heading, no turn
    CommonFunctions::LookAtTargetWithoutChaningY(turret.transform(), target.transform());
    EXPECT_NEAR(glm::dot(turret.transform().forward(), kRight), 1, 1e-5f);
    rt.world().unloadScene();
}

TEST(CharacterWeapon, EjectedCaseFliesRightAndUpAndIsRemovedAfterTenSeconds) {
    Runtime rt{haulage::testing::quietRuntime()};
    Object& caseTemplate = rt.world().createTemplate("Case");
    caseTemplate.addComponent<RigidBody>().mass = 1;
    caseTemplate.addComponent<BoxCollider>().size = Vec3(0.02f, 0.02f, 0.05f);
    Object& gun = rt.world().create("Gun");
    Object& port = rt.world().create("EjectionPort", &gun.transform());
    gun.transform().setPosition(Vec3(0, 50, 0));
    gun.transform().setEulerAngles(Vec3(0, 90, 0));  // its right is -Z
    auto& weapon = gun.addComponent<Weapon>();
    weapon.data.BulletCase = &caseTemplate;
    weapon.spawnCaseTransform = &port;

    weapon.OnCaseOut();
    Object* spent = rt.world().findByName("Case");
    ASSERT_NE(spent, nullptr);
    EXPECT_EQ(spent->transform().position(), port.transform().position());
    rt.frames(3);
    const Vec3 v = spent->getComponent<RigidBody>()->velocity();
    EXPECT_NEAR(v.z, -5, 0.05f);
    EXPECT_NEAR(v.x, 0, 0.05f);
    EXPECT_GT(v.y, 2 - 0.1f * 9.81f);
    EXPECT_LT(v.y, 4);

    while (rt.time().gameClock() < Weapon::kCaseLifetime - 0.1) rt.frame();
    EXPECT_NE(rt.world().findByName("Case"), nullptr);
    rt.frames(10);
    EXPECT_EQ(rt.world().findByName("Case"), nullptr);

    // Without a case template it only warns.
    weapon.data.BulletCase.reset();
    weapon.OnCaseOut();
    EXPECT_TRUE(rt.log().contains("no spent case to eject"));
    rt.world().unloadScene();
}

}  // namespace
}  // namespace haulage::game
