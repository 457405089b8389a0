// Look-ups by tag and class as the scene grows, and what a frame of each world costs while a
// truck is driven (the per-frame cost and how many times faster than real time a scripted run
// plays).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

#include "platform/automation/console.h"
#include "platform/automation/script.h"
#include "platform/automation/session.h"
#include "platform/core/class_info.h"
#include "platform/runtime/runtime.h"

namespace haulage {
namespace {

namespace fs = std::filesystem;

class Marker : public Behaviour {
    HAULAGE_CLASS(Marker)
public:
    static void describe(Describe<Marker>&) {}
};

/// N objects in rows of ten under 2% roots, tagged in turn; the one sought is the last made.
struct Crowd {
    Runtime rt;
    explicit Crowd(int n) : rt(quiet()) {
        Transform* parent = nullptr;
        for (int i = 0; i < n - 1; ++i) {
            if (i % 10 == 0) parent = &rt.world().create("Row" + std::to_string(i)).transform();
            Object& o = rt.world().create("Item" + std::to_string(i), parent);
            o.setTag(i % 3 == 0 ? "Prop" : "Untagged");
        }
        Object& target = rt.world().create("Target");
        target.setTag("Goal");
        target.addComponent<Marker>();
        rt.frame();
    }
    static Runtime::Options quiet() {
        Runtime::Options o;
        o.logToStderr = false;
        return o;
    }
};

void BM_FindWithTag(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(crowd.rt.world().findWithTag("Goal"));
}
BENCHMARK(BM_FindWithTag)->Arg(500)->Arg(5000);

void BM_FindFirstOfClass(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(crowd.rt.world().findFirst<Marker>());
}
BENCHMARK(BM_FindFirstOfClass)->Arg(500)->Arg(5000);

/// How each world is entered and a truck set going: level 2 of the Cargo world, level 1 of the
/// Oil Tanker world, level 2 of the Heavy Vehicle world.
const char* setupScript(int buildIndex) {
    switch (buildIndex) {
        case 2:
            return "pref int cargoMode 2\npref int highestCargo 1\nload 2\nframes 2\n"
                   "click /InLevelCanvases/Instructions/Level2/CloseButton\nkey Up down\n";
        case 3:
            return "pref int oilTankerMode 1\nload 3\nframes 2\n"
                   "click /UI/Instructions/Instruction1/StartButton\nkey Up down\n";
        default:
            return "pref int HeavyMode 2\npref int highestHeavy 1\nload 4\nframes 2\n"
                   "click /UI/FreeTruckPanel/ContinueButton\nclick /Levels/Level2/Instruction/Panel/OkButton\n"
                   "key Up down\n";
    }
}

void BM_WorldFrameWhileDriving(benchmark::State& state) {
    const int buildIndex = static_cast<int>(state.range(0));
    const fs::path data = fs::temp_directory_path() / ("haulage-bench-world-" + std::to_string(::getpid()));
    Session::Options so;
    so.dataDir = data;
    so.assetsDir = HAULAGE_SOURCE_ASSETS;
    so.scripted = true;
    so.logToStderr = false;
    constexpr int kFrames = 600;  // ten seconds of play
    double simulated = 0, wall = 0;
    long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(data);
        {
            Session session(so);
            std::ostringstream out;
            Console console(session, "bench", out);
            const Console::Result r = console.run(parseScript(setupScript(buildIndex)));
            if (r.status != 0) {
                state.SkipWithError(r.message.c_str());
                break;
            }
            Runtime& rt = session.runtime();
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            rt.frames(kFrames);
            wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.PauseTiming();
            simulated += kFrames * rt.simulatedFrameTime();
            frames += kFrames;
        }
        state.ResumeTiming();
    }
    if (frames > 0) {
        state.counters["us_per_frame"] = wall * 1e6 / static_cast<double>(frames);
        state.counters["simulated_s_per_wall_s"] = simulated / wall;
    }
    fs::remove_all(data);
}
BENCHMARK(BM_WorldFrameWhileDriving)->Arg(2)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace haulage
