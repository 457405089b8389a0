// Frame-loop costs: live behaviours with empty callbacks, and sequences waiting on game time.

#include <benchmark/benchmark.h>

#include "platform/core/class_info.h"
#include "platform/runtime/runtime.h"

namespace haulage {
namespace {

class Idle : public Behaviour {
    HAULAGE_CLASS(Idle)
public:
    static void describe(Describe<Idle>&) {}
    void everyFrame() override {}
    void afterEveryFrame() override {}
};

Runtime::Options quiet() {
    Runtime::Options o;
    o.logToStderr = false;
    return o;
}

/// A whole frame with 1,000 live behaviours (on 1,000 objects) and nothing else to do.
void BM_FrameWith1000LiveBehaviours(benchmark::State& state) {
    Runtime rt(quiet());
    for (int i = 0; i < 1000; ++i) rt.world().create("Idle").addComponent<Idle>();
    // Frames of 0.01 s: no fixed step is due in most frames, as in a 100 Hz game.
    rt.setSimulatedFrameTime(0.01);
    rt.frames(3);
    for (auto _ : state) rt.frame();
}
BENCHMARK(BM_FrameWith1000LiveBehaviours);

Sequence longWait() { co_await waitSeconds(1e9); }

/// The per-frame cost of 10,000 sequences that are all waiting on game time, none of them due:
/// a frame with them minus a frame without them.
void BM_FrameWith10000WaitingSequences(benchmark::State& state) {
    Runtime rt(quiet());
    auto& owner = rt.world().create("Owner").addComponent<Idle>();
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) owner.startSequence(longWait());
    rt.setSimulatedFrameTime(0.01);
    rt.frames(3);
    for (auto _ : state) rt.frame();
    state.counters["sequences"] = static_cast<double>(rt.scheduler().count());
}
BENCHMARK(BM_FrameWith10000WaitingSequences)->Arg(0)->Arg(10000);

}  // namespace
}  // namespace haulage
