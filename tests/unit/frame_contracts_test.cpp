// Contracts of the frame that the game's behaviours lean on without saying so: each is
// recorded as the lifecycle tests record their calls, so a change of order fails here first.
//
// 1. A timed sequence resumes after every behaviour's every-frame call of the same frame,
//    and before the after-frame calls.
// 2. A kinematic body that game code moves pushes the dynamic bodies it meets (it is moved
//    through the step from one motion back, not teleported past them).
// 3. A body that moves from one trigger into another in a single step leaves the first
//    before it enters the second.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "recorder.h"

namespace haulage::testing {
namespace {

Runtime::Options oneStepPerFrame() {
    Runtime::Options o = quietRuntime();
    o.simulatedFrameTime = Time::kFixedStep;
    return o;
}

Sequence noteEachFrame(Journal& j, int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await nextFrame();
        j.lines.push_back("seq:resumed");
    }
}

TEST(FrameContracts, SequencesResumeAfterEveryFrameCallsAndBeforeAfterFrame) {
    Journal j;
    Runtime rt{oneStepPerFrame()};
    Object& a = rt.world().create("A");
    Object& b = rt.world().create("B");
    Recorder& ra = record(a, j);
    Recorder& rb = record(b, j);
    rt.frame();  // both past their first frame
    ra.recordFrames = rb.recordFrames = true;
    ra.startSequence(noteEachFrame(j, 2));
    j.lines.clear();

    rt.frame();
    EXPECT_EQ(j.take(), "A:step B:step A:frame B:frame seq:resumed A:after B:after");
    rt.frame();
    EXPECT_EQ(j.take(), "A:step B:step A:frame B:frame seq:resumed A:after B:after");
}

/// Writes "Receiver:phase:Other" for each trigger report its object gets.
class TriggerJournal : public Behaviour {
    HAULAGE_CLASS(TriggerJournal)
public:
    static void describe(Describe<TriggerJournal>&) {}
    Journal* journal = nullptr;
    void onTriggerEnter(Object& other) override { note("enter", other); }
    void onTriggerLeave(Object& other) override { note("leave", other); }

private:
    void note(const char* phase, Object& other) {
        journal->lines.push_back(object().name() + ":" + phase + ":" + other.name());
    }
};

Object& box(Runtime& rt, const char* name, Vec3 position, Vec3 size) {
    Object& o = rt.world().create(name);
    o.transform().setPosition(position);
    o.addComponent<BoxCollider>().size = size;
    return o;
}

TEST(FrameContracts, AKinematicBodyMovedByGameCodePushesWhatItMeets) {
    Runtime rt{oneStepPerFrame()};
    box(rt, "Ground", Vec3(0, -0.5f, 0), Vec3(100, 1, 100));
    Object& crate = box(rt, "Crate", Vec3(0, 0.5f, 3), Vec3(1));
    crate.addComponent<RigidBody>().mass = 20;
    Object& pusher = box(rt, "Pusher", Vec3(0, 0.75f, 0), Vec3(2, 1.5f, 1));
    pusher.addComponent<RigidBody>().isKinematic = true;
    rt.frames(5);  // the crate settles on the ground
    const float crateStart = crate.transform().position().z;

    // 0.05 m a step, 3 m/s: the crate sits 2.5 m ahead, so the pusher reaches it in 50 steps
    // and then drives it along instead of passing through it.
    for (int i = 1; i <= 120; ++i) {
        pusher.transform().setPosition(Vec3(0, 0.75f, 0.05f * i));
        rt.frame();
    }
    // Driven by the pusher's motion, not merely shoved out of it: the crate moves at its speed.
    EXPECT_NEAR(crate.getComponent<RigidBody>()->velocity().z, 3.0f, 0.6f);
    const float pusherFront = pusher.transform().position().z + 0.5f;
    const float crateBack = crate.transform().position().z - 0.5f;
    EXPECT_GT(crate.transform().position().z, crateStart + 2.5f) << "the crate was not pushed";
    EXPECT_GE(crateBack, pusherFront - 0.1f) << "the pusher went into the crate";
}

TEST(FrameContracts, LeavingOneTriggerIsReportedBeforeEnteringTheNext) {
    Journal j;
    Runtime rt{oneStepPerFrame()};
    for (const char* name : {"First", "Second"}) {
        Object& zone = box(rt, name, Vec3(name[0] == 'F' ? 0 : 4, 0, 0), Vec3(2));
        zone.getComponent<BoxCollider>()->isTrigger = true;
        zone.addComponent<TriggerJournal>().journal = &j;
    }
    Object& car = box(rt, "Car", Vec3(0), Vec3(1));
    car.addComponent<RigidBody>().useGravity = false;
    rt.frame();
    EXPECT_EQ(j.take(), "First:enter:Car");

    car.transform().setPosition(Vec3(4, 0, 0));  // out of the first and into the second at once
    rt.frame();
    EXPECT_EQ(j.take(), "First:leave:Car Second:enter:Car");
}

}  // namespace
}  // namespace haulage::testing
