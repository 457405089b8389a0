// Drawing speed: the busiest view of each world (its tenth level, driving, in the rain, with
// shadows) drawn offscreen at 1280x720 on whatever OpenGL the machine has (Mesa's software
// renderer where there is no graphics card), a few hundred frames each. Reported per world as
// the median and 99th-percentile frame time in milliseconds, for the full look and for the
// low-quality setting. A frame is the whole frame the player waits for: the game's step and the
// drawing, finished. The CPU column is the whole process's processor time a frame, the software
// renderer's worker threads included; main_ms is the median processor time of the thread that
// runs the game and hands the drawing over (on a shared machine both say more than the clock).

#ifdef HAULAGE_DESKTOP

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/automation/console.h"
#include "platform/automation/script.h"
#include "platform/automation/session.h"
#include "platform/desktop/gl.h"
#include "platform/desktop/window.h"
#include "platform/runtime/runtime.h"

#ifndef HAULAGE_SOURCE_ASSETS
#define HAULAGE_SOURCE_ASSETS "assets"
#endif

namespace haulage {
namespace {

namespace fs = std::filesystem;

/// Script lines that bring a world to its busiest view, rain falling, the truck driving.
constexpr const char* kCargo = R"(pref int cargoMode 10
pref int highestCargo 9
pref int Truck 0
load 2
frames 2
click /InLevelCanvases/Instructions/Level10/CloseButton
frames 240
call WeatherSkyboxing.setSkybox 3
key Up down
frames 30
)";
constexpr const char* kHeavy = R"(pref int HeavyMode 10
pref int highestHeavy 9
pref int Truck 9
load 4
frames 1
click /UI/FreeTruckPanel/ContinueButton
click /Levels/Level10/Instruction/Panel/OkButton
call WeatherSkyboxing.setSkybox 3
key Up down
frames 30
)";
constexpr const char* kOil = R"(pref int oilTankerMode 10
pref int highestOil 9
pref int Truck 9
load 3
frames 2
click /UI/Instructions/Instruction10/StartButton
call WeatherSkyboxing.setSkybox 3
key Up down
frames 30
)";

/// Then night falls and the headlights go on: every pixel near the truck adds up its lamps.
constexpr const char* kNightLights = R"(call WeatherSkyboxing.setSkybox 4
click /InLevelCanvases/HeadlightButton
frames 30
)";

void drawWorld(benchmark::State& state, const char* script, bool lowQuality, const char* then = "") {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string why;
    DesktopWindow::Options wo;
    wo.title = "bench";
    wo.vsync = false;
    wo.lowQuality = lowQuality;
    auto window = DesktopWindow::open(wo, why);
    if (!window) {
        state.SkipWithError(("no OpenGL context: " + why).c_str());
        return;
    }
    std::string dir = (fs::temp_directory_path() / "haulage-render-bench-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        state.SkipWithError("no data directory");
        return;
    }
    {
        Session::Options so;
        so.dataDir = dir;
        so.assetsDir = HAULAGE_SOURCE_ASSETS;
        so.scripted = true;
        so.logToStderr = false;
        Session session(so);
        session.onRuntimeCreated([&](Runtime& rt) { window->attach(rt); });
        std::ostringstream out;
        const auto reached = Console(session, "bench", out)
                                 .run(parseScript(std::string("ads fill appopen off\nads fill interstitial off\n") + script + then));
        if (reached.status != 0) {
            state.SkipWithError(reached.message.c_str());
            return;
        }
        Runtime& rt = session.runtime();
        std::vector<double> ms, mainMs;
        auto threadMs = [] {
            timespec t{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
            return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
        };
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            const double startCpu = threadMs();
            rt.frame();
            glFinish();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            mainMs.push_back(threadMs() - startCpu);
        }
        std::sort(ms.begin(), ms.end());
        std::sort(mainMs.begin(), mainMs.end());
        if (!mainMs.empty()) state.counters["main_ms"] = mainMs[mainMs.size() / 2];
        if (!ms.empty()) {
            state.counters["median_ms"] = ms[ms.size() / 2];
            state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
        }
        session.quit();
    }
    fs::remove_all(dir);
}

BENCHMARK_CAPTURE(drawWorld, cargo, kCargo, false)->Iterations(300)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawWorld, heavy, kHeavy, false)->Iterations(300)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawWorld, oil, kOil, false)->Iterations(300)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawWorld, oil_night, kOil, false, kNightLights)->Iterations(300)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawWorld, cargo_low, kCargo, true)->Iterations(300)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawWorld, heavy_low, kHeavy, true)->Iterations(300)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(drawWorld, oil_low, kOil, true)->Iterations(300)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace haulage

#endif  // HAULAGE_DESKTOP
