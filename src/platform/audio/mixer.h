#pragma once
// The mixer: many voices of decoded clips summed into interleaved stereo floats. It knows no
// device; the window pulls it into SDL's queue, tests and benchmarks into a buffer.
//
// Each voice has its own volume, pitch (read speed; linear interpolation between samples),
// left-right pan (constant power), looping and a paused flag. Changes of loudness and pan are
// ramped over a few milliseconds, and stopping or pausing fades out the same way, so nothing
// clicks. The master volume scales everything.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/sound_clip.h"

namespace haulage {

struct VoiceSettings {
    float volume = 1;    ///< 0 to 1 (more amplifies)
    float pitch = 1;     ///< 1: as recorded; 2: an octave up and twice as fast
    float pan = 0;       ///< -1 left, 0 centre, 1 right
    bool loop = false;
    bool paused = false; ///< holds its place, silent, until unpaused
};

class Mixer {
public:
    using VoiceId = std::uint32_t;  ///< 0 is no voice
    static constexpr std::size_t kMaxVoices = 64;

    explicit Mixer(int rate = 44100);

    int rate() const { return rate_; }
    void setMasterVolume(float volume);
    float masterVolume() const { return master_; }

    /// Starts a voice; 0 when the clip is empty or every voice is in use.
    VoiceId play(std::shared_ptr<const SoundClip> clip, const VoiceSettings& settings);
    /// Changes a voice's settings (nothing for a voice that has ended).
    void set(VoiceId voice, const VoiceSettings& settings);
    /// Fades the voice out and ends it.
    void stop(VoiceId voice);
    void stopAll();
    /// Whether the voice has not ended (a paused voice has not).
    bool playing(VoiceId voice) const;
    /// Seconds of the clip the voice has played (within its loop).
    double position(VoiceId voice) const;
    std::size_t voiceCount() const { return voices_.size(); }
    /// The clip names of the voices that are heard (not paused, not stopping), in start order.
    std::vector<std::string> sounding() const;

    /// Mixes the next `frames` frames into `out` (2 floats per frame, overwritten), within
    /// -1..1 (loud peaks are rounded off). Voices that end on the way are removed.
    void render(float* out, std::size_t frames);

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const SoundClip> clip;
        VoiceSettings settings;
        double position = 0;       ///< in clip samples
        float gainL = 0, gainR = 0;  ///< what the last frame used
        bool stopping = false;
        bool done = false;
    };
    void targetGains(const Voice& v, float& left, float& right) const;
    void mixVoice(Voice& v, float* out, std::size_t frames);
    Voice* find(VoiceId id);
    const Voice* find(VoiceId id) const;

    int rate_;
    float master_ = 1;
    float rampStep_;  ///< the largest change of a gain per frame
    VoiceId nextId_ = 1;
    std::vector<Voice> voices_;
};

}  // namespace haulage
