#pragma once
// An audio source: plays its clip (looping or not) and any number of overlapping one-shots on
// its object. Sounds follow real time, so a paused game (time scale 0) still hears them end.
// A sound ends once its clip's length has passed; a clip not in the library plays as silence of
// no length (with one warning per name). Deactivating the object stops every sound.

#include <string>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/media/media_system.h"

namespace haulage {

/// One sound an audio source is making.
struct AudioVoice {
    std::string clip;
    double startedAt = 0;   ///< the real clock when it started
    float length = 0;       ///< the clip's length in seconds
    float volumeScale = 1;  ///< one-shots: the scale it was played with
    bool oneShot = false;
};

class AudioSource final : public Component {
    HAULAGE_CLASS(AudioSource)
public:
    std::string clip;         ///< the source's own clip, by name in the library
    float volume = 1;         ///< 0 to 1
    bool loop = false;        ///< the own clip starts again at its end (one-shots never loop)
    bool mute = false;        ///< silences the source; its sounds still run
    bool playOnAwake = true;  ///< each activation of the object plays the own clip
    float pitch = 1;          ///< read speed: 2 plays an octave up (the model's lengths stay as listed)
    /// 0: heard the same wherever the listener is (music, the interface); 1: a sound in the
    /// world, quieter with distance from the listener and panned to its side. World sounds
    /// hold while the game is paused.
    float spatialBlend = 0;
    float minDistance = 5;    ///< metres within which a world sound is at full volume
    float maxDistance = 150;  ///< metres beyond which it is not heard

    static void describe(Describe<AudioSource>& d) {
        d.HL_FIELD(clip).audioClip()
            .HL_FIELD(volume)
            .HL_FIELD(loop)
            .HL_FIELD(mute)
            .HL_FIELD(playOnAwake)
            .HL_FIELD(pitch)
            .HL_FIELD(spatialBlend)
            .HL_FIELD(minDistance)
            .HL_FIELD(maxDistance)
            .HL_OP(play)
            .HL_OP(stop)
            .operation("playOneShot", static_cast<void (Self::*)(const std::string&)>(&Self::playOneShot));
    }

    AudioSource() = default;
    AudioSource(const AudioSource&) = default;
    ~AudioSource() override;

    /// Plays the own clip from its start (restarting it if it plays). Nothing happens without a
    /// clip; on an object that is not active in the hierarchy it warns instead.
    void play();
    /// Stops every sound of the source, one-shots included.
    void stop();
    /// Plays a clip once over whatever else plays; each one-shot ends after its own length.
    void playOneShot(const std::string& clipName);
    void playOneShot(const std::string& clipName, float volumeScale);
    /// Whether any sound of the source (its own clip or a one-shot) has not ended.
    bool isPlaying() const;
    /// Seconds into the own clip (within the current loop), 0 when it does not play.
    double time() const;
    /// The sounds that have not ended: the own clip first, then one-shots in start order.
    std::vector<AudioVoice> voices() const;
    /// What the source is heard at: its volume (clamped to 0-1) times the listener volume, 0 when muted.
    float effectiveVolume() const;

    /// Frame step 7 (the media system calls it): forgets the sounds that have ended.
    void advance();

protected:
    void activated() override;
    void deactivated() override;

private:
    bool ended(const AudioVoice& v, double now) const;
    double now() const;
    /// Whether a sound may start: attached and active (else a warning).
    bool canPlay(const std::string& what) const;

    struct Sounds {
        bool playing = false;  ///< the own clip
        AudioVoice own;
        std::vector<AudioVoice> shots;
    };
    detail::Fresh<Sounds> sounds_;
    detail::MediaLink<AudioSource> link_;
};

}  // namespace haulage
