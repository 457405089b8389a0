/*
 * Takes frame time off a countdown held by the caller and runs a list of guarded steps to close
 * the level when it reaches zero.
 */
#include "gameplay/level_timer.h"

#include <cmath>
#include <iostream>

#include <fmt/format.h>

namespace haulage::game::level_timer {

std::string format(float seconds) {
    const float t = seconds < 0 ? 0 : seconds;
    const auto minutes = static_cast<long long>(std::floor(t / 60.0f));
    // Both parts round down: 125.7 gives 2 and 5, shown as 02:05, and 0.4 already shows 00:00
    // while time is left.
    const auto secs = static_cast<long long>(std::floor(std::fmod(t, 60.0f)));
    return fmt::format("{:02}:{:02}", minutes, secs);
}

void tick(float& remaining, float frameTime, Text* display, bool& gameOver, const std::function<bool()>& timeOut) {
    remaining -= frameTime;
    if (remaining > 0) {
        if (display) display->text = format(remaining);
        return;
    }
    remaining = 0;
    if (timeOut()) {
        gameOver = true;  // the frame that closes the level does not redraw the display
    } else if (display) {
        display->text = format(0);
    }
}

bool closeLevel(std::string_view script, const std::vector<CloseStep>& steps) {
    for (const CloseStep& step : steps) {
        // Steps already performed are not undone, and another call starts again from the first.
        if (!step.present) {
            std::cout << script << ".turnOff: " << step.what << " is missing; the level is not closed yet" << std::endl;
            return false;
        }
        step.perform();
    }
    return true;
}

}  // namespace haulage::game::level_timer
