/*
 * Opens an SDL audio device in stereo float and keeps its queue topped up with freshly mixed
 * frames. The constructor picks the driver and makes the mixer, listenTo() builds the sound bank
 * and the scene that plays through that mixer, and update() carries the scene's state into the
 * mixer and queues the shortfall. With no device the calls return early, and update() also waits
 * for a first listenTo().
 */
#include "platform/desktop/sound_output.h"

#include <SDL.h>

#include <algorithm>

#include "platform/audio/sound_clip.h"
#include "platform/media/media_system.h"
#include "platform/runtime/runtime.h"

namespace haulage {

namespace {
constexpr int kRate = 44100;
constexpr std::size_t kQueueFrames = 2048;  // about 46 ms kept queued: short, so sounds start promptly
}  // namespace

SoundOutput::SoundOutput(std::string& how) {
    // The callback stays null, which is what lets update() push samples with SDL_QueueAudio.
    SDL_AudioSpec want{}, got{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512;
    auto tryOpen = [&]() -> bool {
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);  // no changes allowed: SDL converts
        return device_ != 0;
    };
    auto start = [&] {
        rate_ = got.freq;
        mixer_ = std::make_unique<Mixer>(rate_);
        // SDL opens devices paused, so nothing is heard until this.
        SDL_PauseAudioDevice(device_, 0);
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && tryOpen()) {
        how = std::string("sound through ") + SDL_GetCurrentAudioDriver();
        start();
        return;
    }
    // No sound device: the silent driver keeps the same path running.
    const std::string first = SDL_GetError();
    // The subsystem can be up although the open failed. SDL reads the driver hint when audio
    // initialises, so it has to go down first.
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && tryOpen()) {
        how = "no sound device (" + first + "): sounds go to the silent driver";
        start();
        return;
    }
    how = "no sound: " + first;
    if (SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SoundOutput::~SoundOutput() {
    scene_.reset();
    // Without a device the constructor has already shut the subsystem down.
    if (!device_) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SoundOutput::listenTo(Runtime& runtime) {
    if (!device_) return;
    const MediaSystem& media = runtime.media();
    if (!bank_ || bankFolder_ != media.audioFolder()) {
        // The scene was built on the old bank, so it is dropped here and made again below.
        scene_.reset();
        mixer_->stopAll();
        bank_ = std::make_shared<SoundBank>();
        bankFolder_ = media.audioFolder();
        if (auto problems = bank_->load(media); !problems.empty()) runtime.log().warning("some sounds cannot be played: " + problems);
    }
    if (!scene_) scene_ = std::make_unique<SceneAudio>(*mixer_, bank_);
    scene_->listenTo(&runtime);
}

void SoundOutput::hold(bool held) {
    // A held device stops draining its queue, so update() fills it to the limit and then mixes
    // nothing more.
    if (device_) SDL_PauseAudioDevice(device_, held ? 1 : 0);
}

void SoundOutput::update() {
    if (!device_ || !scene_) return;
    scene_->update();
    // SDL counts bytes, 8 to a stereo frame: 4096 bytes are 512 frames, leaving 1536 to render.
    const std::size_t queued = SDL_GetQueuedAudioSize(device_) / (2 * sizeof(float));  // frames
    if (queued >= kQueueFrames) return;
    const std::size_t frames = kQueueFrames - queued;
    block_.resize(frames * 2);
    mixer_->render(block_.data(), frames);
    SDL_QueueAudio(device_, block_.data(), static_cast<Uint32>(block_.size() * sizeof(float)));
}

}  // namespace haulage
