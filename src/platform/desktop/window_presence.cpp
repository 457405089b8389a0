/*
 * Folds focus and minimise events into one away state and acts only when that state flips, pausing
 * or resuming the runtime and stopping or restarting its clock.
 */
#include "platform/desktop/window_presence.h"

#include <SDL.h>

#include "platform/runtime/runtime.h"

namespace haulage {

WindowPresence::Change WindowPresence::windowEvent(Runtime& runtime, std::uint8_t event) {
    const bool wasAway = away();
    switch (event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
        default: return Change::None;
    }
    // Focus loss followed by minimising flips the state once, so the second event does not
    // overwrite the saved time scale with 0.
    if (away() == wasAway) return Change::None;
    Time& time = runtime.time();
    runtime.setApplicationPaused(away());
    if (away()) {
        // A clock already at 0 is not marked as stopped here, so coming back leaves it at 0.
        stopped_ = time.timeScale() > 0;
        if (stopped_) {
            timeScale_ = time.timeScale();
            time.setTimeScale(0);
        }
        runtime.log().info("the window is in the background: the game is paused");
        return Change::Left;
    }
    if (stopped_ && time.timeScale() == 0) time.setTimeScale(timeScale_);
    stopped_ = false;
    runtime.log().info("the window is back in front: the game goes on");
    return Change::Returned;
}

void WindowPresence::reset() { *this = WindowPresence{}; }

}  // namespace haulage
