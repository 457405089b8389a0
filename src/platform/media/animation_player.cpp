/*
 * Runs one clip at a time against the game clock, poses transforms from its tracks and calls
 * component operations for its events. play() only records the clip and the clock reading; the
 * work happens in advance(), which collects the events crossed, moves the time on, poses the
 * tracks and then hands each event to deliver(). The Playback record is shared by all of these.
 * Its serial changes with each successful play() and effective stop(), which is how advance()
 * notices that an event it fired has ended the playback it was working on.
 */
#include "platform/media/animation_player.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/core/runtime_core.h"

namespace haulage {

HAULAGE_REGISTER(AnimationPlayer);

namespace {
/// At most this many whole passes of a looping clip in one frame (a huge time scale on a short
/// clip); the rest of the frame's time is dropped.
constexpr int kMaxPassesPerFrame = 1000;
}  // namespace

AnimationPlayer::~AnimationPlayer() { link_.leave(*this); }

void AnimationPlayer::activated() {
    link_.join(*this, core().system<MediaSystem>());
    if (playAutomatically && !clip.empty()) play();
}

void AnimationPlayer::deactivated() {
    // Ends playback before leaving, so a later activation does not resume the old clip halfway; it
    // plays only if playAutomatically or a new play() says so.
    stop();
    link_.leave(*this);
}

bool AnimationPlayer::play() { return play(clip); }

bool AnimationPlayer::play(const std::string& clipName) {
    if (!attached()) return false;
    if (!object().activeInHierarchy()) {
        core().log().warningf("{}: cannot play animation \"{}\": the object is not active", object().path(), clipName);
        return false;
    }
    MediaSystem& media = core().system<MediaSystem>();
    if (!media.findAnimationClip(clipName)) {
        media.warnOnce("animation clip:" + clipName,
                       fmt::format("{}: no animation clip named \"{}\"", object().path(), clipName));
        return false;
    }
    Playback& p = *playback_;
    // Nothing is overwritten until both checks above have passed, so a refused play() leaves the
    // current clip running.
    p.clip = clipName;
    p.playing = true;
    // Lets events at time 0 fire on the first advance, even if no game time has passed by then.
    p.passStarted = false;
    p.time = 0;
    p.clock = core().time().gameClock();
    ++p.serial;
    return true;
}

void AnimationPlayer::stop() {
    if (!playback_->playing) return;
    playback_->playing = false;
    ++playback_->serial;
}

// The name in the playback record outlives stop(), so the default clip counts only before the
// first successful play().
float AnimationPlayer::clipLength() const {
    if (!attached()) return 0;
    const std::string& name = playback_->clip.empty() ? clip : playback_->clip;
    const AnimationClip* c = core().system<MediaSystem>().findAnimationClip(name);
    return c ? c->length : 0;
}

void AnimationPlayer::advance() {
    Playback& p = *playback_;
    if (!link_.joined() || !p.playing) return;
    const double now = core().time().gameClock();
    // A clock that reads earlier than the last advance counts as no time passed, so playback never
    // runs backwards.
    double remaining = std::max(0.0, now - p.clock);
    p.clock = now;
    const AnimationClip* c = core().system<MediaSystem>().findAnimationClip(p.clip);
    if (!c) {
        // The clip has left the library since play(); the pose stays as the last advance left it.
        stop();
        return;
    }

    // Which events this advance crosses: those in (from, to], and at `from` too when it is the
    // start of a pass whose start events have not fired yet.
    std::vector<AnimationEvent> due;
    auto collect = [&](double from, double to) {
        for (const AnimationEvent& e : c->events)
            if ((p.passStarted ? e.time > from : e.time >= from) && e.time <= to) due.push_back(e);
        p.passStarted = true;
    };
    const double length = c->length;
    if (c->wrap == WrapMode::Loop) {
        for (int passes = 0;;) {
            // The slack treats a sum that rounding left a hair short of the end as the end. For a
            // length of 2, time 1.5 and 1 second remaining, the first round collects (1.5, 2] and
            // the second [0, 0.5], leaving the time at 0.5.
            if (p.time + remaining < length - detail::kTimeSlack) {
                collect(p.time, p.time + remaining);
                p.time += remaining;
                break;
            }
            collect(p.time, length);
            remaining = std::max(0.0, remaining - (length - p.time));
            p.time = 0;
            p.passStarted = false;
            // Landing exactly on the end leaves time 0 with the start events still pending; they
            // fire on the next advance.
            if (remaining <= 0 || ++passes >= kMaxPassesPerFrame) break;
        }
    } else {
        double to = p.time + remaining;
        // Once the time rests at the length, further ClampForever advances collect the empty range
        // (length, length], so end events fire once per play.
        if (to >= length - detail::kTimeSlack) to = length;
        collect(p.time, to);
        p.time = to;
        // Clears the flag directly instead of calling stop(): a new serial is not wanted here, and
        // events at the end of the clip are still to be delivered below.
        if (p.time >= length && c->wrap == WrapMode::Once) p.playing = false;
    }

    // Only the final time is posed, however many passes were crossed, and before any event fires,
    // so the operations called see the new pose.
    for (const AnimationTrack& track : c->tracks) {
        if (Transform* target = transform().find(track.path)) {
            track.apply(*target, p.time);
        } else {
            core().system<MediaSystem>().warnOnce(fmt::format("animation path:{}:{}:{}", object().path(), c->name, track.path),
                                       fmt::format("{}: animation \"{}\" moves \"{}\", which is not there", object().path(),
                                                   c->name, track.path));
        }
    }

    // An event may stop or restart playback, or deactivate the object: the rest of this
    // advance's events then belong to a playback that is over.
    const Handle<AnimationPlayer> self(this);
    const std::uint64_t serial = p.serial;
    for (const AnimationEvent& e : due) {
        deliver(e);
        // The handle is tested first because the operation may have destroyed this player, and the
        // members must not be touched then.
        if (!self || playback_->serial != serial || !link_.joined()) return;
    }
}

void AnimationPlayer::deliver(const AnimationEvent& event) {
    // Operations may add, remove or destroy components, so the list is taken up front as handles
    // and each one is checked again just before its call.
    std::vector<Handle<Component>> targets;
    for (const auto& c : object().components()) targets.emplace_back(c.get());
    bool received = false;
    for (const Handle<Component>& h : targets) {
        Component* c = h.get();
        if (!c || !c->attached() || &c->object() != &object()) continue;
        const OperationInfo* op = c->classInfo().operation(event.operation);
        if (!op) continue;
        // Set before the call, so an operation that fails is logged as an error and not also
        // reported as having no receiver.
        received = true;
        if (auto err = op->invoke(*c, event.args); !err.empty())
            core().log().errorf("{}: animation event {} on {}: {}", object().path(), event.operation, c->className(), err);
    }
    if (!received)
        core().system<MediaSystem>().warnOnce(fmt::format("animation event:{}:{}", object().path(), event.operation),
                                   fmt::format("{}: animation event {} has no receiver on the object", object().path(),
                                               event.operation));
}

}  // namespace haulage
