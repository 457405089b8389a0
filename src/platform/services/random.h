#pragma once
// A source of random picks for game code. It belongs to the session's simulated world: seeded
// from the wall clock in a played game and with a fixed seed in scripted runs, so a script
// repeats its picks exactly.

namespace haulage {

/// Uniform picks for game code, seeded per run (a fixed seed in scripted runs).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    /// Every index from 0 to count - 1 equally likely; count must be above 0.
    virtual int index(int count) = 0;
};

}  // namespace haulage
