#pragma once
// An animation player: plays one clip at a time from the media system's library on its object.
// The clip's tracks move the transforms of the object and its descendants, and its events call
// operations on the object's components. Playback follows game time and advances at frame
// step 7; a clip started during a frame shows its start pose at the end of that frame.

#include <cstdint>
#include <string>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/media/media_system.h"

namespace haulage {

class AnimationPlayer final : public Component {
    HAULAGE_CLASS(AnimationPlayer)
public:
    std::string clip;               ///< the default clip, by name in the library
    bool playAutomatically = true;  ///< each activation of the object plays the default clip

    static void describe(Describe<AnimationPlayer>& d) {
        d.HL_FIELD(clip)
            .HL_FIELD(playAutomatically)
            .operation("play", static_cast<bool (Self::*)()>(&Self::play))
            .operation("playClip", static_cast<bool (Self::*)(const std::string&)>(&Self::play))
            .HL_OP(stop);
    }

    AnimationPlayer() = default;
    AnimationPlayer(const AnimationPlayer&) = default;
    ~AnimationPlayer() override;

    /// Plays the default clip from its start. False (with a warning) when the object is not
    /// active in the hierarchy or the clip is not in the library.
    bool play();
    /// Plays the named clip from its start, replacing whatever was playing; false as for play().
    bool play(const std::string& clipName);
    /// Stops playback; the pose stays where it is.
    void stop();
    /// Whether a clip is playing: until a Once clip reaches its end, and until stopped otherwise.
    bool isPlaying() const { return playback_->playing; }
    /// The clip playing or last played ("" before the first play).
    const std::string& currentClip() const { return playback_->clip; }
    /// Seconds into the current pass of the current clip.
    double time() const { return playback_->time; }
    /// Length of the clip playing or last played, else of the default clip; 0 when unknown.
    float clipLength() const;

    /// Frame step 7 (the media system calls it): moves playback on by the game time since the
    /// last advance, poses the tracks, then fires the events crossed, in time order.
    void advance();

protected:
    void activated() override;
    void deactivated() override;

private:
    struct Playback {
        std::string clip;
        bool playing = false;
        bool passStarted = false;  ///< events at the start of the current pass have fired
        double time = 0;           ///< seconds into the current pass
        double clock = 0;          ///< the game clock up to which playback has advanced
        std::uint64_t serial = 0;  ///< changes with every play and stop
    };

    /// Calls an event's operation on every component of the object that has it.
    void deliver(const AnimationEvent& event);

    detail::Fresh<Playback> playback_;
    detail::MediaLink<AnimationPlayer> link_;
};

}  // namespace haulage
