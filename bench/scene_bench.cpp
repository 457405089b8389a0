// Content costs: building a 2,000-object scene and each of the three worlds from its file, and
// how fast a scripted run of the game goes from its launch (simulated seconds per wall second).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/automation/session.h"
#include "platform/scene/content.h"

#ifndef HAULAGE_SOURCE_ASSETS
#define HAULAGE_SOURCE_ASSETS "assets"
#endif

namespace haulage {
namespace {

namespace fs = std::filesystem;

/// 200 roots of 10 objects each: a parent with a collider, a text and nine children, some
/// referring to each other.
fs::path writeBigScene() {
    const fs::path root = fs::temp_directory_path() / ("haulage-bench-" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    std::ofstream out(root / "scenes/big.json");
    out << "{ \"scene\": \"Big\", \"objects\": [\n";
    for (int r = 0; r < 200; ++r) {
        out << (r ? ",\n" : "") << "{ \"name\": \"Block" << r << "\", \"position\": [" << r << ", 0, 0],"
            << " \"components\": [ { \"class\": \"BoxCollider\", \"size\": [1, 2, 1] },"
            << " { \"class\": \"Button\", \"onClick\": [ { \"target\": \"/Block" << r << "/Part0\", \"call\": \"SetActive\", \"args\": [false] } ] } ],"
            << " \"children\": [";
        for (int c = 0; c < 9; ++c)
            out << (c ? ", " : "") << "{ \"name\": \"Part" << c << "\", \"components\": [ { \"class\": \"Text\", \"text\": \"part " << c
                << "\" } ] }";
        out << "] }";
    }
    out << "\n] }\n";
    return root;
}

void BM_LoadSceneOf2000ObjectsFromFile(benchmark::State& state) {
    const fs::path root = writeBigScene();
    Runtime::Options quiet;
    quiet.logToStderr = false;
    Runtime rt(quiet);
    Content content(root);
    for (auto _ : state) {
        content.buildScene("scenes/big.json", rt.world());
        rt.world().activateStaged();
        state.PauseTiming();
        rt.world().unloadScene();
        state.ResumeTiming();
    }
    state.counters["objects"] = 2000;
    fs::remove_all(root);
}
BENCHMARK(BM_LoadSceneOf2000ObjectsFromFile)->Unit(benchmark::kMillisecond);

/// A world of the game built from its file, with its ten dressed levels, prefabs and all (the
/// objects made and their fields set; waking the game's behaviours is not counted).
void BM_LoadWorldFromFile(benchmark::State& state, const char* file) {
    Runtime::Options quiet;
    quiet.logToStderr = false;
    Runtime rt(quiet);
    Content content(HAULAGE_SOURCE_ASSETS);
    for (auto _ : state) {
        content.buildScene(file, rt.world());
        state.PauseTiming();
        rt.world().unloadScene();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_LoadWorldFromFile, cargo, "scenes/cargo_world.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadWorldFromFile, heavy, "scenes/heavy_world.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadWorldFromFile, oil, "scenes/oil_world.json")->Unit(benchmark::kMillisecond);

/// The same, the first time in a run: the prefabs the world uses (its levels, panels, trucks) are
/// built as templates first.
void BM_LoadWorldFirstTime(benchmark::State& state, const char* file) {
    Runtime::Options quiet;
    quiet.logToStderr = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto rt = std::make_unique<Runtime>(quiet);
        Content content(HAULAGE_SOURCE_ASSETS);
        state.ResumeTiming();
        content.buildScene(file, rt->world());
        state.PauseTiming();
        rt.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_LoadWorldFirstTime, cargo, "scenes/cargo_world.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadWorldFirstTime, heavy, "scenes/heavy_world.json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadWorldFirstTime, oil, "scenes/oil_world.json")->Unit(benchmark::kMillisecond);

void BM_ScriptedLaunchRunSpeed(benchmark::State& state) {
    const fs::path data = fs::temp_directory_path() / ("haulage-bench-data-" + std::to_string(::getpid()));
    Session::Options so;
    so.dataDir = data;
    so.assetsDir = HAULAGE_SOURCE_ASSETS;
    so.scripted = true;
    so.logToStderr = false;
    double simulated = 0, wall = 0;
    for (auto _ : state) {
        Session session(so);
        session.boot();
        Runtime& rt = session.runtime();
        const auto start = std::chrono::steady_clock::now();
        rt.frames(200);  // the splash, waiting on its privacy notice
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        simulated += 200 * rt.simulatedFrameTime();
    }
    state.counters["simulated_s_per_wall_s"] = simulated / wall;
    fs::remove_all(data);
}
BENCHMARK(BM_ScriptedLaunchRunSpeed)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace haulage
