/*
 * Collects what the feeders report and applies it in one step, platformEvents, so axes, keys,
 * touches and the stick hold still between steps. The set and tap calls only fill pending
 * containers; the step empties these into the live state and works out which keys went down or up.
 * Axis and key reads also stamp their name with the frame number, which readLately compares.
 * Rumble stays outside the step and waits until it is taken.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <utility>

namespace haulage {

void Input::noteRead(std::string_view name) const {
    if (auto it = lastRead_.find(name); it != lastRead_.end()) it->second = frame_;
    else lastRead_.emplace(std::string(name), frame_);
}

bool Input::readLately(std::string_view name, int frames) const {
    auto it = lastRead_.find(name);
    // The window is added to the stamp, not taken from frame_, which is unsigned and would wrap
    // early in a run. A name read in frame 10 with 30 frames counts through frame 40; a negative
    // count acts as 0.
    return it != lastRead_.end() && it->second + static_cast<std::uint64_t>(std::max(frames, 0)) >= frame_;
}

void Input::rumble(float strength, float seconds) {
    strength = std::clamp(strength, 0.0f, 1.0f);
    // An equal ask does not replace the earlier one, so the first one's seconds stay.
    if (strength <= rumble_.strength || seconds <= 0) return;
    rumble_ = Rumble{strength, seconds};
}

Input::Rumble Input::takeRumble() { return std::exchange(rumble_, Rumble{}); }

float Input::axis(std::string_view name) const {
    noteRead(name);
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

bool Input::key(std::string_view name) const {
    noteRead(name);
    auto it = keys_.find(name);
    return it != keys_.end() && it->second.down;
}

bool Input::keyDown(std::string_view name) const {
    noteRead(name);
    auto it = keys_.find(name);
    return it != keys_.end() && it->second.wentDown;
}

bool Input::keyUp(std::string_view name) const {
    noteRead(name);
    auto it = keys_.find(name);
    return it != keys_.end() && it->second.wentUp;
}

void Input::setAxis(const std::string& name, float value) { pendingAxes_[name] = std::clamp(value, -1.0f, 1.0f); }
// A list in order, not a map: a down and an up queued between two steps both count, leaving the
// key up with wentDown and wentUp both set.
void Input::setKey(const std::string& name, bool down) { pendingKeys_.emplace_back(name, down); }
void Input::tapKey(const std::string& name) { pendingTaps_.push_back(name); }
void Input::setJoystick(Vec2 stick) { pendingJoystick_ = glm::clamp(stick, Vec2(-1), Vec2(1)); }

void Input::setTouch(int id, Vec2 position, TouchPhase phase) {
    pendingTouches_.push_back(Touch{id, position, Vec2(0), phase});
}

void Input::platformEvents() {
    ++frame_;
    for (auto& [name, v] : pendingAxes_) axes_[name] = v;
    pendingAxes_.clear();
    // The pending stick is not cleared, so it keeps its last position until set again.
    joystick_ = pendingJoystick_;

    for (auto& [name, k] : keys_) k.wentDown = k.wentUp = false;
    // Keys tapped last frame come up before this frame's own changes.
    for (const std::string& name : tapped_) {
        KeyState& k = keys_[name];
        if (k.down) k.wentUp = true;
        k.down = false;
    }
    tapped_.clear();
    for (auto& [name, down] : pendingKeys_) {
        KeyState& k = keys_[name];
        if (down && !k.down) k.wentDown = true;
        if (!down && k.down) k.wentUp = true;
        k.down = down;
    }
    pendingKeys_.clear();
    for (const std::string& name : pendingTaps_) {
        KeyState& k = keys_[name];
        // Skipping tapped_ here matters: a name listed there is let up in the next step.
        if (k.down) continue;  // held already: the tap neither presses nor later releases it
        k.wentDown = k.down = true;
        tapped_.push_back(name);
    }
    pendingTaps_.clear();

    // Ended and canceled touches are gone a frame later; the rest stand still unless told otherwise.
    std::erase_if(touches_, [](const Touch& t) { return t.finished(); });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.delta = Vec2(0);
    }
    for (const Touch& p : pendingTouches_) {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == p.id; });
        if (it == touches_.end()) {
            // An unknown id is added whatever its reported phase, so a touch can first appear as
            // Moved or already Ended.
            touches_.push_back(p);
        } else {
            it->delta = p.position - it->position;
            it->position = p.position;
            it->phase = p.phase;
        }
    }
    pendingTouches_.clear();
}

}  // namespace haulage
