// On-foot box loading: offering, lifting and dropping boxes on their markers, the tutorial
// hands, arming the next box, joystick walking and the touch-drag camera inputs.

#include <gtest/gtest.h>

#include <vector>

#include "game_fixture.h"
#include "gameplay/cine_touch.h"
#include "gameplay/pick_up.h"
#include "gameplay/pickup_fix.h"
#include "gameplay/player_movement.h"
#include "gameplay/touch_feild.h"
#include "platform/input/input.h"
#include "platform/media/animator.h"
#include "platform/media/media_system.h"
#include "platform/physics/colliders.h"

namespace haulage::game {
namespace {

// One state is enough, because the tests read only the two parameters and never the state the
// animator is in.
AnimatorController walkerController() {
    AnimatorController c;
    c.name = "Walker";
    c.parameters = {{"IsLifting", AnimatorParameterType::Bool, false, 0},
                    {"IsWalking", AnimatorParameterType::Bool, false, 0}};
    AnimatorLayer base;
    base.name = "Base";
    base.defaultState = "Idle";
    base.states = {{"Idle", 1.0f, true, {}}};
    c.layers = {base};
    return c;
}

/// A box at the origin, the character's carry point far away, two shared buttons, three
/// drop-off markers along +X, the direction hints and the tutorial hands (inactive).
struct OnFootBoxes : testing::GameWorld {
    Object& character = rt.world().create("Character");
    // A child of the character, so moving the character carries the hands along, and a lifted box
    // with them.
    Object& hands = rt.world().create("Hands", &character.transform());
    Animator& animator = character.addComponent<Animator>();
    Button& pickupButton = rt.world().create("PickupButton").addComponent<Button>();
    Button& dropButton = rt.world().create("DropButton").addComponent<Button>();
    std::vector<Object*> markers;
    Object& pickUpDir = rt.world().create("PickUpDir");
    Object& dropOffDir = rt.world().create("DropOffDir");
    Object& hand1 = rt.world().create("TutHand1");
    Object& hand2 = rt.world().create("TutHand2");
    Object& boxObject = rt.world().create("Box");
    // Must stay below the members addBox() reads: members are initialised in declaration order,
    // and an earlier place would wire the box to references not yet bound.
    PickUp& box = addBox(boxObject);

    OnFootBoxes() {
        EXPECT_EQ(rt.media().addController(walkerController()), "");
        animator.controller = "Walker";
        // The hands start at the character's own position, so this puts them 50 from the box, far
        // outside both the offer and the lifting distance.
        character.transform().setPosition(Vec3(0, 0, -50));
        for (int i = 0; i < 3; ++i) {
            Object& m = rt.world().create("Marker" + std::to_string(i));
            // The markers stand at x = 20, 30 and 40, far enough apart that standing 2.4 from one
            // is not standing near another.
            m.transform().setPosition(Vec3(20.0f + 10.0f * static_cast<float>(i), 0, 0));
            markers.push_back(&m);
            box.dropPositions.emplace_back(&m);
        }
        dropOffDir.setActive(false);
        hand1.setActive(false);
        hand2.setActive(false);
    }

    // Wires a box to the shared buttons, hints and hands. Its dropPositions stay empty; the
    // constructor fills them for the fixture's first box only.
    PickUp& addBox(Object& o) {
        PickUp& p = o.addComponent<PickUp>();
        p.animator = animator;
        p.pickUpPoint = hands;
        p.pickupButton = pickupButton;
        p.dropButton = dropButton;
        p.pickUpDir = pickUpDir;
        p.dropOffDir = dropOffDir;
        p.tutHand1 = hand1;
        p.tutHand2 = hand2;
        return p;
    }

    /// Puts the carry point at `distance` from the box along +Z.
    void handsAt(float distance) {
        const Vec3 b = boxObject.transform().position();
        // Moves the hands alone. The character stays where it is, so the hands keep a local offset
        // that a test has to clear before it places them by moving the character.
        hands.transform().setPosition(b + Vec3(0, 0, distance));
    }
    // Shows the button directly instead of waiting for a frame to offer it. A failed ASSERT here
    // only leaves this helper, and the calling test runs on.
    void lift() {
        handsAt(1);
        pickupButton.object().setActive(true);
        ASSERT_TRUE(pickupButton.click());
        ASSERT_TRUE(box.isCarrying);
    }
    bool shown(const Button& b) const { return b.object().activeSelf(); }
};

TEST_F(OnFootBoxes, LiftedCarriedAndPutOnTheFirstMarkerOnce) {
    rt.frame();
    EXPECT_FALSE(shown(pickupButton));
    EXPECT_FALSE(shown(dropButton));

    // 2 lies inside the 2.5 offer distance.
    handsAt(2);
    rt.frame();
    EXPECT_TRUE(shown(pickupButton));
    EXPECT_TRUE(hand1.activeSelf());
    EXPECT_FALSE(shown(dropButton));

    ASSERT_TRUE(pickupButton.click());
    // Both lines log the flag before the lift sets it, which is why they say False although the
    // box is carried by the time click() returns.
    EXPECT_TRUE(rt.log().contains("isCarrying: False"));
    EXPECT_TRUE(rt.log().contains("isCarrying2: False"));
    EXPECT_TRUE(box.isCarrying);
    // Lifting makes the box a child of the hands and moves it onto them, from 2 away to no
    // distance at all.
    EXPECT_EQ(boxObject.transform().parent(), &hands.transform());
    EXPECT_LT(glm::length(boxObject.transform().position() - hands.transform().position()), 1e-4f);
    EXPECT_FALSE(shown(pickupButton));
    EXPECT_FALSE(pickUpDir.activeSelf());
    EXPECT_TRUE(dropOffDir.activeSelf());
    EXPECT_TRUE(animator.getBool("IsLifting"));

    // A second press while carrying only logs.
    pickupButton.object().setActive(true);
    pickupButton.click();
    EXPECT_TRUE(rt.log().contains("isCarrying: True"));
    // The second line is written only on the path that lifts, so its count stays at 1 while the
    // first line is logged again.
    EXPECT_EQ(rt.log().count("isCarrying2:"), 1u);
    pickupButton.object().setActive(false);

    // Carried to within 2.5 of the second marker, while holding the box away from the first.
    character.transform().setPosition(markers[1]->transform().position() + Vec3(0, 0, 2.4f));
    // Clears the offset left by handsAt(2). With the character at z = -50 it was 52, and would
    // hold the box that much further along +Z than the character.
    hands.transform().setLocalPosition(Vec3(0));
    rt.frame();
    EXPECT_TRUE(shown(dropButton));
    EXPECT_TRUE(hand2.activeSelf());
    EXPECT_TRUE(rt.log().contains("Pos Check"));
    EXPECT_FALSE(shown(pickupButton));  // not offered while carrying

    // The tutorial counts as done only after a completed drop; lifting and carrying have not
    // stored anything yet.
    EXPECT_EQ(stored.get(key::handTutorial), 0);
    ASSERT_TRUE(dropButton.click());
    // The index chooses the marker, not where the box was released.
    EXPECT_EQ(boxObject.transform().parent(), nullptr);
    EXPECT_LT(glm::length(boxObject.transform().position() - markers[0]->transform().position()), 1e-4f);
    EXPECT_FALSE(markers[0]->activeSelf());
    EXPECT_TRUE(markers[1]->activeSelf());
    EXPECT_EQ(box.currentPositionIndex, 1);
    EXPECT_FALSE(box.isCarrying);
    EXPECT_FALSE(animator.getBool("IsLifting"));
    EXPECT_FALSE(shown(dropButton));
    // The box switches itself off once dropped, and the marker it used went inactive above, so
    // neither takes part in a second delivery.
    EXPECT_FALSE(box.enabled());
    EXPECT_EQ(stored.get(key::handTutorial), 1);
}

TEST_F(OnFootBoxes, DropWithoutCarryingOrMarkersChangesNothing) {
    rt.frame();
    dropButton.object().setActive(true);
    // The button is pressed with nothing in hand: the press is logged, but the box stays enabled
    // and its marker stays free.
    dropButton.click();
    EXPECT_TRUE(rt.log().contains("isCarrying: False"));
    EXPECT_TRUE(box.enabled());
    EXPECT_TRUE(markers[0]->activeSelf());

    lift();
    // With no marker to choose, the drop has to leave the box in the hands and the tutorial
    // unfinished.
    box.dropPositions.clear();
    dropButton.object().setActive(true);
    dropButton.click();
    EXPECT_TRUE(box.isCarrying);
    EXPECT_EQ(boxObject.transform().parent(), &hands.transform());
    EXPECT_EQ(stored.get(key::handTutorial), 0);
}

TEST_F(OnFootBoxes, HandTutorialDoneNeverShowsTheHands) {
    // Stored before the first frame, so the box never runs with the tutorial still open.
    stored.set(key::handTutorial, 1);
    handsAt(1);
    rt.frame();
    EXPECT_TRUE(shown(pickupButton));
    lift();
    // Standing right on the marker offers the drop, which shows that the hands stay hidden because
    // of the stored value and not for lack of reach.
    character.transform().setPosition(markers[0]->transform().position());
    hands.transform().setLocalPosition(Vec3(0));
    rt.frame();
    EXPECT_TRUE(shown(dropButton));
    EXPECT_FALSE(hand1.activeSelf());
    EXPECT_FALSE(hand2.activeSelf());
}

struct Reach {
    const char* name;
    float distance;
    bool offered;  ///< the pick-up button appears (2.5)
    bool lifted;   ///< a press of a button already shown lifts it (3)
};

class OnFootReach : public OnFootBoxes, public ::testing::WithParamInterface<Reach> {};

// Offering and lifting use different limits. At 2.7 a frame no longer shows the button, yet a
// press of a button that is already showing still lifts the box.
TEST_P(OnFootReach, OfferedWithinTwoAndAHalfLiftedWithinThree) {
    const Reach c = GetParam();
    rt.frame();
    handsAt(c.distance);
    rt.frame();
    EXPECT_EQ(shown(pickupButton), c.offered);
    // Shown by hand so that the press is tried at every distance, including those where the frame
    // before did not offer it.
    pickupButton.object().setActive(true);
    pickupButton.click();
    EXPECT_EQ(box.isCarrying, c.lifted);
    // Only a successful lift hides the button. At 3.1 it stays as the test left it, showing.
    EXPECT_EQ(shown(pickupButton), !c.lifted);
}

// 2.5 and 3.0 pin both limits as inclusive, 2.7 falls between them, and 3.1 is past both.
INSTANTIATE_TEST_SUITE_P(OnFoot, OnFootReach,
                         ::testing::Values(Reach{"AtTheOfferDistance", 2.5f, true, true},
                                           Reach{"BetweenOfferAndReach", 2.7f, false, true},
                                           Reach{"AtTheReach", 3.0f, false, true},
                                           Reach{"BeyondTheReach", 3.1f, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MarkerCase {
    const char* name;
    int markerCount;
    int startIndex;
    std::vector<int> usedBefore;  ///< markers already inactive
    // Index of the marker the box must end up on, counted in the fixture's markers.
    int placedOn;
    int nextIndex;
};

class OnFootMarkers : public OnFootBoxes, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(OnFootMarkers, DropChoosesTheMarkerByIndexAndWraps) {
    const MarkerCase& c = GetParam();
    // Keeps the first markerCount markers, so with 1 the index after 0 wraps back to 0.
    box.dropPositions.resize(static_cast<std::size_t>(c.markerCount));
    box.currentPositionIndex = c.startIndex;
    // An inactive marker counts as used, the same state a drop leaves it in.
    for (int used : c.usedBefore) markers[static_cast<std::size_t>(used)]->setActive(false);
    rt.frame();
    lift();
    dropButton.object().setActive(true);
    ASSERT_TRUE(dropButton.click());
    const Object& on = *markers[static_cast<std::size_t>(c.placedOn)];
    EXPECT_LT(glm::length(boxObject.transform().position() - on.transform().position()), 1e-4f);
    EXPECT_FALSE(on.activeSelf());
    EXPECT_EQ(box.currentPositionIndex, c.nextIndex);
    EXPECT_EQ(stored.get(key::handTutorial), 1);
}

// The search starts at startIndex and takes the first active marker; the next index is one
// further, modulo the count. With 3 markers, start 0 and marker 0 used, the box goes to 1 and the
// index becomes 2. With all used and start 1, it takes the following marker, 2, and the index
// wraps to 0.
INSTANTIATE_TEST_SUITE_P(
    OnFoot, OnFootMarkers,
    ::testing::Values(MarkerCase{"OneMarkerWrapsToZero", 1, 0, {}, 0, 0},
                      MarkerCase{"LastMarkerWraps", 3, 2, {}, 2, 0},
                      MarkerCase{"UsedMarkerSkipped", 3, 0, {0}, 1, 2},
                      MarkerCase{"AllUsedTakesTheNextAgain", 3, 1, {0, 1, 2}, 2, 0},
                      MarkerCase{"OneUsedMarkerTakenAgain", 1, 0, {0}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OnFootBoxes, NextBoxArmedOnlyOnceThePreviousIsLifted) {
    Object& secondObject = rt.world().create("Box2");
    secondObject.transform().setPosition(Vec3(0, 0, 40));
    PickUp& second = addBox(secondObject);
    // Starts disabled, so that only PickupFix can bring the second box into play.
    second.setEnabled(false);
    PickupFix& fix = rt.world().create("Fix").addComponent<PickupFix>();
    fix.dropBtnPress = box;
    fix.pickUp = secondObject;
    // Several idle frames show that PickupFix keeps waiting while the first box has not been
    // lifted.
    rt.frames(3);
    EXPECT_FALSE(second.enabled());
    EXPECT_TRUE(fix.enabled());
    lift();
    rt.frame();
    EXPECT_TRUE(second.enabled());
    // PickupFix switches itself off after arming the next box, so it acts once.
    EXPECT_FALSE(fix.enabled());
    rt.frame();
    EXPECT_TRUE(second.firstFrameDone());
}

TEST_F(OnFootBoxes, SharedButtonReachesEveryBoxEachDecidingForItself) {
    Object& secondObject = rt.world().create("Box2");
    // The lift puts the hands at z = 1, which leaves this box 39 away and well past the reach of
    // 3.
    secondObject.transform().setPosition(Vec3(0, 0, 40));
    PickUp& second = addBox(secondObject);
    rt.frame();
    lift();
    EXPECT_FALSE(second.isCarrying);  // too far away
    // One click writes one line per box, since each box listens to the same button and logs its
    // own flag.
    EXPECT_EQ(rt.log().count("isCarrying: False"), 2u);
}

// ---- walking -------------------------------------------------------------------------------

struct OnFootWalking : testing::GameWorld {
    Object& walker = rt.world().create("Walker");
    OnScreenJoystick& stick = rt.world().create("Stick").addComponent<OnScreenJoystick>();
    Animator& animator = walker.addComponent<Animator>();
    PlayerMovement& movement;

    // Declared last, movement can be bound through addMovement(), which needs walker and stick to
    // exist already.
    OnFootWalking() : movement(addMovement()) {
        Object& ground = rt.world().create("Ground");
        // The ground is 1 thick and centred at -0.5, so its top lies at y = 0, just below the
        // walker's start at 0.02.
        ground.transform().setPosition(Vec3(0, -0.5f, 0));
        ground.addComponent<BoxCollider>().size = Vec3(400, 1, 400);
        EXPECT_EQ(rt.media().addController(walkerController()), "");
        animator.controller = "Walker";
        walker.transform().setPosition(Vec3(0, 0.02f, 0));
        walker.transform().setEulerAngles(Vec3(0, 90, 0));  // forward is +X, right is -Z
    }
    PlayerMovement& addMovement() {
        walker.addComponent<CharacterMover>();
        PlayerMovement& m = walker.addComponent<PlayerMovement>();
        m.joyStick = stick;
        return m;
    }
};

TEST_F(OnFootWalking, WalksAlongItsOwnAxesAtSpeedMove) {
    rt.input().setJoystick(Vec2(0, 1));
    // 60 frames of 1/60 s make one second, so the distance of 5 is also the speed.
    rt.frames(61);  // the stick reads from the second frame on: 60 frames of walking
    const Vec3 p = walker.transform().position();
    EXPECT_NEAR(p.x, 5.0f, 0.1f);
    EXPECT_NEAR(p.z, 0.0f, 0.05f);
    EXPECT_TRUE(animator.getBool("IsWalking"));
    // addMovement() never sets controller, so the component must have found the mover on its own
    // object.
    EXPECT_EQ(movement.controller.get(), walker.getComponent<CharacterMover>());

    rt.input().setJoystick(Vec2(1, 0));
    // Half a second at speed 5 gives about 2.5 to the right, which is -Z here; the bound of -2
    // leaves room for the frame in which the new stick value arrives.
    rt.frames(30);
    EXPECT_LT(walker.transform().position().z, -2.0f);
}

TEST_F(OnFootWalking, TheWalkingKeysWorkBesideTheJoystickAndTheLargerInputWins) {
    walker.transform().setRotation(kIdentityRotation);  // forward is +Z, right is +X
    const struct {
        const char* name;
        Vec2 stick, keys;  // (horizontal, vertical)
        // On each axis the input of larger magnitude is taken with its sign and multiplied by 5:
        // stick 0.4 against keys -1 gives -5, and stick 0.5 against keys -0.25 gives 2.5. The axes
        // are chosen separately and the result is not normalised, so one full axis each gives 5 on
        // both.
        Vec2 step;         // where one second of walking goes, in x and z
    } cases[] = {
        {"keys alone", Vec2(0), Vec2(0, 1), Vec2(0, 5)},
        {"the stick alone", Vec2(-1, 0), Vec2(0), Vec2(-5, 0)},
        {"the keys push further", Vec2(0, 0.4f), Vec2(0, -1), Vec2(0, -5)},
        {"the stick pushes further", Vec2(0.5f, 0), Vec2(-0.25f, 0), Vec2(2.5f, 0)},
        {"one axis each", Vec2(1, 0), Vec2(0, 1), Vec2(5, 5)},
    };
    for (const auto& c : cases) {
        rt.input().setJoystick(c.stick);
        rt.input().setAxis("Horizontal", c.keys.x);
        rt.input().setAxis("Vertical", c.keys.y);
        rt.frame();  // the new readings take effect
        // Measured from here, so a case does not depend on where the ones before it left the
        // walker.
        const Vec3 from = walker.transform().position();
        rt.frames(60);
        const Vec3 moved = walker.transform().position() - from;
        EXPECT_NEAR(moved.x, c.step.x, 0.15f) << c.name;
        EXPECT_NEAR(moved.z, c.step.y, 0.15f) << c.name;
    }
}

TEST_F(OnFootWalking, SmallDeflectionIsNotWalking) {
    walker.transform().setRotation(kIdentityRotation);
    // The second deflection has a length of about 0.099 and the third sits at 0.1. Neither walks,
    // while 0.2 along one axis does.
    for (const Vec2 raw : {Vec2(0), Vec2(0.07f, 0.07f), Vec2(0.1f, 0)}) {
        rt.input().setJoystick(raw);
        // Two frames, because a new stick value takes effect one frame after it is set.
        rt.frames(2);
        EXPECT_FALSE(animator.getBool("IsWalking")) << raw.x << "," << raw.y;
    }
    rt.input().setJoystick(Vec2(0.2f, 0));
    rt.frames(2);
    EXPECT_TRUE(animator.getBool("IsWalking"));
}

TEST_F(OnFootWalking, FallSpeedGrowsWithoutBoundOrGroundReset) {
    rt.frames(120);
    // Two seconds at -15 per second give -30 although the walker stands on the ground the whole
    // time; the ground stops the body, not the growth of the speed.
    EXPECT_NEAR(movement.verticalVelocity, -15.0f * 2, 0.01f);
    EXPECT_NEAR(walker.transform().position().y, 0, 0.05f);
    movement.verticalVelocity = 60;  // above the limit: left alone
    // Called directly to look at a single step: a frame's worth of gravity would have made it
    // 59.75.
    movement.GravityHandling();
    EXPECT_FLOAT_EQ(movement.verticalVelocity, 60);
}

// ---- touch drags ---------------------------------------------------------------------------

struct OnFootTouch : testing::GameWorld {
    TouchFeild& field = rt.world().create("Field").addComponent<TouchFeild>();
    // Sets only the input state. The field learns of a press or a release through OnPointerDown
    // and OnPointerUp, which the tests call themselves.
    void touch(int id, float x, float y, TouchPhase phase) { rt.input().setTouch(id, Vec2(x, y), phase); }
    // mousePosition is static and a test may store a lambda that refers to its own local variable,
    // so it is cleared before another test could call it.
    ~OnFootTouch() override { TouchFeild::mousePosition = nullptr; }
};

TEST_F(OnFootTouch, SecondFingerIgnoredUntilTheFirstLifts) {
    touch(0, 100, 100, TouchPhase::Began);
    rt.frame();
    field.OnPointerDown({0, Vec2(100, 100)});
    touch(1, 500, 300, TouchPhase::Began);
    field.OnPointerDown({1, Vec2(500, 300)});
    EXPECT_EQ(field.pointerId, 0);
    // From (100, 100) to (110, 95) is the expected (10, -5). The second finger moves 100 in the
    // same frame and must add nothing.
    touch(0, 110, 95, TouchPhase::Moved);
    touch(1, 600, 300, TouchPhase::Moved);
    rt.frame();
    EXPECT_EQ(field.TouchDist, Vec2(10, -5));
    rt.frame();  // the finger held still
    // TouchDist is the movement of the last frame, not the total since the press.
    EXPECT_EQ(field.TouchDist, Vec2(0, 0));

    // Lifting a finger that does not hold the field leaves the drag running; only the holder's
    // release frees it and puts pointerId back to -1.
    field.OnPointerUp({1, Vec2(600, 300)});
    EXPECT_TRUE(field.pressed);
    field.OnPointerUp({0, Vec2(110, 95)});
    EXPECT_FALSE(field.pressed);
    EXPECT_EQ(field.pointerId, -1);
    field.OnPointerDown({1, Vec2(600, 300)});
    EXPECT_EQ(field.pointerId, 1);
}

TEST_F(OnFootTouch, MouseDragsAndSteersTheRig) {
    Vec2 mouse(300, 200);
    TouchFeild::mousePosition = [&] { return mouse; };
    FreeLookRig& rig = rt.world().create("Rig").addComponent<FreeLookRig>();
    CineTouch& cine = rt.world().create("Cine").addComponent<CineTouch>();
    cine.cineCam = rig;
    cine.touchField = field;
    // Keeps every other axis input at zero, so the rig moves only through CineTouch.
    FreeLookRig::axisProvider = [](std::string_view) { return 0.0f; };
    rt.frame();
    // Id -1 matches no touch set in the input, so the drag is followed through mousePosition.
    field.OnPointerDown({-1, mouse});
    mouse = Vec2(303, 201);
    rt.frame();
    EXPECT_EQ(field.TouchDist, Vec2(3, 1));
    rt.frame();  // no further movement
    EXPECT_EQ(field.TouchDist, Vec2(0, 0));
    // Set by hand because the still frame before cleared it. everyFrame() is then called alone, so
    // the field gets no chance to recompute the value first.
    field.TouchDist = Vec2(3, 1);
    const float x0 = rig.xAxisValue;
    const float y0 = rig.yAxisValue;
    cine.everyFrame();
    const float dt = static_cast<float>(rt.time().frameTime());
    // The horizontal drag is scaled 200 times more than the vertical one. In a frame of 1/60 s, a
    // drag of (3, 1) turns x by 20 and y by about 0.033.
    EXPECT_NEAR(rig.xAxisValue - x0, 3 * 200 * 2 * dt, 1e-3f);
    EXPECT_NEAR(rig.yAxisValue - y0, 1 * 2 * dt, 1e-5f);
    FreeLookRig::axisProvider = nullptr;
}

}  // namespace
}  // namespace haulage::game
