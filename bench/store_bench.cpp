// Stored-settings costs on the frame thread: a read, a set that changes nothing, and a set that
// commits (its latency spread, since a frame can afford no stall: targets median <= 50 us and
// max <= 1 ms, with the WAL checkpointed in the background).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/store/settings_store.h"

namespace haulage {
namespace {

namespace fs = std::filesystem;

/// A store of 200 settings in a fresh folder under the system temp directory (where the
/// tests put theirs), removed afterwards.
struct BenchStore {
    fs::path dir;
    std::optional<SettingsStore> store;
    std::vector<std::string> keys;

    explicit BenchStore(const char* name) {
        dir = fs::temp_directory_path() / ("haulage-store-bench-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir);
        store.emplace(SettingsStore::Options{dir / SettingsStore::kFileName});
        for (int i = 0; i < 200; ++i) {
            keys.push_back("Settings/Option " + std::to_string(i) + "?");
            store->setInt(keys.back(), i);
        }
    }
    ~BenchStore() {
        store.reset();
        fs::remove_all(dir);
    }
};

void BM_StoreReadInt(benchmark::State& state) {
    BenchStore b("read");
    const std::string& key = b.keys[117];
    for (auto _ : state) benchmark::DoNotOptimize(b.store->getInt(key));
}
BENCHMARK(BM_StoreReadInt);

void BM_StoreUnchangedSet(benchmark::State& state) {
    BenchStore b("unchanged");
    const std::string& key = b.keys[117];
    for (auto _ : state) b.store->setInt(key, 117);
    if (b.store->commitCount() != 200) state.SkipWithError("an unchanged set committed");
}
BENCHMARK(BM_StoreUnchangedSet);

/// 20,000 committed sets (each changes its key's value), timed one by one.
void BM_StoreChangedSet(benchmark::State& state) {
    BenchStore b("changed");
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    std::int32_t value = 1000;
    for (auto _ : state) {
        const std::string& key = b.keys[static_cast<std::size_t>(value) % b.keys.size()];
        const auto start = std::chrono::steady_clock::now();
        b.store->setInt(key, value);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        ++value;
    }
    std::error_code ec;
    const auto walBytes = fs::file_size(b.dir / (std::string(SettingsStore::kFileName) + "-wal"), ec);
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["p99.9_us"] = at(0.999);
    state.counters["max_us"] = micros.back();
    state.counters["wal_KiB"] = ec ? -1.0 : static_cast<double>(walBytes) / 1024.0;  // bounded by the checkpoints
}
BENCHMARK(BM_StoreChangedSet)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace haulage
