#pragma once
// Time as the game sees it. Game code reads time only through this, never from the OS, so a
// scripted run is exactly repeatable.

#include <cstdint>

namespace haulage {

class Time {
public:
    /// Longest real frame time counted towards game time (a long stall is not a huge jump).
    static constexpr double kMaxFrameTime = 1.0 / 3.0;
    /// Game time of one fixed (physics) step.
    static constexpr double kFixedStep = 0.02;

    /// Game time of this frame: min(real frame time, 1/3 s) x time scale.
    double frameTime() const { return frameTime_; }
    /// Real (unscaled) time since the previous frame.
    double realFrameTime() const { return realFrameTime_; }
    double timeScale() const { return timeScale_; }
    /// Any number >= 0; negative values are taken as 0.
    void setTimeScale(double scale) { timeScale_ = scale < 0 ? 0 : scale; }
    /// Sum of frame times since the application started.
    double gameClock() const { return gameClock_; }
    /// Real time since the application started.
    double realClock() const { return realClock_; }
    /// Number of the current frame (1 in the first frame).
    std::uint64_t frameCount() const { return frameCount_; }
    double fixedStep() const { return kFixedStep; }

    /// Starts a new frame of `realDelta` seconds of real time (the runtime calls this).
    void beginFrame(double realDelta);
    /// Whole fixed steps due this frame; consumes them from the accumulator.
    int takeFixedSteps();

private:
    double timeScale_ = 1.0;
    double frameTime_ = 0.0;
    double realFrameTime_ = 0.0;
    double gameClock_ = 0.0;
    double realClock_ = 0.0;
    double fixedAccumulator_ = 0.0;
    std::uint64_t frameCount_ = 0;
};

}  // namespace haulage
