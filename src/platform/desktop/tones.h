#pragma once
// Sound for the desktop window: every sound that starts in the runtime's media model is heard
// as a short tone, its pitch steady for its clip's name, at the source's volume. The game ships
// no recordings, so this is what tells a player that something made a sound. Where there is no
// sound device the tones go to SDL's silent driver, and where even that fails, nowhere.

#include <cstdint>
#include <set>
#include <string>
#include <tuple>
#include <vector>

struct SDL_AudioSpec;

namespace haulage {

class Runtime;
class AudioSource;

class Tones {
public:
    /// Opens the sound device; `how` says which one was opened, or why none was.
    explicit Tones(std::string& how);
    ~Tones();
    Tones(const Tones&) = delete;
    Tones& operator=(const Tones&) = delete;

    bool open() const { return device_ != 0; }
    /// Sounds from `runtime` are heard from now on (a fresh runtime's clocks start again).
    void listenTo(Runtime& runtime);
    /// Starts a tone for each sound that began since the last call, and keeps the device fed.
    void update();
    /// How many tones have started since the device opened.
    int tonesStarted() const { return tonesStarted_; }

private:
    void start(const SDL_AudioSpec& got);
    void addTone(float frequency, float amplitude);

    std::uint32_t device_ = 0;
    int rate_ = 44100;
    Runtime* runtime_ = nullptr;
    using Voice = std::tuple<const AudioSource*, std::string, double>;  // source, clip, start
    std::set<Voice> heard_;     // the sounds of the last update
    int tonesStarted_ = 0;
    std::vector<float> ahead_;  // samples mixed but not yet queued
};

}  // namespace haulage
