// Sound: the mixer's cost for a second of stereo audio at 44.1 kHz with 32 voices playing the
// game's clips (looping, at different pitches, volumes and pans), and decoding every clip of
// the game with the memory the decoded clips take (they all stay in memory while it runs).

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/sound_clip.h"
#include "platform/media/media_system.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/media_library.h"

namespace haulage {
namespace {

Runtime::Options quiet() {
    Runtime::Options o;
    o.logToStderr = false;
    return o;
}

const SoundBank& gameClips() {
    static const SoundBank bank = [] {
        Runtime rt(quiet());
        loadMediaLibrary(HAULAGE_SOURCE_ASSETS, rt.media());
        SoundBank b;
        b.load(rt.media());
        return b;
    }();
    return bank;
}

void BM_MixOneSecondOf32Voices(benchmark::State& state) {
    const SoundBank& bank = gameClips();
    const char* clips[] = {"menu-song", "engine-idle", "engine-load", "tyre-squeal", "horn", "reverse-beep", "level-song", "air-brake"};
    Mixer mixer(44100);
    for (int i = 0; i < 32; ++i)
        mixer.play(bank.find(clips[i % 8]), VoiceSettings{0.05f, 0.6f + 0.05f * static_cast<float>(i), -1 + i / 16.0f, true, false});
    std::vector<float> block(2 * 512);
    for (auto _ : state) {
        for (int b = 0; b < 44100 / 512 + 1; ++b) mixer.render(block.data(), 512);
        benchmark::DoNotOptimize(block.data());
    }
    // Seconds of audio mixed per second of work: its inverse is the share of one core.
    state.counters["audio_seconds_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["voices"] = static_cast<double>(mixer.voiceCount());
}
BENCHMARK(BM_MixOneSecondOf32Voices)->Unit(benchmark::kMillisecond);

void BM_DecodeEveryGameClip(benchmark::State& state) {
    Runtime rt(quiet());
    loadMediaLibrary(HAULAGE_SOURCE_ASSETS, rt.media());
    std::size_t bytes = 0, clips = 0;
    for (auto _ : state) {
        SoundBank bank;
        bank.load(rt.media());
        bytes = bank.bytes();
        clips = bank.size();
    }
    state.counters["decoded_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["clips"] = static_cast<double>(clips);
}
BENCHMARK(BM_DecodeEveryGameClip)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace haulage
