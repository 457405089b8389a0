// Timed sequences: when they resume, what stops them, and that nothing dangles.

#include <gtest/gtest.h>

#include "recorder.h"

namespace haulage::testing {
namespace {

/// Writes "tag@frame" when it starts and after each wait.
Sequence waits(Runtime& rt, Journal& j, std::string tag, std::vector<detail::WaitAwaiter> steps) {
    // startSequence runs the body up to its first wait inside the call, hence game@1. tag and
    // steps are taken by value and live in the coroutine frame; rt and j are references and must
    // outlive the sequence.
    j.lines.push_back(tag + "@" + std::to_string(rt.time().frameCount()));
    for (auto& w : steps) {
        co_await w;
        j.lines.push_back(tag + "@" + std::to_string(rt.time().frameCount()));
    }
}

struct Fixture : ::testing::Test {
    Journal j;  // outlives the runtime, whose teardown still writes to it
    Runtime rt{quietRuntime()};
    Object& owner = rt.world().create("Owner");
    Recorder& behaviour = owner.addComponent<Recorder>();
    Fixture() { rt.frame(); }  // frame 1
};

using Sequences = Fixture;

TEST_F(Sequences, GameAndRealWaitsAtTimeScaleOne) {
    // At 60 frames a second, frame 1 ends at game time 1/60: one second later is frame 61.
    behaviour.startSequence(waits(rt, j, "game", {waitSeconds(1.0)}));
    behaviour.startSequence(waits(rt, j, "real", {waitRealSeconds(0.5)}));
    behaviour.startSequence(waits(rt, j, "frame", {nextFrame(), nextFrame()}));
    behaviour.startSequence(waits(rt, j, "zero", {waitSeconds(0)}));
    rt.frames(100);
    // The real wait of 0.5 s is 30 frames, so it ends in frame 31. A wait of zero seconds still
    // gives up the current frame and resumes in frame 2, after the frame wait that was started
    // before it.
    EXPECT_EQ(j.joined(), "game@1 real@1 frame@1 zero@1 frame@2 zero@2 frame@3 real@31 game@61");
}

TEST_F(Sequences, AtTimeScaleZeroOnlyRealWaitsResume) {
    rt.time().setTimeScale(0);
    behaviour.startSequence(waits(rt, j, "game", {waitSeconds(0.5)}));
    behaviour.startSequence(waits(rt, j, "zero", {waitSeconds(0)}));
    behaviour.startSequence(waits(rt, j, "real", {waitRealSeconds(0.5)}));
    behaviour.startSequence(waits(rt, j, "frame", {nextFrame()}));
    rt.frames(120);
    EXPECT_EQ(j.take(), "game@1 zero@1 real@1 frame@1 frame@2 real@31");
    // The game clock has stood still since frame 1, so even the zero wait has not come due; it
    // needs the clock to move.
    EXPECT_EQ(rt.time().gameClock(), 1.0 / 60.0);
    // Back at scale 1, the game clock moves again: the zero wait resumes next frame.
    rt.time().setTimeScale(1);
    rt.frames(40);
    // Frame 121 was the last one at scale 0. The zero wait resumes in the next frame, and the 0.5
    // s wait needs 30 moving frames: 121 + 30 = 151.
    EXPECT_EQ(j.take(), "zero@122 game@151");
}

TEST_F(Sequences, TwoCopiesRunIndependently) {
    auto a = behaviour.startSequence(waits(rt, j, "x", {waitSeconds(0.1), waitSeconds(0.1)}));
    rt.frames(3);
    auto b = behaviour.startSequence(waits(rt, j, "x", {waitSeconds(0.1), waitSeconds(0.1)}));
    EXPECT_NE(a, b);
    rt.frames(30);
    // 0.1 s is 6 frames. The copy started in frame 1 writes at 7 and 13, the one started in frame
    // 4 at 10 and 16; sharing a tag and a body does not make them share state.
    EXPECT_EQ(j.joined(), "x@1 x@4 x@7 x@10 x@13 x@16");
}

TEST_F(Sequences, ResumeInTheOrderTheyStartedWaiting) {
    // Both due in the same frame: the one that began waiting first resumes first, whatever
    // their due times.
    behaviour.startSequence(waits(rt, j, "long", {waitSeconds(0.05)}));
    behaviour.startSequence(waits(rt, j, "short", {waitSeconds(0.01)}));
    behaviour.startSequence(waits(rt, j, "cond", {waitUntil([] { return true; })}));
    rt.frames(5);
    // 0.01 s is less than one frame and ends in frame 2; 0.05 s is three frames and ends in frame
    // 4.
    EXPECT_EQ(j.joined(), "long@1 short@1 cond@1 short@2 cond@2 long@4");
}

TEST_F(Sequences, WaitUntilChecksOncePerFrame) {
    int checks = 0;
    bool open = false;
    behaviour.startSequence(waits(rt, j, "door", {waitUntil([&] {
                                      ++checks;
                                      return open;
                                  })}));
    rt.frames(5);
    open = true;
    rt.frames(5);
    EXPECT_EQ(j.joined(), "door@1 door@7");
    // Frames 2 to 6 find the door closed and frame 7 finds it open, which makes six checks. There
    // is none at the moment the wait begins, or the count would be seven.
    EXPECT_EQ(checks, 6);
}

TEST_F(Sequences, StopByHandleAndDisabledFlagDoesNotStop) {
    auto a = behaviour.startSequence(waits(rt, j, "a", {nextFrame(), nextFrame()}));
    auto b = behaviour.startSequence(waits(rt, j, "b", {nextFrame(), nextFrame()}));
    behaviour.setEnabled(false);  // a merely disabled behaviour keeps its sequences
    behaviour.stopSequence(a);
    EXPECT_FALSE(behaviour.isRunning(a));
    EXPECT_TRUE(behaviour.isRunning(b));
    rt.frames(5);
    // Sequence a wrote its first line inside startSequence, before it was stopped, so a@1 remains.
    EXPECT_EQ(j.joined(), "a@1 b@1 b@2 b@3");
    EXPECT_FALSE(behaviour.isRunning(b));
}

TEST_F(Sequences, StartingOnAnInactiveObjectStartsNothingAndLogs) {
    owner.setActive(false);
    bool ran = false;
    // The flag is a parameter and not a capture: a coroutine lambda's captures live in the
    // closure, a temporary that is gone after this statement, while the parameters are kept in the
    // coroutine frame.
    auto h = behaviour.startSequence([](bool& flag) -> Sequence {
        flag = true;
        co_return;
    }(ran));
    EXPECT_FALSE(h);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(rt.log().contains("Timed sequence not started: Recorder on /Owner"));
    EXPECT_EQ(rt.scheduler().count(), 0u);
}

TEST_F(Sequences, ASequenceThatDeactivatesItsOwnObjectStopsAtItsNextWait) {
    behaviour.startSequence([](Object& self, Journal& jj) -> Sequence {
        jj.lines.push_back("before");
        co_await nextFrame();
        self.setActive(false);  // stops this very sequence: it goes on to the next wait only
        jj.lines.push_back("still running");
        co_await nextFrame();
        jj.lines.push_back("never");
    }(owner, j));
    rt.frames(5);
    EXPECT_EQ(j.joined(), "before still running");
    EXPECT_EQ(rt.scheduler().count(), 0u);
}

TEST_F(Sequences, DestroyingTheOwnerFreesEveryFrameAndItsLocals) {
    auto tracker = std::make_shared<int>(0);
    for (int i = 0; i < 3; ++i)
        behaviour.startSequence([](std::shared_ptr<int> keep) -> Sequence {
            co_await waitSeconds(100);
            ++*keep;
        }(tracker));
    // One reference is held here and one by each of the three suspended frames.
    EXPECT_EQ(tracker.use_count(), 4);
    owner.destroy();
    rt.frame();
    EXPECT_EQ(tracker.use_count(), 1);  // every coroutine frame was destroyed with its locals
    EXPECT_EQ(rt.scheduler().count(), 0u);
    // Further frames would resume a freed coroutine if the scheduler still held one.
    rt.frames(10);
}

TEST_F(Sequences, AnErrorInsideASequenceIsLoggedAndEndsOnlyIt) {
    behaviour.startSequence([]() -> Sequence {
        co_await nextFrame();
        throw std::runtime_error("no trailer");
    }());
    rt.frames(3);
    EXPECT_TRUE(rt.log().contains("Timed sequence of Recorder on /Owner stopped by an error: no trailer"));
    EXPECT_EQ(rt.scheduler().count(), 0u);
}

TEST_F(Sequences, OneSequenceStoppingAnotherDueInTheSameFrame) {
    Object& other = rt.world().create("Other");
    Recorder& victim = other.addComponent<Recorder>();
    behaviour.startSequence([](Object& o) -> Sequence {
        co_await nextFrame();
        o.setActive(false);
    }(other));
    victim.startSequence(waits(rt, j, "victim", {nextFrame()}));
    rt.frames(3);
    // Both are due in frame 2. The first to wait resumes first and deactivates Other, so the
    // victim must be dropped although it was already due.
    EXPECT_EQ(j.joined(), "victim@1");
}

}  // namespace
}  // namespace haulage::testing
