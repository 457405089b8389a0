/*
 * Translates SDL finger events into touches, keeping a table from each finger that is down to its
 * small id; the down event adds an entry and the up event removes it.
 */
#include "platform/desktop/touch_events.h"

#include <algorithm>
#include <set>

namespace haulage {

std::optional<FingerTouch> FingerTouches::translate(const SDL_Event& e, Vec2 window) {
    if (e.type != SDL_FINGERDOWN && e.type != SDL_FINGERMOTION && e.type != SDL_FINGERUP) return std::nullopt;
    const SDL_TouchFingerEvent& f = e.tfinger;
    const auto finger = std::make_pair(f.touchId, f.fingerId);
    FingerTouch touch;
    touch.at = Vec2(std::clamp(f.x, 0.0f, 1.0f) * window.x, std::clamp(f.y, 0.0f, 1.0f) * window.y);
    auto it = ids_.find(finger);
    if (e.type == SDL_FINGERDOWN) {
        if (it == ids_.end()) {
            std::set<int> taken;
            for (const auto& [key, id] : ids_) taken.insert(id);
            // With 1, 2 and 3 down, lifting 1 makes the next finger 1 again. A repeated down event
            // for a known finger keeps its id.
            int id = 1;
            while (taken.count(id)) ++id;
            it = ids_.emplace(finger, id).first;
        }
        touch.phase = TouchPhase::Began;
    } else {
        if (it == ids_.end()) return std::nullopt;
        touch.phase = e.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved;
    }
    touch.id = it->second;
    if (e.type == SDL_FINGERUP) ids_.erase(it);
    return touch;
}

}  // namespace haulage
