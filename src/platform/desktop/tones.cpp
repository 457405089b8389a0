/*
 * Plays a short fading tone for each newly started voice of the runtime's audio sources. The
 * constructor opens a device, falling back to the silent driver, and listenTo() names the runtime
 * to follow. Each update() compares the voices now sounding with those of the last one, mixes
 * tones for the new ones into ahead_, and tops up the device's queue from its front.
 */
#include "platform/desktop/tones.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/runtime.h"
#include "platform/desktop/scene_view.h"
#include "platform/media/audio_source.h"
#include "platform/media/media_system.h"

namespace haulage {

namespace {
constexpr float kToneSeconds = 0.12f;
constexpr float kQueueSeconds = 0.05f;  // kept queued at the device: short, so tones start promptly
}  // namespace

Tones::Tones(std::string& how) {
    SDL_AudioSpec want{}, got{};
    want.freq = rate_;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 512;
    auto tryOpen = [&]() -> bool {
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
        return device_ != 0;
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && tryOpen()) {
        how = std::string("sound through ") + SDL_GetCurrentAudioDriver();
        start(got);
        return;
    }
    // No sound device: the silent driver keeps the same path running.
    const std::string first = SDL_GetError();
    // The audio system may have started even though the device failed to open; it has to be shut
    // down for the driver hint to count at the next start.
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && tryOpen()) {
        how = "no sound device (" + first + "): sounds go to the silent driver";
        start(got);
        return;
    }
    how = "no sound: " + first;
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Tones::start(const SDL_AudioSpec& got) {
    rate_ = got.freq;
    SDL_PauseAudioDevice(device_, 0);
}
Tones::~Tones() {
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The runtime is kept by address, so it must outlive the update() calls that follow. Old voices
// are forgotten because a new source could share an address and start time with one of them.
void Tones::listenTo(Runtime& runtime) {
    runtime_ = &runtime;
    heard_.clear();
}

void Tones::addTone(float frequency, float amplitude) {
    const std::size_t count = static_cast<std::size_t>(kToneSeconds * static_cast<float>(rate_));
    if (ahead_.size() < count) ahead_.resize(count, 0.0f);
    const float step = 2 * 3.14159265f * frequency / static_cast<float>(rate_);
    for (std::size_t i = 0; i < count; ++i) {
        // The squared fade brings a tone to a quarter of its loudness halfway through and close to
        // zero at its end, so it stops without a click.
        const float fade = 1 - static_cast<float>(i) / static_cast<float>(count);
        ahead_[i] += amplitude * fade * fade * std::sin(step * static_cast<float>(i));
    }
}

void Tones::update() {
    if (!device_ || !runtime_) return;
    std::set<Voice> sounding;
    for (const AudioSource* source : runtime_->media().live<AudioSource>()) {
        const float volume = source->effectiveVolume();
        for (const AudioVoice& v : source->voices()) {
            const Voice voice{source, v.clip, v.startedAt};
            // Noted even at zero volume, so a sound that began muted gets no late tone when the
            // volume rises.
            sounding.insert(voice);
            if (heard_.count(voice) || volume <= 0) continue;
            const std::uint32_t h = nameHash(v.clip);
            ++tonesStarted_;
            // The name's hash picks one of 24 semitones from 220 Hz up: step 12 gives 440 Hz.
            addTone(220.0f * std::pow(2.0f, static_cast<float>(h % 24u) / 12.0f), 0.15f * volume * v.volumeScale);
        }
    }
    heard_ = std::move(sounding);
    if (ahead_.empty()) return;
    const std::size_t queued = SDL_GetQueuedAudioSize(device_) / sizeof(float);  // samples
    const auto target = static_cast<std::size_t>(kQueueSeconds * static_cast<float>(rate_));
    // At 44100 Hz the target is 2205 samples, so with 1000 still queued up to 1205 more are taken.
    const std::size_t take = std::min(ahead_.size(), target > queued ? target - queued : 0);
    if (take == 0) return;
    for (std::size_t i = 0; i < take; ++i) ahead_[i] = std::clamp(ahead_[i], -1.0f, 1.0f);
    SDL_QueueAudio(device_, ahead_.data(), static_cast<Uint32>(take * sizeof(float)));
    ahead_.erase(ahead_.begin(), ahead_.begin() + static_cast<std::ptrdiff_t>(take));
}

}  // namespace haulage
