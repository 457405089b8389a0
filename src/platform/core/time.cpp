#include "platform/core/time.h"

#include <algorithm>

namespace haulage {

void Time::beginFrame(double realDelta) {
    ++frameCount_;
    realFrameTime_ = std::max(0.0, realDelta);
    realClock_ += realFrameTime_;
    frameTime_ = std::min(realFrameTime_, kMaxFrameTime) * timeScale_;
    gameClock_ += frameTime_;
    fixedAccumulator_ += frameTime_;
}

int Time::takeFixedSteps() {
    // A hair of tolerance, so that three frames of 1/60 s give the step their sum is meant to.
    constexpr double kTolerance = 1e-9;
    int steps = 0;
    while (fixedAccumulator_ + kTolerance >= kFixedStep) {
        fixedAccumulator_ -= kFixedStep;
        ++steps;
    }
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;
    return steps;
}

}  // namespace haulage
