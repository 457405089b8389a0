/*
 * Samples keyframe tracks, writes the result to a transform, and checks a clip's data. Sampling is
 * linear between neighbouring keys and relies on keys in time order; validate tests that order,
 * sample does not.
 */
#include "platform/media/animation_clip.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/object.h"

namespace haulage {

namespace {
bool finite(float x) { return std::isfinite(x); }

/// A track path is "" or names separated by single slashes, with no empty name.
bool wellFormedPath(std::string_view path) {
    if (path.empty()) return true;
    if (path.front() == '/' || path.back() == '/') return false;
    return path.find("//") == std::string_view::npos;
}
}  // namespace

Vec3 AnimationTrack::sample(double time) const {
    if (keys.empty()) return Vec3(0);
    // Times outside the keys hold the end values. With ordered keys this also leaves the search
    // below a key on each side of the time.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The first key after `time`; the one before it starts the segment.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](double t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const double span = double(b.time) - double(a.time);
    // Keys at 1 s and 3 s sampled at 1.5 s give 0.25. Where two keys share a time, the search
    // passes both, so from that time on the later one starts the segment and the value steps.
    const float f = span > 0 ? static_cast<float>((time - a.time) / span) : 1.0f;
    return a.value + (b.value - a.value) * f;
}

void AnimationTrack::apply(Transform& target, double time) const {
    const Vec3 v = sample(time);
    switch (property) {
        case AnimatedProperty::LocalPosition: target.setLocalPosition(v); break;
        // The angles were blended as plain numbers: halfway from 350 to 10 is 180, not 0.
        case AnimatedProperty::LocalRotation: target.setLocalEulerAngles(v); break;
        case AnimatedProperty::LocalScale: target.setLocalScale(v); break;
    }
}

// Returns the first problem found as text, or an empty string when there is none. The clip's own
// fields come first, as the key and event checks measure against length.
std::string AnimationClip::validate() const {
    if (name.empty()) return "the clip has no name";
    const std::string where = fmt::format("clip \"{}\"", name);
    // Finiteness is tested separately because a NaN compares false with everything and would pass
    // the range test.
    if (!finite(length) || length < 0) return fmt::format("{}: length {} is not a number of seconds >= 0", where, length);
    if (wrap == WrapMode::Loop && length <= 0) return where + ": a looping clip needs a length above 0";
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        const AnimationTrack& t = tracks[i];
        const std::string track = fmt::format("{}: track {} (\"{}\")", where, i, t.path);
        if (!wellFormedPath(t.path)) return track + ": the path is not names separated by '/'";
        if (t.keys.empty()) return track + ": has no keyframes";
        for (std::size_t k = 0; k < t.keys.size(); ++k) {
            const Keyframe& key = t.keys[k];
            if (!finite(key.time) || key.time < 0 || key.time > length)
                return fmt::format("{}: key {} at {} s is outside 0 to {} s", track, k, key.time, length);
            // Equal times are allowed, which is how a track makes a sudden step.
            if (k > 0 && key.time < t.keys[k - 1].time) return fmt::format("{}: key {} is earlier than key {}", track, k, k - 1);
            if (!std::isfinite(key.value.x) || !std::isfinite(key.value.y) || !std::isfinite(key.value.z))
                return fmt::format("{}: key {} has a value that is not a number", track, k);
        }
    }
    // Events are checked one by one against the clip's length; their order is not checked.
    for (std::size_t i = 0; i < events.size(); ++i) {
        const AnimationEvent& e = events[i];
        if (e.operation.empty()) return fmt::format("{}: event {} names no operation", where, i);
        if (!finite(e.time) || e.time < 0 || e.time > length)
            return fmt::format("{}: event {} ({}) at {} s is outside 0 to {} s", where, i, e.operation, e.time, length);
    }
    return {};
}

}  // namespace haulage
