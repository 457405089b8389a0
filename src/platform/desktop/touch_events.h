#pragma once
// A touch screen's fingers as the runtime's touches. SDL gives each finger an id of its device's
// choosing and a position from 0 to 1 across the window; the game wants small ids that stay the
// same while the finger is down (the mouse is touch 0, so fingers are 1, 2, ...: the smallest
// free one when a finger comes down) and positions in window pixels.

#include <SDL.h>

#include <map>
#include <optional>
#include <utility>

#include "platform/core/math.h"
#include "platform/input/input.h"

namespace haulage {

struct FingerTouch {
    int id = 0;
    Vec2 at{0};  ///< window pixels, x right and y down
    TouchPhase phase = TouchPhase::Began;
};

class FingerTouches {
public:
    /// The touch a finger event makes in a window of `window` pixels; none for an event of a
    /// finger that never came down here (it went down before the window had the screen), or
    /// for an event that is not a finger's.
    std::optional<FingerTouch> translate(const SDL_Event& e, Vec2 window);
    /// Forgets every finger (the runtime was replaced; its touches went with it).
    void clear() { ids_.clear(); }
    /// How many fingers are down now.
    std::size_t down() const { return ids_.size(); }

private:
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> ids_;
};

}  // namespace haulage
