// Frame time, the time scale, the clocks and fixed steps.

#include <gtest/gtest.h>

#include "platform/core/time.h"

namespace haulage {
namespace {

struct TimeCase {
    double realDelta;
    double scale;
    double frameTime;  // expected game time of the frame
    int fixedSteps;    // expected fixed steps (from an empty accumulator)
};

class FrameTimes : public ::testing::TestWithParam<TimeCase> {};

TEST_P(FrameTimes, ClampThenScale) {
    const TimeCase c = GetParam();
    Time t;
    t.setTimeScale(c.scale);
    t.beginFrame(c.realDelta);
    EXPECT_DOUBLE_EQ(t.frameTime(), c.frameTime);
    EXPECT_DOUBLE_EQ(t.realFrameTime(), c.realDelta);
    EXPECT_DOUBLE_EQ(t.realClock(), c.realDelta);
    EXPECT_DOUBLE_EQ(t.gameClock(), c.frameTime);
    EXPECT_EQ(t.takeFixedSteps(), c.fixedSteps);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameTimes,
                         ::testing::Values(TimeCase{1.0 / 60, 1, 1.0 / 60, 0},  //
                                           TimeCase{0.05, 1, 0.05, 2},          //
                                           TimeCase{2.0, 1, 1.0 / 3, 16},       // a stall counts as 1/3 s
                                           TimeCase{2.0, 0.5, 1.0 / 6, 8},      // clamped before scaling
                                           TimeCase{0.1, 0, 0, 0},              // no fixed steps at scale 0
                                           TimeCase{0.1, 2, 0.2, 10}));

TEST(FixedSteps, OneSecondOfFramesIsFiftySteps) {
    Time t;
    int steps = 0;
    for (int i = 0; i < 60; ++i) {
        t.beginFrame(1.0 / 60);
        steps += t.takeFixedSteps();
    }
    EXPECT_EQ(steps, 50);  // one second of game time is exactly 50 steps
    EXPECT_EQ(t.frameCount(), 60u);
}

}  // namespace
}  // namespace haulage
