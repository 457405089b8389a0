#pragma once
// The frame-rate overlay F3 shows over the game's top-left corner: frames a second and the time
// between frames (the average and the longest of the last couple of seconds), and a graph of
// each of those frames' times with a mark at 60 frames a second. Off until toggled.

#include <array>
#include <cstddef>

#include "platform/core/math.h"

struct ImDrawList;

namespace haulage {

class FrameOverlay {
public:
    void toggle() { shown_ = !shown_; }
    bool shown() const { return shown_; }
    /// Notes the time since the previous frame was shown, in seconds.
    void record(double seconds);
    /// The average time between the recorded frames, in milliseconds (0 before any).
    float averageMs() const;
    float longestMs() const;
    /// Draws it (when shown) in a window of `window` pixels.
    void draw(ImDrawList& list, Vec2 window) const;

private:
    static constexpr std::size_t kFrames = 120;
    std::array<float, kFrames> ms_{};  // a ring: next_ is the oldest once full
    std::size_t count_ = 0, next_ = 0;
    bool shown_ = false;
};

}  // namespace haulage
