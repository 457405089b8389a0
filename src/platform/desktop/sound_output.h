#pragma once
// Sound for the desktop window: the runtime's sounds (sources, trucks, footsteps) mixed and
// fed to SDL's audio device. Where there is no sound device the mix goes to SDL's silent
// driver, and where even that fails, nowhere. Feeding is done on the main thread after each
// frame, keeping a short queue at the device, so no other thread ever touches the mixer.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/scene_audio.h"

struct SDL_AudioSpec;

namespace haulage {

class Runtime;
class SoundBank;

class SoundOutput {
public:
    /// Opens the sound device; `how` says which one was opened, or why none was.
    explicit SoundOutput(std::string& how);
    ~SoundOutput();
    SoundOutput(const SoundOutput&) = delete;
    SoundOutput& operator=(const SoundOutput&) = delete;

    bool open() const { return device_ != 0; }
    /// Sounds from `runtime` are heard from now on, from the clips of its media library
    /// (decoded at the first runtime, again only when the library's folder changes).
    void listenTo(Runtime& runtime);
    /// Brings the sounds up to the runtime's state and keeps the device fed.
    void update();
    /// Holds the device silent where it is (true), or lets it play on (false).
    void hold(bool held);
    /// The mixer (null without a device).
    const Mixer* mixer() const { return mixer_.get(); }

private:
    std::uint32_t device_ = 0;
    int rate_ = 44100;
    std::unique_ptr<Mixer> mixer_;
    std::shared_ptr<SoundBank> bank_;
    std::filesystem::path bankFolder_;
    std::unique_ptr<SceneAudio> scene_;
    std::vector<float> block_;
};

}  // namespace haulage
