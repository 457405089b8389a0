/*
 * Turns the state of a runtime into mixer voices once per update. Each update first sets the
 * master volume and the listener, since placing any sound depends on them, then matches the voices
 * to the audio sources, clicks for new button presses and hands over to the world sounds. A map
 * from source, clip and start time to voice id carries the match from one update to the next.
 */
#include "platform/audio/scene_audio.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/audio/world_sounds.h"
#include "platform/core/object.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/media_system.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/button.h"

namespace haulage {

namespace {
// Everything at once (a song, an engine, a fanfare, ticks) stays mostly below the mixer's knee.
constexpr float kHeadroom = 0.7f;
}  // namespace

Placement placeSound(const Listener& listener, const Vec3& at, float minDistance, float maxDistance, float blend) {
    blend = std::clamp(std::isfinite(blend) ? blend : 0.0f, 0.0f, 1.0f);
    if (!listener.placed || blend == 0) return {};
    const Vec3 offset = at - listener.position;
    const float d = glm::length(offset);
    // Both floors keep the divisions below away from zero and the far limit beyond the near one.
    const float near = std::max(minDistance, 0.01f);
    const float far = std::max(maxDistance, near * 1.01f);
    float gain = d <= near ? 1.0f : near / d;  // inverse distance: -6 dB for each doubling
    const float fadeFrom = far * 0.8f;          // and faded out over the last fifth of the range
    // With near 15 and far 300, a sound at 60 m has gain 0.25. At 270 m, halfway through the fade
    // that starts at 240, it has 15 / 270 * 0.5, about 0.03.
    if (d >= far) gain = 0;
    else if (d > fadeFrom) gain *= (far - d) / (far - fadeFrom);
    // Side by side with the listener a sound comes from its side; right beside it, from both.
    float pan = d > 1e-3f ? glm::dot(offset, listener.right) / d : 0.0f;
    pan *= std::clamp(d / 2.0f, 0.0f, 1.0f);
    // Blend mixes between unplaced and placed: 0.5 with a gain of 0.25 gives 0.625 and half the
    // pan.
    return {1 + blend * (gain - 1), pan * blend};
}

SceneAudio::SceneAudio(Mixer& mixer, std::shared_ptr<const SoundBank> bank)
    : mixer_(mixer), bank_(std::move(bank)), world_(std::make_unique<WorldSounds>(mixer_, bank_)) {}

// The voices are stopped through the mixer here, so the mixer must outlive this object.
SceneAudio::~SceneAudio() { listenTo(nullptr); }

void SceneAudio::listenTo(Runtime* runtime) {
    for (auto& [key, id] : voices_) mixer_.stop(id);
    voices_.clear();
    world_->clear();
    runtime_ = runtime;
    // A negative clock makes the next update count 0 seconds, so the gap between two runtimes is
    // not taken for elapsed time. Taking over the press count likewise keeps earlier presses from
    // clicking.
    lastClock_ = -1;
    presses_ = Button::pressesSoFar();
}

void SceneAudio::update() {
    if (!runtime_) return;
    const double now = runtime_->time().realClock();
    const double seconds = lastClock_ < 0 ? 0.0 : std::max(0.0, now - lastClock_);
    lastClock_ = now;
    MediaSystem& media = runtime_->media();
    mixer_.setMasterVolume(media.listenerVolume() * kHeadroom);
    listener_ = Listener{};
    if (const Camera* camera = media.currentCamera()) {
        const Transform& t = camera->object().transform();
        listener_ = Listener{t.position(), t.right(), true};
    }
    updateSources();
    // Several presses between two updates give one click.
    if (Button::pressesSoFar() != presses_) {
        presses_ = Button::pressesSoFar();
        mixer_.play(bank_->find("ui-click"), VoiceSettings{0.7f});
    }
    world_->update(*runtime_, listener_, runtime_->time().timeScale() == 0, static_cast<float>(seconds));
}

void SceneAudio::updateSources() {
    const bool paused = runtime_->time().timeScale() == 0;
    std::set<Key> sounding;
    for (const AudioSource* source : runtime_->media().live<AudioSource>()) {
        // NaN is caught first because clamp would let it through.
        const float own = source->mute || std::isnan(source->volume) ? 0.0f : std::clamp(source->volume, 0.0f, 1.0f);
        const Placement at = placeSound(listener_, source->object().transform().position(), source->minDistance,
                                        source->maxDistance, source->spatialBlend);
        const bool inWorld = source->spatialBlend > 0;
        for (const AudioVoice& v : source->voices()) {
            // The start time is part of the key, so the same clip played again by the same source
            // gets a voice of its own beside the earlier one.
            Key key{source, v.clip, v.startedAt};
            VoiceSettings settings;
            settings.volume = own * v.volumeScale * at.gain;
            settings.pitch = source->pitch;
            settings.pan = at.pan;
            settings.loop = !v.oneShot && source->loop;
            settings.paused = paused && inWorld;
            auto it = voices_.find(key);
            if (it == voices_.end()) {
                const Mixer::VoiceId id = mixer_.play(bank_->find(v.clip), settings);
                // Nothing is recorded, so the next update tries again, and a sound that found no
                // free voice begins from its start once there is one.
                if (id == 0) continue;  // no sound for it (or no voice free): the model still runs it
                it = voices_.emplace(key, id).first;
            } else {
                // An entry stays while the model lists the sound, even if the mixer has already
                // finished it; set then does nothing, and the clip is not started twice.
                mixer_.set(it->second, settings);
            }
            sounding.insert(std::move(key));
        }
    }
    // The source pointer in a key is only compared in this pass, not followed, so an entry may
    // outlast its source until it is removed here.
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (sounding.count(it->first)) {
            ++it;
            continue;
        }
        mixer_.stop(it->second);
        it = voices_.erase(it);
    }
}

}  // namespace haulage
