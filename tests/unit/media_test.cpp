// The media model: animator parameters and state machines, clip playback on transforms with
// its events, automatic play on activation, and audio one-shots.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/media/animation_player.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/media/media_system.h"
#include "platform/media/spinner.h"
#include "recorder.h"

namespace haulage::testing {
namespace {

/// Writes every animation event it receives as "Operation@clipTime".
class MediaProbe : public Behaviour {
    HAULAGE_CLASS(MediaProbe)
public:
    std::vector<std::string> heard;

    void Knock(std::int32_t times) { note(fmt::format("Knock{}", times)); }
    void Done() { note("Done"); }
    // Clip events name their operation as a string, so the methods have to be described under
    // these names to be reached. The event's argument list must fit: one integer for Knock, none
    // for Done.
    static void describe(Describe<MediaProbe>& d) { d.HL_OP(Knock).HL_OP(Done); }

private:
    void note(const std::string& what) {
        // Reads the player on the same object at the moment of the call. This is the time the
        // frame has reached, not the event's own: an event at 0 is noted as 0.125. Without a
        // player the time is -1.
        const auto* player = object().getComponent<AnimationPlayer>();
        heard.push_back(fmt::format("{}@{}", what, player ? player->time() : -1.0));
    }
};

/// Frames of 1/8 s: every time the tests look at is exact in binary.
constexpr double kFrame = 0.125;

class MediaTest : public ::testing::Test {
protected:
    // The runtime is declared further down but is already built when this body runs. With the
    // frame time fixed, frames(n) is n/8 s of game time on any machine.
    MediaTest() { rt.setSimulatedFrameTime(kFrame); }
    MediaSystem& media() { return rt.media(); }
    Runtime rt{quietRuntime()};
};

// ---- animator ----------------------------------------------------------------------------------

/// Idle <-> Drive on the bool "Driving"; Drive -> Fast above 5 on "Speed"; any state -> Honk on
/// the trigger "Honk"; Honk -> Idle at its end. A second layer "Upper" starts at weight 0.
AnimatorController truckController() {
    // The tests reach into this controller by index, so the order of layers, states and
    // transitions matters: state 0 is Idle, 1 is Drive and 3 is Honk.
    AnimatorController c;
    c.name = "Truck";
    c.parameters = {{"Driving", AnimatorParameterType::Bool, false, 0},
                    {"Speed", AnimatorParameterType::Float, false, 0},
                    {"Honk", AnimatorParameterType::Trigger, false, 0}};
    AnimatorLayer base;
    base.name = "Base";
    base.defaultState = "Idle";
    AnimatorState idle{"Idle", 1.0f, true, {}};
    // The "false, 1" means that no exit time is used: the transition is taken as soon as its
    // condition holds, wherever Idle is in its cycle.
    idle.transitions.push_back({"Drive", {{"Driving", ConditionKind::BoolEquals, true, 0}}, false, 1, false});
    AnimatorState drive{"Drive", 2.0f, true, {}};
    drive.transitions.push_back({"Idle", {{"Driving", ConditionKind::BoolEquals, false, 0}}, false, 1, false});
    drive.transitions.push_back({"Fast", {{"Speed", ConditionKind::FloatGreater, true, 5}}, false, 1, false});
    AnimatorState fast{"Fast", 1.0f, true, {}};
    fast.transitions.push_back({"Drive", {{"Speed", ConditionKind::FloatLess, true, 5}}, false, 1, false});
    AnimatorState honk{"Honk", 0.5f, false, {}};
    // No conditions, so the exit time is the sole guard: Honk leaves when its normalized time
    // reaches 1, after 0.5 s. Without it the transition would be free to fire every frame, which
    // addController refuses.
    honk.transitions.push_back({"Idle", {}, true, 1.0f, false});
    base.states = {idle, drive, fast, honk};
    // Belongs to the layer and not to a state, so a honk can start from Idle, Drive or Fast
    // without a copy in each.
    base.anyStateTransitions.push_back({"Honk", {{"Honk", ConditionKind::TriggerSet, true, 0}}, false, 1, false});
    AnimatorLayer upper;
    upper.name = "Upper";
    upper.defaultWeight = 0;
    // No default state is named for this layer; it starts in Wave, the one state it has, as the
    // layer test checks.
    upper.states = {{"Wave", 1.0f, true, {}}};
    c.layers = {base, upper};
    return c;
}

class MediaAnimator : public MediaTest {
protected:
    MediaAnimator() {
        // An empty string means accepted. EXPECT is used because the ASSERT macros return from the
        // function, which a constructor does not allow.
        EXPECT_EQ(media().addController(truckController()), "");
        Object& o = rt.world().create("Truck");
        animator = &o.addComponent<Animator>();
        // The animator refers to its controller by name, so this must match the name given in
        // truckController.
        animator->controller = "Truck";
    }
    std::string state() { return animator->currentState(0).name; }
    Animator* animator = nullptr;
};

struct DampCase {
    float dampTime, start, target;
};

TEST_F(MediaAnimator, DampedFloatClosesOnTheTargetWithoutOvershoot) {
    // Rising and falling targets, some crossing zero, with damp times from about three steps long
    // to 150.
    const DampCase cases[] = {{0.05f, 0, 1}, {0.2f, 0, 10}, {0.5f, 3, -2}, {1.0f, 0, 1}, {2.5f, -4, 4}};
    constexpr float kStep = 1.0f / 60;
    for (const DampCase& c : cases) {
        SCOPED_TRACE(fmt::format("damp time {}", c.dampTime));
        const float gap = std::abs(c.target - c.start);
        animator->setFloat("Speed", c.start);
        float previous = c.start;
        // Six damp times' worth of steps, for example 72 for a damp time of 0.2 s, so that the
        // check made from five damp times on has steps to look at.
        const int steps = static_cast<int>(std::ceil(6 * c.dampTime / kStep));
        for (int i = 1; i <= steps; ++i) {
            animator->setFloat("Speed", c.target, c.dampTime, kStep);
            const float v = animator->getFloat("Speed");
            // The distance still to go, signed so that it is positive short of the target in
            // either direction. Going from 3 to -2, a value of 0 gives (-2 - 0) * -1 = 2; a
            // negative result means an overshoot.
            const float remaining = (c.target - v) * (c.target > c.start ? 1 : -1);
            ASSERT_GE(remaining, 0) << "overshot at step " << i;
            // The small allowance lets the value stand still once float precision leaves no room
            // to get closer.
            ASSERT_LT(std::abs(c.target - v), std::abs(c.target - previous) + 1e-6f) << "moved away at step " << i;
            previous = v;
            // By five damp times less than 1% of the starting gap may remain.
            if (i * kStep >= 5 * c.dampTime) {
                EXPECT_LT(std::abs(c.target - v), 0.01f * gap) << "step " << i;
            }
        }
        // Coarser steps over the same time land in the same place.
        animator->setFloat("Speed", c.start);
        // Half as many steps of double length, plus one single step below if the count is odd: 19
        // steps become 9 double ones and 1 single. With an even count the extra call has a step of
        // zero and must barely move the value.
        for (int i = 0; i < steps / 2; ++i) animator->setFloat("Speed", c.target, c.dampTime, 2 * kStep);
        animator->setFloat("Speed", c.target, c.dampTime, (steps % 2) * kStep);
        EXPECT_NEAR(animator->getFloat("Speed"), previous, 1e-4f * gap);
    }
    // No damp time: at once.
    animator->setFloat("Speed", 7, 0, kStep);
    EXPECT_EQ(animator->getFloat("Speed"), 7);
}

TEST_F(MediaAnimator, BoolAndFloatConditionsMoveBetweenStates) {
    rt.frame();
    EXPECT_EQ(state(), "Idle");
    animator->setBool("Driving", true);
    rt.frame();
    EXPECT_EQ(state(), "Drive");
    EXPECT_EQ(animator->currentState(0).length, 2.0f);
    // The frame that entered Drive left it at time 0, so these eight frames alone count: 8 * 0.125
    // = 1 s, half of its 2 s.
    rt.frames(8);  // 1 s of a 2 s state
    EXPECT_FLOAT_EQ(animator->currentState(0).normalizedTime, 0.5f);
    animator->setFloat("Speed", 6);
    rt.frame();
    EXPECT_EQ(state(), "Fast");
    animator->setFloat("Speed", 4);
    rt.frame();
    EXPECT_EQ(state(), "Drive");
    animator->setBool("Driving", false);
    rt.frame();
    EXPECT_EQ(state(), "Idle");
}

TEST_F(MediaAnimator, TriggerIsConsumedAndExitTimeEndsTheState) {
    rt.frame();
    animator->setTrigger("Honk");
    rt.frame();
    ASSERT_EQ(state(), "Honk");
    // The frame that takes a transition does not also advance the new state. The counts below rely
    // on this: three frames give 0.375 / 0.5 = 0.75.
    EXPECT_EQ(animator->currentState(0).normalizedTime, 0);
    rt.frames(3);  // 0.375 s of 0.5 s: not yet at its exit time, and not restarted by the trigger
    EXPECT_EQ(state(), "Honk");
    EXPECT_FLOAT_EQ(animator->currentState(0).normalizedTime, 0.75f);
    // The fourth frame brings Honk to 0.5 s, its full length, and the exit is taken within that
    // same frame.
    rt.frame();
    EXPECT_EQ(state(), "Idle");
    rt.frames(4);  // the trigger was used up: it does not honk again
    EXPECT_EQ(state(), "Idle");

    // A reset trigger is never taken.
    animator->setTrigger("Honk");
    animator->resetTrigger("Honk");
    rt.frame();
    EXPECT_EQ(state(), "Idle");
}

TEST_F(MediaAnimator, LayerWeightsAndUnknownParameters) {
    EXPECT_EQ(animator->layerCount(), 2u);
    EXPECT_EQ(animator->layerWeight("Base"), 1);
    EXPECT_EQ(animator->layerWeight("Upper"), 0);
    animator->setLayerWeight("Upper", 0.25f);
    EXPECT_EQ(animator->layerWeight(1), 0.25f);
    // Weights are limited to 1, so 3 reads back as 1. The layer can be addressed by index or by
    // name, and both reach the same weight.
    animator->setLayerWeight(1, 3.0f);
    EXPECT_EQ(animator->layerWeight("Upper"), 1);
    EXPECT_EQ(animator->currentState(1).name, "Wave");

    // Warnings are counted from this mark on, so anything logged during setup does not disturb the
    // total.
    const std::size_t mark = rt.log().mark();
    animator->setBool("Speed", true);  // a float parameter
    animator->setBool("Speed", true);
    animator->setFloat("Altitude", 3);  // not declared
    EXPECT_EQ(animator->getFloat("Speed"), 0);
    EXPECT_EQ(animator->getFloat("Altitude"), 0);
    // Four faulty calls but two warnings, one for each parameter name: the second setBool on
    // "Speed" is silent, and so is reading "Altitude" after the failed write. The calls change
    // nothing, and both names read as 0.
    EXPECT_EQ(rt.log().countLevel(LogLevel::Warning, mark), 2u);
}

TEST_F(MediaAnimator, InvalidControllersAreRefused) {
    struct Broken {
        const char* name;
        void (*breakIt)(AnimatorController&);
        // Text the error has to contain, so that a controller refused for some other reason does
        // not pass.
        const char* mentions;
    };
    // Each entry spoils one thing in a controller that is otherwise accepted. The lambdas capture
    // nothing, which is what lets them convert to plain function pointers.
    const Broken cases[] = {
        {"unknown target", [](AnimatorController& c) { c.layers[0].states[0].transitions[0].to = "Fly"; }, "Fly"},
        {"undeclared parameter",
         [](AnimatorController& c) { c.layers[0].states[0].transitions[0].conditions[0].parameter = "Gear"; }, "Gear"},
        {"wrong parameter type",
         [](AnimatorController& c) { c.layers[0].states[0].transitions[0].conditions[0].kind = ConditionKind::FloatLess; },
         "Driving"},
        {"nothing guards it", [](AnimatorController& c) { c.layers[0].states[3].transitions[0].hasExitTime = false; },
         "every frame"},
        {"missing default state", [](AnimatorController& c) { c.layers[0].defaultState = "Parked"; }, "Parked"},
        {"duplicate state", [](AnimatorController& c) { c.layers[0].states[1].name = "Idle"; }, "Idle"},
        {"no layers", [](AnimatorController& c) { c.layers.clear(); }, "no layers"},
    };
    for (const Broken& b : cases) {
        SCOPED_TRACE(b.name);
        AnimatorController c = truckController();
        // The fixture has already registered "Truck", so a fresh name keeps the duplicate out of
        // the result and lets the lookup below show that nothing was stored.
        c.name = "Broken";
        b.breakIt(c);
        const std::string err = media().addController(c);
        EXPECT_NE(err.find(b.mentions), std::string::npos) << err;
        EXPECT_EQ(media().findController("Broken"), nullptr);
    }
}

// ---- animation player ----------------------------------------------------------------------------

class MediaAnimationPlayer : public MediaTest {
protected:
    MediaAnimationPlayer() {
        AnimationClip open;
        open.name = "OpenDoor";
        open.length = 1;
        // The path is followed by object name from the object that holds the player: its child
        // Cab, then Door. The objects created below must keep these names.
        open.tracks.push_back({"Cab/Door", AnimatedProperty::LocalPosition, {{0, Vec3(0, 0, 0)}, {1, Vec3(0, 2, 0)}}});
        // The first key is at 0.5 s, so the door moves for half a second before it starts to turn.
        open.tracks.push_back({"Cab/Door", AnimatedProperty::LocalRotation, {{0.5f, Vec3(0, 0, 0)}, {1, Vec3(0, 90, 0)}}});
        // Listed with the latest first. The tests hear them in order of time, so the order in this
        // list does not matter.
        open.events = {{1, "Done", {}}, {0.5f, "Knock", {Value(std::int32_t{2})}}, {0, "Knock", {Value(std::int32_t{1})}}};
        EXPECT_EQ(media().addAnimationClip(open), "");

        AnimationClip wave;
        wave.name = "Wave";
        wave.length = 0.5f;
        wave.wrap = WrapMode::Loop;
        wave.events = {{0.25f, "Knock", {Value(std::int32_t{0})}}};
        EXPECT_EQ(media().addAnimationClip(wave), "");

        truck = &rt.world().create("Truck");
        Object& cab = rt.world().create("Cab", &truck->transform());
        door = &rt.world().create("Door", &cab.transform());
        // The probe sits on the object that will hold the player, which is where the events are
        // delivered and where it looks for the clip time.
        probe = &truck->addComponent<MediaProbe>();
    }
    Object* truck = nullptr;
    Object* door = nullptr;
    MediaProbe* probe = nullptr;
};

TEST_F(MediaAnimationPlayer, KeyframesMoveADescendantAndEventsFireOnceAtTheirTimes) {
    auto& player = truck->addComponent<AnimationPlayer>();
    // Switched off so that the clip starts at the explicit play call. Otherwise activation could
    // start it earlier and shift the times below.
    player.playAutomatically = false;
    rt.frame();
    ASSERT_TRUE(player.play("OpenDoor"));
    EXPECT_EQ(player.clipLength(), 1.0f);
    rt.frame();  // played before this frame: it has moved on by one frame
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"Knock1@0.125"}));
    // The door rises 2 units in 1 s, so 0.125 s gives 0.25. The event at time 0 has fired too,
    // although the first frame already moved past it.
    EXPECT_FLOAT_EQ(door->transform().localPosition().y, 0.25f);

    rt.frames(3);  // 0.5 s
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"Knock1@0.125", "Knock2@0.5"}));
    EXPECT_FLOAT_EQ(door->transform().localPosition().y, 1.0f);
    rt.frames(2);  // 0.75 s: the rotation track has started half-way
    // The turn runs from 0.5 s to 1 s, so 0.75 s is half of it: 45 of 90 degrees.
    EXPECT_NEAR(door->transform().localEulerAngles().y, 45.0f, 1e-3f);
    EXPECT_TRUE(player.isPlaying());

    rt.frames(2);  // the end: the last keys, the end event, and it stops
    EXPECT_FLOAT_EQ(door->transform().localPosition().y, 2.0f);
    EXPECT_NEAR(door->transform().localEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_FALSE(player.isPlaying());
    // A further second, longer than the clip: nothing is heard twice, so the player has stopped
    // and not begun again.
    rt.frames(8);
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"Knock1@0.125", "Knock2@0.5", "Done@1"}));
}

TEST_F(MediaAnimationPlayer, ALoopFiresItsEventOncePerPassAndFollowsGameTime) {
    auto& player = truck->addComponent<AnimationPlayer>();
    player.clip = "Wave";
    player.playAutomatically = false;
    player.play();
    // The 0.5 s loop passes its event at 0.25, 0.75, 1.25 and 1.75 s, which makes four calls.
    rt.frames(16);  // 2 s: four passes
    EXPECT_EQ(probe->heard.size(), 4u);
    EXPECT_TRUE(player.isPlaying());

    rt.time().setTimeScale(0);
    // With the time scale at 0 each frame advances by nothing, so the time can be compared
    // exactly.
    const double before = player.time();
    rt.frames(10);
    EXPECT_EQ(player.time(), before);
    // A frame is now 0.125 * 4 = 0.5 s and ends at the same point of the loop where it began. The
    // event inside must still be found once a frame, taking the total from 4 to 7.
    rt.time().setTimeScale(4);  // one whole pass per frame
    rt.frames(3);
    EXPECT_EQ(probe->heard.size(), 7u);
}

TEST_F(MediaAnimationPlayer, PlayAutomaticallyPlaysOnEachActivation) {
    // Deactivated before the players are added, so the clip and the flag are set by the time
    // activation looks at them.
    truck->setActive(false);
    auto& player = truck->addComponent<AnimationPlayer>();
    player.clip = "OpenDoor";
    // A second player with the same clip and the flag off, to show that activation goes by the
    // flag and not by a clip being set.
    auto& still = truck->addComponent<AnimationPlayer>();
    still.clip = "OpenDoor";
    still.playAutomatically = false;
    EXPECT_FALSE(player.isPlaying());

    truck->setActive(true);
    // Checked before any frame: activation itself starts the clip.
    EXPECT_TRUE(player.isPlaying());
    EXPECT_FALSE(still.isPlaying());
    rt.frames(4);
    EXPECT_FLOAT_EQ(door->transform().localPosition().y, 1.0f);

    truck->setActive(false);
    EXPECT_FALSE(player.isPlaying());
    truck->setActive(true);  // from the start again
    EXPECT_TRUE(player.isPlaying());
    // The clip had reached 0.5 s before the deactivation; a time of 0 shows a restart and not a
    // resume.
    EXPECT_EQ(player.time(), 0);
}

TEST_F(MediaAnimationPlayer, InvalidClipsAreRefused) {
    struct Broken {
        const char* name;
        void (*breakIt)(AnimationClip&);
    };
    const Broken cases[] = {
        {"key after the end", [](AnimationClip& c) { c.tracks[0].keys.back().time = 2; }},
        {"keys out of order", [](AnimationClip& c) { std::swap(c.tracks[0].keys[0], c.tracks[0].keys[1]); }},
        {"event after the end", [](AnimationClip& c) { c.events[0].time = 1.5f; }},
        {"event without operation", [](AnimationClip& c) { c.events[0].operation.clear(); }},
        {"looping with no length",
         [](AnimationClip& c) {
             // Replaces the whole clip, as a loop of length 0 would have no pass to wrap around
             // in. The name is given again because the assignment overwrites the one set before
             // the call.
             c = AnimationClip{"Broken", 0, WrapMode::Loop, {}, {}};
         }},
        {"bad path", [](AnimationClip& c) { c.tracks[0].path = "Cab//Door"; }},
    };
    for (const Broken& b : cases) {
        SCOPED_TRACE(b.name);
        // A copy, so that breaking it leaves the registered OpenDoor intact for the next entry.
        AnimationClip c = *media().findAnimationClip("OpenDoor");
        c.name = "Broken";
        b.breakIt(c);
        EXPECT_NE(media().addAnimationClip(c), "");
        EXPECT_EQ(media().findAnimationClip("Broken"), nullptr);
    }
}

// ---- audio -------------------------------------------------------------------------------------

class MediaAudio : public MediaTest {};

TEST_F(MediaAudio, OneShotsOverlapAndEachPlaysForItsLength) {
    // A clip is added here as a name and a length in seconds, which is all these tests need to
    // tell when a voice ends.
    media().addClip("horn", 0.5f);
    media().addClip("beep", 0.25f);
    Object& o = rt.world().create("Truck");
    auto& source = o.addComponent<AudioSource>();
    rt.frame();
    EXPECT_FALSE(source.isPlaying());

    source.playOneShot("horn");
    rt.frame();
    source.playOneShot("beep");
    // The voice exists as soon as it is asked for, before any frame. The horn keeps playing beside
    // it and is not cut off.
    EXPECT_EQ(source.voices().size(), 2u);
    rt.frames(2);  // 0.375 s of the horn, 0.25 s of the beep
    EXPECT_TRUE(source.isPlaying());
    // The beep has reached its full 0.25 s and its voice is gone, while the horn has 0.125 s left.
    ASSERT_EQ(source.voices().size(), 1u);
    EXPECT_EQ(source.voices()[0].clip, "horn");

    rt.time().setTimeScale(0);  // sounds follow real time
    // One more real frame takes the horn from 0.375 s to its full 0.5 s, though game time stands
    // still.
    rt.frame();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(source.voices().empty());
}

TEST_F(MediaAudio, AnUnknownClipIsSilentAndWarnsOnce) {
    Object& o = rt.world().create("Truck");
    auto& source = o.addComponent<AudioSource>();
    const std::size_t mark = rt.log().mark();
    source.playOneShot("klaxon");
    source.playOneShot("klaxon");
    EXPECT_FALSE(source.isPlaying());
    // Two requests, one warning: a missing clip asked for again and again does not flood the log.
    EXPECT_EQ(rt.log().countLevel(LogLevel::Warning, mark), 1u);
}

// ---- spinner -----------------------------------------------------------------------------------

TEST_F(MediaTest, ASpinnerTurnsItsObjectAboutUpByGameTimeAndCarriesItsChildren) {
    Object& table = rt.world().create("Turntable");
    table.transform().setLocalEulerAngles(Vec3(0, 30, 0));
    Object& truck = rt.world().create("Truck");
    truck.transform().setParent(&table.transform());
    // Set after the parenting, so the position is in the table's space: 4 units out from the axis
    // and 1 up. The expected world positions depend on this order.
    truck.transform().setLocalPosition(Vec3(0, 1, 4));
    table.addComponent<Spinner>().degreesPerSecond = 20;
    rt.frames(16);  // 2 s: 40 degrees more
    const Vec3 ahead = table.transform().rotation() * Vec3(0, 0, 1);
    // atan2 of x and z gives the heading about the up axis, 0 being straight along z. It should be
    // the initial 30 degrees plus 20 * 2 = 40 more.
    EXPECT_NEAR(glm::degrees(std::atan2(ahead.x, ahead.z)), 70.0f, 1e-3f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f) << "it stays level";
    // Turning must not change the truck's distance from the axis, measured at its own height of 1.
    EXPECT_NEAR(glm::length(truck.transform().position() - Vec3(0, 1, 0)), 4.0f, 1e-4f);
    // The distance alone would also fit a truck left behind. At 70 degrees it must be at x = 4 *
    // sin 70, about 3.76.
    EXPECT_NEAR(truck.transform().position().x, 4 * std::sin(glm::radians(70.0f)), 1e-3f);

    rt.time().setTimeScale(0);  // a paused game holds it still
    rt.frames(8);
    const Vec3 still = table.transform().rotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(glm::degrees(std::atan2(still.x, still.z)), 70.0f, 1e-3f);
}

}  // namespace
}  // namespace haulage::testing
