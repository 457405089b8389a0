#pragma once
// What a runtime sounds like, played through a mixer: every sound of the media model's audio
// sources, the engines, brakes and tyres of the trucks, the steps of anyone walking, and a soft
// click for each pressed button.
//
// The model decides which sounds exist (a sound starts when a source plays and ends when the
// model ends it); this only makes them heard. The listener is the current camera: sources with
// a spatial blend are quieter with distance from it and panned to their side. The listener
// volume is the mixer's master volume, so 0 silences everything, music included. While the
// game time stands still (a paused game), world sounds hold where they are; music and the
// interface go on. Nothing here changes the runtime, so a run with sound and one without play
// out the same.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/audio/mixer.h"
#include "platform/audio/sound_clip.h"
#include "platform/core/math.h"

namespace haulage {

class AudioSource;
class Runtime;
class WorldSounds;

/// Where sounds are heard from.
struct Listener {
    Vec3 position{0};
    Vec3 right{1, 0, 0};
    bool placed = false;  ///< false: no camera, every sound is heard as if beside it
};

/// Loudness and pan of a sound at `at`, `minDistance` metres or nearer at full volume, falling
/// with distance and gone at `maxDistance`; `blend` 0 is not placed at all.
struct Placement {
    float gain = 1;
    float pan = 0;
};
Placement placeSound(const Listener& listener, const Vec3& at, float minDistance, float maxDistance, float blend = 1);

class SceneAudio {
public:
    SceneAudio(Mixer& mixer, std::shared_ptr<const SoundBank> bank);
    ~SceneAudio();
    SceneAudio(const SceneAudio&) = delete;
    SceneAudio& operator=(const SceneAudio&) = delete;

    /// Sounds come from `runtime` from now on (null: from nothing); what played stops.
    void listenTo(Runtime* runtime);
    /// Brings the mixer's voices up to the runtime's state (after each of its frames).
    void update();

    const Listener& listener() const { return listener_; }

private:
    void updateSources();

    Mixer& mixer_;
    std::shared_ptr<const SoundBank> bank_;
    Runtime* runtime_ = nullptr;
    Listener listener_;
    double lastClock_ = -1;  ///< the runtime's real clock at the last update
    std::uint64_t presses_ = 0;  ///< button presses heard so far
    using Key = std::tuple<const AudioSource*, std::string, double>;  // source, clip, start
    std::map<Key, Mixer::VoiceId> voices_;
    std::unique_ptr<WorldSounds> world_;
};

}  // namespace haulage
