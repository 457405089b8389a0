// Props and UI decorations that move and turn, the scrolling texture, and the small switches
// that tie an object's visibility to another object, a stored flag or the medium banner.

#include "gameplay/small_behaviours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ads/admob_ads_manager.h"
#include "game_fixture.h"
#include "platform/automation/session.h"
#include "platform/media/mesh_renderer.h"
#include "platform/services/services.h"
#include "state/stored_keys.h"

namespace haulage::game {
namespace {

using SmallBehaviours = testing::GameWorld;

// Compares each axis on its own, so a failure names the component that is off. The tolerance is
// absolute, not relative to the size of the values.
void expectNear(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST_F(SmallBehaviours, DescriptionsGiveEveryFieldItsDefault) {
    struct Expected {
        // Held by reference, so a row points at the class's own description and the test reads the
        // default from there.
        const ClassInfo& info;
        const char* field;
        Value value;
    };
    const Expected cases[] = {
        {smoothZmovement::staticClassInfo(), "speed", Value(1.0f)},
        {smoothZmovement::staticClassInfo(), "distance", Value(5.0f)},
        {smoothZmovement::staticClassInfo(), "duration", Value(3.0f)},
        {MoveLeftRight::staticClassInfo(), "speed", Value(2.0f)},
        {MoveLeftRight::staticClassInfo(), "distance", Value(1.0f)},
        {TranslateUPZANDDOWNZ::staticClassInfo(), "speed", Value(2.0f)},
        {TranslateUPZANDDOWNZ::staticClassInfo(), "height", Value(1.0f)},
        {RotateUIImage::staticClassInfo(), "rotationSpeed", Value(100.0f)},
        {ImageRotator::staticClassInfo(), "rotationSpeed", Value(90.0f)},
        {Animationtexture::staticClassInfo(), "Animationspeed", Value(Vec2(-0.5f, 0))},
        {Animationtexture::staticClassInfo(), "uvOffset", Value(Vec2(0, 0))},
    };
    for (const auto& c : cases) {
        const FieldInfo* f = c.info.field(c.field);
        // Stops the test here, because the next check dereferences the field.
        ASSERT_NE(f, nullptr) << c.info.name << "." << c.field;
        // Both sides are compared as text, so one check serves the float and the Vec2 rows alike.
        EXPECT_EQ(toString(f->defaultValue), toString(c.value)) << c.info.name << "." << c.field;
    }
    // The registry is searched by the spelled-out class name, so renaming a class breaks this
    // lookup even when the code still compiles. Classes without a row in the table above, such as
    // RotateObj, are covered here.
    for (const char* name : {"smoothZmovement", "MoveLeftRight", "TranslateUPZANDDOWNZ", "RotateObj", "RotateUIImage",
                             "ImageRotator", "Animationtexture", "deactivateMeWhen", "disableTutorialForever",
                             "onEnableDisable", "onEnableEnable", "whileEnabledThenOnDis", "onEnableDisableComponent"})
        EXPECT_NE(ClassRegistry::instance().find(name), nullptr) << name;
    EXPECT_NE(disableTutorialForever::staticClassInfo().operation("disableTutImageForEver"), nullptr);
}

// ---- movers --------------------------------------------------------------------------------

struct GlideFixture : SmallBehaviours {
    Object& body = rt.world().create("Crate");
    smoothZmovement* glide = nullptr;

    GlideFixture() {
        body.transform().setPosition(Vec3(1, 2, 3));
        auto& rb = body.addComponent<RigidBody>();
        // Kinematic and without gravity, so physics does not pull the crate and its position shows
        // the glide's work alone.
        rb.isKinematic = true;
        rb.useGravity = false;
        glide = &body.addComponent<smoothZmovement>();
    }
};

using SmallBehavioursGlide = GlideFixture;

TEST_F(SmallBehavioursGlide, TravelsFiveUnitsAlongWorldZInThreeSecondsThenStopsForGood) {
    rt.frame();
    // The first frame fixes the target: the start z of 3 plus the default distance of 5 gives 8,
    // with x and y kept.
    expectNear(glide->targetPosition, Vec3(1, 2, 8));
    rt.frames(60);
    const Vec3 midway = body.transform().position();
    // The bounds are loose on purpose of the check: after about one of three seconds the crate
    // must be under way and not yet there, whatever the easing curve.
    EXPECT_GT(midway.z, 3.1f);
    EXPECT_LT(midway.z, 8.0f);
    EXPECT_TRUE(glide->enabled());

    const double seconds = gameSecondsUntil([&] { return !glide->enabled(); });
    // 61 frames of a sixtieth of a second ran before the wait began, so they are added to the
    // measured time. The sum must match the default duration of 3 seconds to within three frames.
    EXPECT_NEAR(seconds + 61.0 / 60.0, 3.0, 0.05);
    rt.frames(2);
    expectNear(body.transform().position(), Vec3(1, 2, 8));

    body.transform().setPosition(Vec3(1, 2, 0));  // nothing pulls it back any more
    rt.frames(60);
    expectNear(body.transform().position(), Vec3(1, 2, 0));
}

TEST_F(SmallBehavioursGlide, HoldsStillWhileTheGameIsPaused) {
    // Half a second of the three-second glide is used up before the pause.
    rt.frames(30);
    const Vec3 before = body.transform().position();
    rt.time().setTimeScale(0);
    // Ten seconds of real time, far longer than the glide lasts, so a glide timed by the real
    // clock would have finished here.
    rt.frames(600);
    expectNear(body.transform().position(), before);
    EXPECT_TRUE(glide->enabled());
    rt.time().setTimeScale(1);
    // About 2.5 seconds should be left after the first half second. A result near zero would mean
    // that the pause had counted towards the duration.
    EXPECT_GT(gameSecondsUntil([&] { return !glide->enabled(); }), 2.0);
    expectNear(body.transform().position(), Vec3(1, 2, 8));
}

// One mover under test. The attach function sets speed 3 and amplitude 2 on whichever component it
// adds, so a single formula can predict both movers.
struct Swing {
    const char* name;
    // Used as an index into Vec3; the two remaining axes must stay at their start values.
    int axis;  // 0 x, 1 y
    void (*attach)(Object&);
};

class SmallBehavioursSwing : public SmallBehaviours, public ::testing::WithParamInterface<Swing> {};

// The swing's phase comes from the shared game clock and not from the moment a component was
// added. Two copies added 37 frames apart must therefore show the same offset from their own start
// positions on every frame checked.
TEST_P(SmallBehavioursSwing, FollowsTheGameClockSoLateCopiesMoveInStep) {
    const Swing s = GetParam();
    Object& early = rt.world().create("Early");
    early.transform().setPosition(Vec3(1, 2, 3));
    s.attach(early);
    // Puts the clock at roughly 0.62 seconds, where the sine of three times that is about 0.96. A
    // late copy that began its own phase at zero would be almost two units away from the expected
    // offset.
    rt.frames(37);
    Object& late = rt.world().create("Late");
    late.transform().setPosition(Vec3(-4, 5, 6));
    s.attach(late);
    for (int i = 0; i < 50; ++i) {
        rt.frame();
        // Read after the frame has run, so it uses the same clock value the movers saw. The 2 and
        // the 3 are the amplitude and speed set in the parameter list.
        const float expected = 2.0f * std::sin(static_cast<float>(rt.time().gameClock()) * 3.0f);
        // The two start positions differ, so subtracting them leaves the bare swing and makes the
        // copies comparable.
        const Vec3 a = early.transform().position() - Vec3(1, 2, 3);
        const Vec3 b = late.transform().position() - Vec3(-4, 5, 6);
        ASSERT_NEAR(a[s.axis], expected, 1e-4f) << "frame " << i;
        ASSERT_NEAR(b[s.axis], expected, 1e-4f) << "frame " << i;
        for (int other = 0; other < 3; ++other) {
            // The swinging axis was checked above; what remains must not drift at all.
            if (other == s.axis) continue;
            ASSERT_NEAR(a[other], 0, 1e-5f);
            ASSERT_NEAR(b[other], 0, 1e-5f);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(SmallBehaviours, SmallBehavioursSwing,
                         ::testing::Values(Swing{"LeftRight", 0,
                                                 [](Object& o) {
                                                     auto& m = o.addComponent<MoveLeftRight>();
                                                     // Speed and distance both differ from their defaults
                                                     // of 2 and 1, so a mover that ignored its fields
                                                     // would fail.
                                                     m.speed = 3;
                                                     m.distance = 2;
                                                 }},
                                           Swing{"UpDown", 1,
                                                 [](Object& o) {
                                                     auto& m = o.addComponent<TranslateUPZANDDOWNZ>();
                                                     m.speed = 3;
                                                     // The same amplitude as the other mover, through a
                                                     // field with another name.
                                                     m.height = 2;
                                                 }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmallBehaviours, LeftRightKeepsTheCurrentHeightAndDepth) {
    Object& o = rt.world().create("Sign");
    o.addComponent<MoveLeftRight>();
    rt.frame();
    // Moved from outside after the mover has started. The next frame must take height and depth
    // from the current position, not from one remembered at the start. The new x is not checked,
    // because the swing overwrites it.
    o.transform().setPosition(Vec3(0, 7, -2));
    rt.frame();
    EXPECT_FLOAT_EQ(o.transform().position().y, 7);
    EXPECT_FLOAT_EQ(o.transform().position().z, -2);
}

// ---- rotators ------------------------------------------------------------------------------

TEST_F(SmallBehaviours, RotateObjCopiesTheTargetsWorldRotation) {
    Object& parent = rt.world().create("Parent");
    parent.transform().setEulerAngles(Vec3(0, 30, 0));
    // Turned 20 degrees about its own Z under a parent turned 30 about Y. Its world angles are (0,
    // 30, 20) and its local ones (0, 0, 20), so copying the wrong pair shows up.
    Object& target = rt.world().create("Target", &parent.transform());
    target.transform().setLocalEulerAngles(Vec3(0, 0, 20));
    Object& follower = rt.world().create("Follower");
    auto& r = follower.addComponent<RotateObj>();
    rt.frame();
    expectNear(follower.transform().eulerAngles(), Vec3(0, 0, 0));  // no target: untouched
    r.target = target;
    rt.frame();
    expectNear(follower.transform().eulerAngles(), target.transform().eulerAngles());
    target.destroy();
    rt.frames(2);  // gone: the last copy stays
    // The angles are written out because the destroyed target can no longer be asked for them.
    expectNear(follower.transform().eulerAngles(), Vec3(0, 30, 20));
}

// One case of the two spinning components. The parent and grandparent flags matter just for
// ImageRotator, since the other branch does not apply them.
struct Spin {
    const char* name;
    bool imageRotator;
    bool parentOwnFlag;
    bool grandparentActive;
    // The turn expected from 30 frames at the default speed: 100 degrees a second gives 50, 90
    // gives 45, and a switched-off parent gives 0.
    float degreesPerHalfSecond;
};

class SmallBehavioursSpin : public SmallBehaviours, public ::testing::WithParamInterface<Spin> {};

TEST_P(SmallBehavioursSpin, TurnsAboutLocalZInRealTimeEvenWhilePaused) {
    const Spin s = GetParam();
    Object& top = rt.world().create("Top");
    // Placed below a second object, so that its own flag can be on while an inactive ancestor
    // keeps it inactive in the hierarchy.
    Object& holder = rt.world().create("Holder", &top.transform());
    // Kept outside that hierarchy, so switching the holder or its ancestor off cannot stop the
    // spinner's own updates.
    Object& icon = rt.world().create("Spinner");
    // A start angle other than zero shows that the turn is added to the angle already there, for
    // example 10 + 45 = 55.
    icon.transform().setLocalEulerAngles(Vec3(0, 0, 10));
    if (s.imageRotator) {
        auto& r = icon.addComponent<ImageRotator>();
        r.parent = holder;
        holder.setActive(s.parentOwnFlag);
        top.setActive(s.grandparentActive);
    } else {
        icon.addComponent<RectTransform>();
        icon.addComponent<RotateUIImage>();
    }
    // With the scale at zero game time stands still, so whatever turn is seen must come from real
    // time.
    rt.time().setTimeScale(0);
    rt.frames(30);  // half a second of real time
    EXPECT_NEAR(icon.transform().localEulerAngles().z, 10 + s.degreesPerHalfSecond, 1e-2f);
    EXPECT_NEAR(icon.transform().localEulerAngles().x, 0, 1e-3f);
}

// The third row is the telling one: the parent's own flag is on but its ancestor is off, and the
// image still turns. The component goes by the parent's own flag, not by whether it is active in
// the hierarchy.
INSTANTIATE_TEST_SUITE_P(SmallBehaviours, SmallBehavioursSpin,
                         ::testing::Values(Spin{"UIImage", false, true, true, 50},
                                           Spin{"RotatorParentActive", true, true, true, 45},
                                           Spin{"RotatorParentOwnFlagOnly", true, true, false, 45},
                                           Spin{"RotatorParentOff", true, false, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmallBehaviours, TextureScrollsInGameTimeAndReachesTheRendererOnlyWhileItIsEnabled) {
    Object& road = rt.world().create("Road");
    auto& renderer = road.addComponent<MeshRenderer>();
    // Two materials, so the test can show that the first one scrolls and the second stays at zero.
    renderer.materials = {Material{"asphalt", {}}, Material{"kerb", {}}};
    auto& scroll = road.addComponent<Animationtexture>();
    rt.frames(60);
    // The default speed of -0.5 a second times the game clock, so x is near -0.5 after these 60
    // frames.
    EXPECT_NEAR(scroll.uvOffset.x, -0.5f * static_cast<float>(rt.time().gameClock()), 1e-4f);
    EXPECT_FLOAT_EQ(scroll.uvOffset.y, 0);
    EXPECT_EQ(renderer.materials[0].textureOffset, scroll.uvOffset);
    EXPECT_EQ(renderer.materials[1].textureOffset, Vec2(0, 0));

    // A disabled renderer stops receiving the offset, but the component goes on adding to its own.
    renderer.enabled = false;
    const Vec2 shown = renderer.materials[0].textureOffset;
    rt.frames(30);
    EXPECT_EQ(renderer.materials[0].textureOffset, shown);
    // The speed is negative, so going on means a smaller x: from about -0.5 to about -0.75 in half
    // a second.
    EXPECT_LT(scroll.uvOffset.x, shown.x);

    // Time is stopped before the renderer comes back, so the offset cannot grow while the
    // hand-over is checked.
    rt.time().setTimeScale(0);
    renderer.enabled = true;
    const Vec2 held = scroll.uvOffset;
    rt.frames(30);
    EXPECT_EQ(scroll.uvOffset, held);
    // The material jumps straight to the offset built up meanwhile. The write to the renderer
    // happens even when no game time passes.
    EXPECT_EQ(renderer.materials[0].textureOffset, held);
}

// ---- show and hide helpers -------------------------------------------------------------------

struct Switch {
    const char* name;
    // A plain function pointer, so the rows below must use lambdas that capture nothing.
    void (*attach)(Object& helper, Object& other);
    bool otherStartsActive;
    bool otherActiveAfter;
    // False for a helper that switches off its own object, as deactivateMeWhen does once its
    // canvas is active.
    bool helperActiveAfter;
};

class SmallBehavioursSwitch : public SmallBehaviours, public ::testing::WithParamInterface<Switch> {};

TEST_P(SmallBehavioursSwitch, ActsOnTheOtherObjectOnceTheHelperIsOn) {
    const Switch s = GetParam();
    Object& other = rt.world().create("Other");
    other.setActive(s.otherStartsActive);
    Object& helper = rt.world().create("Helper");
    // Off before the component is added, so its references are in place by the time it is first
    // enabled.
    helper.setActive(false);
    s.attach(helper, other);
    rt.frame();
    EXPECT_EQ(other.activeSelf(), s.otherStartsActive);  // nothing while the helper is off
    helper.setActive(true);
    // Gives helpers that act during a frame their turn, besides those that act on being enabled.
    rt.frame();
    EXPECT_EQ(other.activeSelf(), s.otherActiveAfter);
    EXPECT_EQ(helper.activeSelf(), s.helperActiveAfter);
}

// The list in the first row ends in a null entry, which must be passed over without harm. The last
// two rows attach the same component and differ in the canvas's state alone, which decides whether
// the helper switches itself off.
INSTANTIATE_TEST_SUITE_P(
    SmallBehaviours, SmallBehavioursSwitch,
    ::testing::Values(
        Switch{"EnableEnablesTheList",
               [](Object& h, Object& o) { h.addComponent<onEnableEnable>().thingsToEnable = {o, nullptr}; }, false,
               true, true},
        Switch{"EnableDisablesTheObject",
               [](Object& h, Object& o) { h.addComponent<onEnableDisableComponent>().objectToDisable = o; }, true,
               false, true},
        Switch{"JoystickTurnedOff",
               [](Object& h, Object& o) { h.addComponent<whileEnabledThenOnDis>().gameJoystick = o; }, true, false,
               true},
        Switch{"DeactivatesItselfOnceTheCanvasIsUp",
               [](Object& h, Object& o) { h.addComponent<deactivateMeWhen>().particleCanvas = o; }, true, true,
               false},
        Switch{"StaysWhileTheCanvasIsDown",
               [](Object& h, Object& o) { h.addComponent<deactivateMeWhen>().particleCanvas = o; }, false, false,
               true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SmallBehaviours, EnableHelpersActAgainOnEveryEnable) {
    Object& a = rt.world().create("A");
    Object& b = rt.world().create("B");
    Object& helper = rt.world().create("Helper");
    helper.addComponent<onEnableEnable>().thingsToEnable = {a, b};
    auto& off = helper.addComponent<onEnableDisableComponent>();
    Object& victim = rt.world().create("Victim");
    off.objectToDisable = victim;
    rt.frame();
    // Sets the three objects to the opposite of what the helpers want, so that the next enable has
    // something to change.
    a.setActive(false);
    b.setActive(false);
    victim.setActive(true);  // the last enable has passed: it stays
    rt.frame();
    EXPECT_TRUE(victim.activeSelf());
    // No frame runs between this and the checks, so the helpers must act inside the call that
    // switches their object on.
    helper.setActive(false);
    helper.setActive(true);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_TRUE(b.activeSelf());
    EXPECT_FALSE(victim.activeSelf());
}

TEST_F(SmallBehaviours, JoystickStaysOffWhileEnabledAndComesBackWhenSwitchedOff) {
    Object& joystick = rt.world().create("Joystick");
    Object& helper = rt.world().create("Helper");
    auto& hold = helper.addComponent<whileEnabledThenOnDis>();
    hold.gameJoystick = joystick;
    rt.frame();
    EXPECT_FALSE(joystick.activeSelf());
    joystick.setActive(true);  // something else turns it back on
    rt.frame();
    EXPECT_FALSE(joystick.activeSelf());
    // Disables the component while its object stays active. The joystick must return within this
    // call, before another frame runs.
    hold.setEnabled(false);
    EXPECT_TRUE(joystick.activeSelf());
    // Shows that the disabled component has stopped switching the joystick off.
    rt.frames(3);
    EXPECT_TRUE(joystick.activeSelf());
}

struct Tutorial : SmallBehaviours {
    Object& image = rt.world().create("TutorialImage");

    /// A fresh scene object carrying the switch: its creation runs at once.
    disableTutorialForever& place() {
        Object& o = rt.world().create("Tutorial");
        // Kept off until the image is assigned, because the creation code uses that reference as
        // soon as the object is switched on.
        o.setActive(false);
        auto& t = o.addComponent<disableTutorialForever>();
        t.tutorialImage = image;
        o.setActive(true);
        return t;
    }
};

using SmallBehavioursTutorial = Tutorial;

TEST_F(SmallBehavioursTutorial, ShownUntilClickedThenHiddenOnEveryLaterCreation) {
    // Starts hidden, so seeing it active afterwards proves that the switch showed it.
    image.setActive(false);
    auto& first = place();
    EXPECT_TRUE(image.activeSelf());
    // Looked up by name and invoked through the class description, so the test also covers the
    // operation's registration.
    const OperationInfo* op = first.classInfo().operation("disableTutImageForEver");
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->invoke(first, {}), "");
    // The click just records the flag; the image is dealt with when a switch is next created.
    EXPECT_EQ(stored.get(key::raceClicked), 1);
    EXPECT_TRUE(image.activeSelf());  // stays until the next creation
    place();
    EXPECT_FALSE(image.activeSelf());
}

TEST_F(SmallBehavioursTutorial, AClickFromAnEarlierRunHidesIt) {
    const auto path = dir / "earlier-run" / "settings.db";
    {
        // The inner scope closes this store before the same path is opened again, so the flag has
        // to come back from disk.
        SettingsStore earlier{SettingsStore::Options{path, nullptr}};
        Stored(earlier).set(key::raceClicked, 1);
    }
    SettingsStore reopened{SettingsStore::Options{path, nullptr}};
    // Must come before place(), whose creation code reads the flag from the runtime's current
    // store.
    rt.setStore(&reopened);
    place();
    EXPECT_FALSE(image.activeSelf());
    // The reopened store is local to this test and the runtime outlives it, so the runtime is
    // handed back the fixture's store.
    rt.setStore(&store);
}

// ---- the medium banner switch ----------------------------------------------------------------

struct BannerSwitch : SmallBehaviours {
    AdmobAdsManager* manager = nullptr;

    BannerSwitch() {
        // The session state belongs to the process and not to one world. Resetting it before the
        // manager exists and again in the destructor keeps one test from affecting the next.
        Session::resetProcessState();
        Object& ads = rt.world().create("AdManager");
        manager = &ads.addComponent<AdmobAdsManager>();
        manager->AndroidAdmob_ID = {"app", "unit-banner", "unit-mrec", "unit-inter", "unit-rewarded", "unit-appopen"};
    }
    ~BannerSwitch() override { Session::resetProcessState(); }

    // Asks the simulated ad service and not the manager, so it tells what is on show and not what
    // was requested.
    bool mrecVisible() { return rt.services().simulation().bannerVisible(AdFormat::Mrec); }
};

using SmallBehavioursBanner = BannerSwitch;

TEST_F(SmallBehavioursBanner, KeepsTheMediumBannerHiddenWhileActiveAndShowsItOnceWhenSwitchedOff) {
    // Waits for the banner to load, so that the show call below has something to put on screen.
    ASSERT_GE(gameSecondsUntil([] { return AdmobAdsManager::isMediumBannerLoaded; }), 0);
    manager->ShowMediumBanner();
    ASSERT_TRUE(mrecVisible());

    Object& panel = rt.world().create("Panel");
    std::size_t mark = rt.log().mark();
    panel.addComponent<onEnableDisable>();
    rt.frames(3);
    EXPECT_FALSE(mrecVisible());
    // One line per frame while the switch is enabled, so three frames give three.
    EXPECT_EQ(rt.log().count("i am un", mark), 3u);

    manager->ShowMediumBanner();  // something shows it meanwhile: hidden again next frame
    rt.frame();
    EXPECT_FALSE(mrecVisible());

    // A new mark, so the counts below leave out the lines and the show calls made while the panel
    // was on.
    mark = rt.log().mark();
    panel.setActive(false);
    // No frame has run since, so the banner is brought back inside setActive.
    EXPECT_TRUE(mrecVisible());
    rt.frames(3);
    EXPECT_TRUE(mrecVisible());
    // Three further frames add no second show call, and the per-frame line has stopped as well.
    EXPECT_EQ(rt.log().count("GG >> Admob:MediumBanner:ShowCall", mark), 1u);
    EXPECT_EQ(rt.log().count("i am un", mark), 0u);
}

TEST_F(SmallBehaviours, BannerSwitchWithoutAnAdManagerOnlyLogs) {
    Object& panel = rt.world().create("Panel");
    const std::size_t mark = rt.log().mark();
    panel.addComponent<onEnableDisable>();
    rt.frames(2);
    // Switching off takes the path that would show the banner, here with no manager to call. It
    // must add neither a per-frame line nor an error.
    panel.setActive(false);
    EXPECT_EQ(rt.log().count("i am un", mark), 2u);
    EXPECT_EQ(rt.log().countLevel(LogLevel::Error, mark), 0u);
}

}  // namespace
}  // namespace haulage::game
