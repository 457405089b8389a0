#pragma once
// What the three modes' level scripts share: the level-time countdown, its "MM:SS" display,
// and the guarded close of a timed-out level.

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/object.h"
#include "platform/ui/text.h"

namespace haulage::game::level_timer {

/// The remaining time as "MM:SS" (whole minutes and seconds; negative shows 00:00).
std::string format(float seconds);

/// One frame of the countdown (the caller has checked that it runs this frame): the frame's
/// game time comes off `remaining`; above zero the display shows what is left; at zero or below
/// `timeOut` closes the level, and only when it could is `gameOver` set (otherwise the display
/// shows 00:00 and the next frame tries again).
void tick(float& remaining, float frameTime, Text* display, bool& gameOver, const std::function<bool()>& timeOut);

/// One step of closing a timed-out level: what it needs, and what it does with it.
struct CloseStep {
    std::string_view what;           ///< named on standard output when it is missing
    bool present;
    std::function<void()> perform;
};

/// Runs the steps in order; the first whose object is missing is reported on standard output
/// as "<script>.turnOff: <what> is missing; the level is not closed yet" and stops the close.
/// Returns whether every step ran.
bool closeLevel(std::string_view script, const std::vector<CloseStep>& steps);

}  // namespace haulage::game::level_timer
