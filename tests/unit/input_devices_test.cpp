// The touch controls: the on-screen joystick, the touch-drag field, camera-look and the
// free-look camera rig.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/input/camera_look.h"
#include "platform/input/free_look_rig.h"
#include "platform/input/hold_button.h"
#include "platform/input/input.h"
#include "platform/input/on_screen_joystick.h"
#include "platform/input/steering_wheel.h"
#include "platform/input/touch_drag_field.h"
#include "platform/input/virtual_button.h"
#include "platform/media/camera.h"
#include "platform/media/media_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "recorder.h"

namespace haulage::testing {
namespace {

/// A 1000 x 500 canvas and a 200 x 200 widget on it centred at (150, 150): x 50..250, y 50..250.
struct Pad {
    // The order of the members matters: canvas and widget are made from rt, and widget is made
    // under canvas, so the runtime must come first and is destroyed last.
    Runtime rt{quietRuntime()};
    Object& canvas = rt.world().create("Canvas");
    Object& widget = rt.world().create("Widget", &canvas.transform());

    // Both anchors sit on the same corner, so anchoredPosition is a plain offset from it in canvas
    // units. The touch positions in the tests below are chosen for these numbers, so a change of
    // size or place here changes which of them land on the widget.
    Pad() {
        canvas.addComponent<Canvas>();
        auto& size = canvas.addComponent<RectTransform>();
        size.width = 1000;
        size.height = 500;
        auto& r = widget.addComponent<RectTransform>();
        r.anchorMin = r.anchorMax = Vec2(0, 0);
        r.anchoredPosition = Vec2(150, 150);
        r.width = r.height = 200;
    }
    // Sets the touch's state for the next frame; a test sees the effect after it runs one. A touch
    // that is not set again stays down where it was until it is given Ended or Canceled. Y grows
    // upwards.
    void touch(int id, float x, float y, TouchPhase phase) { rt.input().setTouch(id, Vec2(x, y), phase); }
};

// ---- the on-screen joystick ----------------------------------------------------------------

struct SnapCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // nothing but letters and digits.
    const char* name;
    Vec2 raw;
    bool snapX, snapY;
    Vec2 expected;
};

class JoystickSnap : public ::testing::TestWithParam<SnapCase> {};

// No touch is down here, so the stick shows what setJoystick gave. Raw input goes in, one frame
// runs, and the shaped values are read from the fields.
TEST_P(JoystickSnap, ShapesTheConsoleStick) {
    const SnapCase& c = GetParam();
    Pad p;
    auto& stick = p.widget.addComponent<OnScreenJoystick>();
    stick.snapX = c.snapX;
    stick.snapY = c.snapY;
    p.rt.input().setJoystick(c.raw);
    p.rt.frame();
    EXPECT_NEAR(stick.Horizontal, c.expected.x, 1e-5f);
    EXPECT_NEAR(stick.Vertical, c.expected.y, 1e-5f);
}

// A snapped axis goes to -1, 0 or 1 by the direction of the push, not by its strength: 0.2 along x
// alone becomes 1, while 0.3 beside a 0.9 on y becomes 0. With y snapped, (-0.9, 0.3) lies about
// 18 degrees off the x axis and y falls to 0, but (0.4, -0.3) lies about 37 degrees off and y goes
// to -1. An axis that is not snapped keeps its raw value.
INSTANTIATE_TEST_SUITE_P(
    InputDevices, JoystickSnap,
    ::testing::Values(SnapCase{"NoSnapPassesThrough", {0.3f, -0.6f}, false, false, {0.3f, -0.6f}},
                      SnapCase{"NoSnapLongDiagonalCutToLengthOne", {1, 1}, false, false, {0.70710678f, 0.70710678f}},
                      SnapCase{"SnapXSmallPush", {0.2f, 0}, true, false, {1, 0}},
                      SnapCase{"SnapXNegative", {-0.5f, 0.1f}, true, false, {-1, 0.1f}},
                      SnapCase{"SnapXMostlyVerticalIsZero", {0.3f, 0.9f}, true, false, {0, 0.9f}},
                      SnapCase{"SnapYLeavesXAlone", {0.4f, -0.3f}, false, true, {0.4f, -1}},
                      SnapCase{"SnapBothDiagonal", {0.6f, 0.5f}, true, true, {1, 1}},
                      SnapCase{"SnapBothNearAxis", {-0.9f, 0.3f}, true, true, {-1, 0}},
                      SnapCase{"SnapBothRest", {0, 0}, true, true, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Snapping first would turn (0.15, 0.1) into a full push that no dead zone could hold back, so the
// length of the raw push has to be tested before.
TEST(InputDevicesJoystick, DeadZoneIsRadialAndCountsBeforeSnapping) {
    Pad p;
    auto& stick = p.widget.addComponent<OnScreenJoystick>();
    stick.deadZone = 0.2f;
    stick.snapX = stick.snapY = true;

    p.rt.input().setJoystick({0.15f, 0.1f});  // length 0.18: inside
    p.rt.frame();
    EXPECT_EQ(stick.direction(), Vec2(0, 0));

    p.rt.input().setJoystick({0.2f, 0});  // on the edge counts as inside
    p.rt.frame();
    EXPECT_EQ(stick.direction(), Vec2(0, 0));

    // Neither axis is over 0.2 by itself, so a dead zone applied to x and y separately would give
    // zero here. It is the length that gets through.
    p.rt.input().setJoystick({0.2f, 0.2f});  // length 0.28: outside, snapped to a diagonal
    p.rt.frame();
    EXPECT_EQ(stick.direction(), Vec2(1, 1));
}

// With both axes (0.2, 0.9) has length 0.92 and would pass a dead zone of 0.3, leaving x at 0.2.
// With y dropped first the length is 0.2, which is inside.
TEST(InputDevicesJoystick, AxisRestrictionDropsTheOtherAxisBeforeTheDeadZone) {
    Pad p;
    auto& stick = p.widget.addComponent<OnScreenJoystick>();
    stick.deadZone = 0.3f;

    stick.axisOptions = JoystickAxes::Horizontal;
    p.rt.input().setJoystick({0.2f, 0.9f});  // the vertical push must not lift x over the dead zone
    p.rt.frame();
    EXPECT_EQ(stick.direction(), Vec2(0, 0));

    // The stick still holds (0.2, 0.9), as a set value lasts until the next one. Now x is dropped,
    // and 0.9 comes through as it is, not rescaled from the edge of the dead zone.
    stick.axisOptions = JoystickAxes::Vertical;
    p.rt.frame();
    EXPECT_NEAR(stick.Vertical, 0.9f, 1e-6f);
    EXPECT_EQ(stick.Horizontal, 0);

    // Scenes name the restriction.
    const FieldInfo* f = OnScreenJoystick::staticClassInfo().field("axisOptions");
    // An assertion, not an expectation, because the pointer is used on the next line.
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->set(&stick, Value(std::string("Horizontal"))), "");
    EXPECT_EQ(stick.axisOptions, JoystickAxes::Horizontal);
}

// Deflection is the distance from the widget's centre over half its width: (200 - 150) / 100 =
// 0.5. The stick's -0.5 on y must not be mixed in, hence the exact zero for Vertical.
TEST(InputDevicesJoystick, ATouchOnThePadOverridesTheStickUntilItLifts) {
    Pad p;
    auto& stick = p.widget.addComponent<OnScreenJoystick>();
    p.rt.input().setJoystick({0, -0.5f});
    p.touch(3, 200, 150, TouchPhase::Began);  // half-way right of the centre (150, 150)
    p.rt.frame();
    EXPECT_TRUE(stick.touched());
    EXPECT_NEAR(stick.Horizontal, 0.5f, 1e-6f);
    EXPECT_EQ(stick.Vertical, 0);

    // 250 units from the centre would be 2.5, which is cut to 1. The touch keeps its hold on the
    // pad although it has left the rectangle.
    p.touch(3, 400, 150, TouchPhase::Moved);  // dragged far off the pad: full deflection
    p.rt.frame();
    EXPECT_NEAR(stick.Horizontal, 1, 1e-6f);

    // In the very frame of the lift the value falls back to the console stick, which has been held
    // at (0, -0.5) all along.
    p.touch(3, 400, 150, TouchPhase::Ended);
    p.rt.frame();
    EXPECT_FALSE(stick.touched());
    EXPECT_EQ(stick.direction(), Vec2(0, -0.5f));
}

TEST(InputDevicesJoystick, AReaderBeforeItsFrameCallSeesThisFramesValue) {
    // Lies outside the stick's range of -1 to 1, so it cannot pass for a reading. Declared before
    // the Pad so that it outlives the hook that captures it by reference.
    float seen = -2;
    Pad p;
    // A reader that runs before the joystick in the frame order.
    Recorder& reader = p.rt.world().create("Reader").addComponent<Recorder>();
    auto& stick = p.rt.world().create("Pad").addComponent<OnScreenJoystick>();
    reader.recordFrames = true;
    // The value is asked for through horizontal(), which has to give the new push although the
    // joystick's own frame call is still to come in this frame.
    reader.hook = [&](Recorder&, const std::string& phase) {
        if (phase == "frame") seen = stick.horizontal();
    };
    p.rt.frame();
    p.rt.input().setJoystick({0.7f, 0});
    p.rt.frame();
    EXPECT_NEAR(seen, 0.7f, 1e-6f);
}

// ---- the hold button --------------------------------------------------------------------------

struct HoldStep {
    // One touch event and what the button must report after it. The steps of a case build on each
    // other, as the same button and touches live through the whole list.
    int id;
    Vec2 at;
    TouchPhase phase;
    bool held;  // afterwards
};

struct HoldCase {
    const char* name;
    std::vector<HoldStep> steps;
};

class HoldButtonTouches : public ::testing::TestWithParam<HoldCase> {};

// Each step takes two frames: after the first, held() has changed; after the second, the key named
// by buttonName has followed. Checking the key after one frame would see the state of the step
// before.
TEST_P(HoldButtonTouches, HeldWhileTheTouchThatBeganOnItStaysOnIt) {
    Pad p;
    auto& gas = p.widget.addComponent<HoldButton>();
    gas.buttonName = "Gas";
    for (const HoldStep& step : GetParam().steps) {
        // Names the step in a failure message, since the loop runs the same expectations for all
        // of them.
        SCOPED_TRACE(::testing::Message() << "touch " << step.id << " at " << step.at.x << "," << step.at.y);
        p.touch(step.id, step.at.x, step.at.y, step.phase);
        p.rt.frame();
        EXPECT_EQ(gas.held(), step.held);
        p.rt.frame();  // the key follows a frame later, as a desktop key does
        EXPECT_EQ(p.rt.input().key("Gas"), step.held);
    }
}

// The first two lie within the widget's 50 to 250 on both axes; the third is beyond its right
// edge.
const Vec2 kOn{100, 100}, kAlsoOn{200, 220}, kOff{400, 100};
// Leaving the button ends the hold for good: sliding back is a Moved, and a hold starts with a
// Began on the button. A second finger neither takes over the hold nor ends it by lifting.
INSTANTIATE_TEST_SUITE_P(
    InputDevices, HoldButtonTouches,
    ::testing::Values(
        HoldCase{"DownMovedAndLifted", {{1, kOn, TouchPhase::Began, true}, {1, kAlsoOn, TouchPhase::Moved, true},
                                        {1, kAlsoOn, TouchPhase::Ended, false}}},
        HoldCase{"LeftAndNotTakenBackOnReturn", {{1, kOn, TouchPhase::Began, true}, {1, kOff, TouchPhase::Moved, false},
                                                 {1, kOn, TouchPhase::Moved, false}, {1, kOn, TouchPhase::Ended, false}}},
        HoldCase{"BegunOutsideNeverTakes", {{0, kOff, TouchPhase::Began, false}, {0, kOn, TouchPhase::Moved, false}}},
        HoldCase{"SecondFingerIgnored", {{1, kOn, TouchPhase::Began, true}, {2, kAlsoOn, TouchPhase::Began, true},
                                         {2, kAlsoOn, TouchPhase::Ended, true}, {1, kOn, TouchPhase::Ended, false}}},
        HoldCase{"CanceledLetsGo", {{3, kOn, TouchPhase::Began, true}, {3, kOn, TouchPhase::Canceled, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The touch is never lifted, so no Ended arrives to release the key. Hiding the widget has to do
// it, or the brake would stay on with nothing left to let it go.
TEST(InputDevicesButtons, AHoldButtonHiddenWhileHeldLetsGoOfItsKey) {
    Pad p;
    auto& brake = p.widget.addComponent<HoldButton>();
    brake.buttonName = "Brake";
    p.touch(1, 100, 100, TouchPhase::Began);
    // One frame for the touch to be taken and one for the key to follow. The assertion after it
    // keeps the last check from passing on a key that was never down.
    p.rt.frames(2);
    ASSERT_TRUE(p.rt.input().key("Brake"));
    p.widget.setActive(false);
    p.rt.frame();
    EXPECT_FALSE(p.rt.input().key("Brake"));
}

// ---- the steering wheel -----------------------------------------------------------------------

TEST(InputDevicesWheel, TurnsWithTheTouchRoundItsCentreUpToItsLockAndSpringsBack) {
    Pad p;  // the wheel's centre is (150, 150), its rim 100 away
    auto& wheel = p.widget.addComponent<SteeringWheel>();
    wheel.axisName = "SteeringWheel";
    wheel.maxAngle = 120;
    wheel.returnSpeed = 360;
    // One event and one frame, always with touch 1, so that each call is one step of the same
    // drag.
    auto drag = [&](Vec2 at, TouchPhase phase) {
        p.touch(1, at.x, at.y, phase);
        p.rt.frame();
    };
    drag({150, 240}, TouchPhase::Began);  // at the top
    drag({240, 150}, TouchPhase::Moved);  // a quarter turn clockwise: right
    EXPECT_NEAR(wheel.angle, 90, 1e-3f);
    // The value is the angle over the lock: 90 / 120 = 0.75.
    EXPECT_NEAR(wheel.value(), 0.75f, 1e-5f);
    // Clockwise is negative about z, and the angle may be given as 270. The remainder brings both
    // forms to -90.
    EXPECT_NEAR(std::remainder(p.widget.transform().localEulerAngles().z, 360.0f), -90, 1e-2f) << "the widget turns with it";
    // The input axis, like a button's key, shows the wheel's value one frame later.
    p.rt.frame();
    EXPECT_NEAR(p.rt.input().axis("SteeringWheel"), 0.75f, 1e-5f);

    // Another quarter turn would make 180, which is cut to maxAngle.
    drag({150, 60}, TouchPhase::Moved);  // on round to the bottom: stops at the lock
    EXPECT_NEAR(wheel.angle, 120, 1e-3f);
    // 120 - 90 = 30. The 60 degrees turned past the lock are not stored up; otherwise the wheel
    // would still stand at 90.
    drag({240, 150}, TouchPhase::Moved);  // back a quarter turn, at once off the lock
    EXPECT_NEAR(wheel.angle, 30, 1e-3f);
    // Across the centre the direction means nothing: no turn either way.
    drag({155, 150}, TouchPhase::Moved);
    // Straight from the right to the top would be a quarter turn back, to -60. By way of a point 5
    // units from the centre it counts as nothing, and turning starts afresh from the top.
    drag({150, 240}, TouchPhase::Moved);
    EXPECT_NEAR(wheel.angle, 30, 1e-3f);
    // 30 - 90 = -60.
    drag({60, 150}, TouchPhase::Moved);  // a quarter turn anticlockwise from the top
    EXPECT_NEAR(wheel.angle, -60, 1e-3f);

    drag({60, 150}, TouchPhase::Ended);
    // Read after the frame of the lift, so the check below measures one full frame of return
    // whether or not that frame already turned the wheel.
    const float before = wheel.angle;
    p.rt.frame();
    EXPECT_NEAR(wheel.angle, before + 360 * static_cast<float>(p.rt.time().frameTime()), 1e-3f) << "let go, it turns back";
    // At 360 degrees a second the way back from 60 takes a sixth of a second, which 60 frames
    // cover if each lasts longer than 1/360 s. The exact zero shows that the wheel stops at the
    // centre and does not swing past.
    p.rt.frames(60);
    EXPECT_EQ(wheel.angle, 0);
    EXPECT_EQ(p.rt.input().axis("SteeringWheel"), 0);

    // A touch begun beside the wheel does not turn it.
    drag({400, 240}, TouchPhase::Began);
    drag({400, 60}, TouchPhase::Moved);
    EXPECT_EQ(wheel.angle, 0);
}

// ---- the touch-drag field --------------------------------------------------------------------

TEST(InputDevicesButtons, AVirtualButtonPressesItsKeyForOneFrame) {
    Pad p;
    auto& jump = p.widget.addComponent<VirtualButton>();
    jump.buttonName = "Jump";
    // Called from code, with no touch involved. The tap lasts one frame as a held key, with
    // keyDown in that frame and keyUp in the next.
    jump.Press();
    EXPECT_FALSE(p.rt.input().key("Jump"));  // takes effect at the next frame
    p.rt.frame();
    EXPECT_TRUE(p.rt.input().keyDown("Jump"));
    EXPECT_TRUE(p.rt.input().key("Jump"));
    p.rt.frame();
    EXPECT_TRUE(p.rt.input().keyUp("Jump"));
    EXPECT_FALSE(p.rt.input().key("Jump"));
    p.rt.frame();
    EXPECT_FALSE(p.rt.input().keyUp("Jump"));

    // A key held down is neither pressed again nor released by a tap of it.
    p.rt.input().setKey("Jump", true);
    // Lets the key's own keyDown pass, so that one seen after the tap could come from nothing but
    // the tap.
    p.rt.frame();
    jump.Press();
    p.rt.frame();
    EXPECT_FALSE(p.rt.input().keyDown("Jump"));
    // The frame in which a tap would release its key.
    p.rt.frame();
    EXPECT_TRUE(p.rt.input().key("Jump"));
    EXPECT_FALSE(p.rt.input().keyUp("Jump"));
}

TEST(InputDevicesDragField, ACanceledTouchLetsGoLikeAnEndedOne) {
    Pad p;
    auto& field = p.widget.addComponent<TouchDragField>();
    p.touch(4, 100, 100, TouchPhase::Began);
    p.rt.frame();
    ASSERT_TRUE(field.isPressed());
    p.touch(4, 120, 100, TouchPhase::Canceled);
    p.rt.frame();
    EXPECT_FALSE(field.isPressed());
    // A finished touch stays in the list for the frame that reports its end and is gone in the
    // next.
    EXPECT_EQ(p.rt.input().touches().size(), 1u);
    p.rt.frame();
    EXPECT_TRUE(p.rt.input().touches().empty());
}

TEST(InputDevicesDragField, TakesOnlyATouchThatBeginsInside) {
    Pad p;
    auto& field = p.widget.addComponent<TouchDragField>();
    p.touch(1, 400, 400, TouchPhase::Began);  // outside
    p.rt.frame();
    EXPECT_FALSE(field.pressed);

    p.touch(1, 100, 100, TouchPhase::Moved);  // slides in: still not taken
    p.rt.frame();
    EXPECT_FALSE(field.pressed);
    EXPECT_EQ(field.touchDist, Vec2(0, 0));

    // Touch 1 is still down inside the field, but as it was not taken it does not keep this one
    // out.
    p.touch(2, 60, 240, TouchPhase::Began);  // inside, near a corner
    p.rt.frame();
    EXPECT_TRUE(field.pressed);
    EXPECT_EQ(field.pointerId, 2);
    EXPECT_EQ(field.touchDist, Vec2(0, 0));  // nothing dragged yet
}

TEST(InputDevicesDragField, ReportsTheDragOfEachFrameAndReleasesOnEnd) {
    Pad p;
    auto& field = p.widget.addComponent<TouchDragField>();
    field.sensitivity = 2;
    p.touch(0, 100, 100, TouchPhase::Began);
    p.rt.frame();

    p.touch(0, 110, 95, TouchPhase::Moved);
    p.rt.frame();
    // The drag since the last frame times the sensitivity: (10, -5) * 2.
    EXPECT_EQ(field.touchDist, Vec2(20, -10));

    p.rt.frame();  // held still
    EXPECT_TRUE(field.pressed);
    EXPECT_EQ(field.touchDist, Vec2(0, 0));

    p.touch(0, 300, 300, TouchPhase::Moved);  // a drag may leave the field
    p.rt.frame();
    // (300 - 110, 300 - 95) * 2, measured from the last position, not from where the touch began.
    EXPECT_EQ(field.touchDist, Vec2(380, 410));

    // The 20 units moved along with the lift are dropped: touchDist is zero in the frame of
    // release, and -1 stands for no touch.
    p.touch(0, 320, 300, TouchPhase::Ended);
    p.rt.frame();
    EXPECT_FALSE(field.pressed);
    EXPECT_EQ(field.pointerId, -1);
    EXPECT_EQ(field.touchDist, Vec2(0, 0));
}

TEST(InputDevicesDragField, IgnoresASecondTouchWhileHoldingOne) {
    Pad p;
    auto& field = p.widget.addComponent<TouchDragField>();
    p.touch(0, 100, 100, TouchPhase::Began);
    p.rt.frame();
    p.touch(1, 120, 120, TouchPhase::Began);  // second finger, inside
    p.rt.frame();
    EXPECT_EQ(field.pointerId, 0);

    p.touch(1, 200, 200, TouchPhase::Moved);  // only the second finger moves
    p.rt.frame();
    EXPECT_EQ(field.touchDist, Vec2(0, 0));

    // Touch 1 is still down and inside at this point. Freeing the field must not hand it over, or
    // the view would jump to a finger that rests elsewhere.
    p.touch(0, 100, 100, TouchPhase::Ended);  // the first lifts: the second was never taken
    p.rt.frame();
    p.touch(1, 210, 200, TouchPhase::Moved);
    p.rt.frame();
    EXPECT_FALSE(field.pressed);

    p.touch(2, 90, 90, TouchPhase::Began);  // a fresh touch is taken again
    p.rt.frame();
    EXPECT_EQ(field.pointerId, 2);
}

// Two events reach the touch before one frame, and the later Moved must not hide the Began that
// lets the field take it.
TEST(InputDevicesDragField, ATouchThatBeganAndMovedBetweenFramesIsTaken) {
    Pad p;
    auto& field = p.widget.addComponent<TouchDragField>();
    p.touch(4, 100, 100, TouchPhase::Began);
    p.touch(4, 105, 100, TouchPhase::Moved);
    p.rt.frame();
    EXPECT_TRUE(field.pressed);
    p.touch(4, 108, 100, TouchPhase::Moved);
    p.rt.frame();
    // 108 - 105 = 3. The drag starts at the position the taking frame saw, not at 100 where the
    // touch began.
    EXPECT_EQ(field.touchDist, Vec2(3, 0));
}

// ---- camera-look ---------------------------------------------------------------------------

TEST(InputDevicesCameraLook, TurnsByTheDragAndClampsThePitch) {
    Pad p;
    auto& field = p.widget.addComponent<TouchDragField>();
    Object& body = p.rt.world().create("Body");
    Object& head = p.rt.world().create("Head", &body.transform());
    auto& look = body.addComponent<CameraLook>();
    look.touchField = Handle<TouchDragField>(&field);
    look.sensitivity = 0.5f;
    look.minPitch = -30;
    look.maxPitch = 45;

    // The field needs a frame to take the touch; that frame gives no drag, so the angles below
    // come from the later moves alone.
    p.touch(0, 100, 100, TouchPhase::Began);
    p.rt.frame();
    p.touch(0, 140, 120, TouchPhase::Moved);  // 40 right, 20 up: yaw +20, pitch -10 (looks up)
    p.rt.frame();
    // The test never sets pivot: the component has taken the body's child by itself. Yaw goes to
    // the body and pitch to the head.
    EXPECT_EQ(look.pivot.get(), &head);
    EXPECT_NEAR(body.transform().eulerAngles().y, 20, 1e-3f);
    EXPECT_NEAR(look.pitch, -10, 1e-4f);
    const Vec3 headForward = head.transform().forward();
    EXPECT_GT(headForward.y, 0);  // pitched up

    // -10 - 200 * 0.5 = -110, cut to -30.
    p.touch(0, 140, 320, TouchPhase::Moved);  // 200 up: far past the upper limit
    p.rt.frame();
    EXPECT_FLOAT_EQ(look.pitch, -30);
    // -30 + 620 * 0.5 = 280, cut to 45. The count starts from the limit, not from the -110 that
    // was cut off.
    p.touch(0, 140, -300, TouchPhase::Moved);  // 620 down: past the lower limit
    p.rt.frame();
    EXPECT_FLOAT_EQ(look.pitch, 45);
    EXPECT_NEAR(head.transform().localEulerAngles().x, 45, 1e-3f);
}

// With no touch field, lookInput stays as written and is applied again in each frame: 3 * 10 = 30
// degrees. It counts per frame and is not scaled by frame time.
TEST(InputDevicesCameraLook, KeepsTurningByAWrittenLookInput) {
    Runtime rt(quietRuntime());
    Object& body = rt.world().create("Body");
    Object& head = rt.world().create("Head", &body.transform());
    auto& look = body.addComponent<CameraLook>();
    look.sensitivity = 1;
    look.lookInput = Vec2(0, -10);  // written once, e.g. from a physics step
    rt.frames(3);
    EXPECT_NEAR(look.pitch, 30, 1e-4f);
    EXPECT_NEAR(head.transform().localEulerAngles().x, 30, 1e-3f);
}

// ---- the free-look rig ---------------------------------------------------------------------

struct RigStage {
    // Each reference is made from the members above it, so their order must be kept. The camera
    // hangs on a child of the rig, which is how the rig finds it.
    Runtime rt{quietRuntime()};
    Object& target = rt.world().create("Target");
    Object& rigObject = rt.world().create("Rig");
    Object& lens = rt.world().create("Lens", &rigObject.transform());
    FreeLookRig& rig = rigObject.addComponent<FreeLookRig>();
    Camera& camera = lens.addComponent<Camera>();

    RigStage() { rig.follow = Handle<Object>(&target); }
    // The provider is static and shared by all rigs. Left in place, it would be called in later
    // tests with references to locals that no longer exist.
    ~RigStage() { FreeLookRig::axisProvider = nullptr; }
    float dt() const { return static_cast<float>(rt.simulatedFrameTime()); }
};

TEST(InputDevicesFreeLook, ReadsTheInputAxesUntilAProviderIsInstalled) {
    RigStage s;
    s.rt.input().setAxis("Mouse X", 0.5f);
    s.rt.input().setAxis("Mouse Y", -0.25f);
    s.rt.frame();
    // Axis value times speed times frame time: x turns at 300 a second from 0, y at 2 a second
    // from its starting value of 0.5.
    EXPECT_NEAR(s.rig.xAxisValue, 0.5f * 300 * s.dt(), 1e-4f);
    EXPECT_NEAR(s.rig.yAxisValue, 0.5f - 0.25f * 2 * s.dt(), 1e-5f);

    std::vector<std::string> asked;
    // The input axes still hold 0.5 and -0.25, so the results below also show that the provider
    // replaces them and is not added to them.
    FreeLookRig::axisProvider = [&](std::string_view name) {
        asked.emplace_back(name);
        return name == "Mouse X" ? -1.0f : 1.0f;
    };
    const float x = s.rig.xAxisValue, y = s.rig.yAxisValue;
    s.rt.frame();
    // One question for each axis in a frame, x before y.
    EXPECT_EQ(asked, (std::vector<std::string>{"Mouse X", "Mouse Y"}));
    EXPECT_NEAR(s.rig.xAxisValue, x - 300 * s.dt(), 1e-4f);
    EXPECT_NEAR(s.rig.yAxisValue, y + 2 * s.dt(), 1e-5f);

    // The y axis runs from 0 to 1, the low to the high end of the orbit, so 5 comes back as 1.
    s.rig.yAxisValue = 5;  // written by game code: kept on the orbit
    s.rt.frame();
    EXPECT_FLOAT_EQ(s.rig.yAxisValue, 1);
}

TEST(InputDevicesFreeLook, OrbitsTheTargetFacingIt) {
    RigStage s;
    s.target.transform().setPosition({10, 0, 5});
    s.rig.followOffset = Vec3(0, 1, 0);
    s.rig.distance = 4;
    s.rig.lowAngle = 0;
    s.rig.highAngle = 90;
    // With no speed the frame leaves the two axis values as the test writes them.
    s.rig.xSpeed = s.rig.ySpeed = 0;
    s.rig.xAxisValue = 90;  // looking along +X: the camera is on the -X side
    s.rig.yAxisValue = 0;
    s.rt.frame();
    const Vec3 lookPoint(10, 1, 5);
    Vec3 at = s.lens.transform().position();
    // The look point is the target plus followOffset, (10, 1, 5); 4 units back along x gives x =
    // 6, and an angle of 0 keeps the camera level with it.
    EXPECT_NEAR(at.x, 6, 1e-4f);
    EXPECT_NEAR(at.y, 1, 1e-4f);
    EXPECT_NEAR(at.z, 5, 1e-4f);
    EXPECT_NEAR(glm::dot(s.lens.transform().forward(), glm::normalize(lookPoint - at)), 1, 1e-5f);

    // The full y value gives highAngle, 90 degrees, so the whole distance goes into height: 1 + 4
    // = 5.
    s.rig.yAxisValue = 1;  // straight above
    s.rt.frame();
    at = s.lens.transform().position();
    EXPECT_NEAR(glm::distance(at, Vec3(10, 5, 5)), 0, 1e-4f);
}

TEST(InputDevicesFreeLook, PriorityGoesToItsCamerasAndDecidesTheShownOne) {
    RigStage s;
    Object& other = s.rt.world().create("Other");
    auto& otherCamera = other.addComponent<Camera>();
    // Above the 10 that the rig starts with and hands to its camera, so this camera is shown
    // first.
    otherCamera.priority = 12;
    s.rt.frame();
    EXPECT_EQ(s.camera.priority, 10);
    EXPECT_EQ(s.rt.media().currentCamera(), &otherCamera);

    // The camera has the new priority and is the shown one before another frame runs.
    s.rig.setPriority(20);  // at once, e.g. when aiming
    EXPECT_EQ(s.camera.priority, 20);
    EXPECT_EQ(s.rt.media().currentCamera(), &s.camera);

    // 20 - 15 = 5, below the other camera's 12, so the view goes back to that one.
    s.rig.priority -= 15;  // written directly: applied by the end of the frame
    s.rt.frame();
    EXPECT_EQ(s.camera.priority, 5);
    EXPECT_EQ(s.rt.media().currentCamera(), &otherCamera);
}

}  // namespace
}  // namespace haulage::testing
