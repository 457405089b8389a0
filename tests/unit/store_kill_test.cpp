// The game killed at random instants: a scripted run of the game binary writes settings as
// fast as it can, across frames and scene loads (whose syncs checkpoint the store), printing
// what it has stored; it is killed with SIGKILL at a random moment, from its start-up on, or
// after a random number of its reports. Each
// time the store must open again, undamaged, holding every value the run reported as stored.
// HAULAGE_KILL_ROUNDS sets the number of kills (50 by default).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "platform/store/settings_store.h"
#include "test_paths.h"

namespace haulage::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kSlots = 16;

TEST(StoreKills, EveryValueAGameKilledAtRandomReportedAsStoredIsThere) {
    const char* rounds = std::getenv("HAULAGE_KILL_ROUNDS");
    const int kills = rounds ? std::atoi(rounds) : 50;
    const fs::path root = fs::path(::testing::TempDir()) / ("haulage-kills-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "assets" / "scenes");
    std::ofstream(root / "assets" / "scenes.json") << R"({ "scenes": [ { "index": 0, "file": "scenes/t.json" } ] })";
    std::ofstream(root / "assets" / "scenes" / "t.json")
        << R"({ "scene": "T", "objects": [ { "name": "Label", "components": [ { "class": "Text", "text": "hi" } ] } ] })";
    const fs::path data = root / "data";
    std::mt19937 random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::map<int, int> reported;  // slot -> the highest value a run printed as stored
    int next = 0;                 // each run goes on from where the reports got to
    int killsInWrites = 0;

    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        // Slot s holds values s, s + kSlots, s + 2 kSlots, ...: a value is never written twice.
        const fs::path script = root / "writer.hscript";
        {
            std::ofstream out(script);
            out << "boot\n";
            for (int i = next; i < next + 20000; ++i) {
                out << "pref int slot" << i % kSlots << " " << i << "\n";
                if (i % 50 == 49) out << "print prefs\n";
                if (i % 400 == 399) out << "load 0\nframes 1\n";
            }
        }
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setpgid(0, 0);
            dup2(fds[1], 1);
            close(fds[0]);
            const std::string binary = haulageBinary().string(), s = script.string(), d = data.string(),
                              a = (root / "assets").string();
            execl(binary.c_str(), binary.c_str(), "script", s.c_str(), "--data-dir", d.c_str(), "--assets", a.c_str(),
                  nullptr);
            _exit(98);
        }
        close(fds[1]);
        setpgid(child, child);
        // Every other kill lands at a random moment from the start-up on; the others once the
        // run has reported a random number of writes, wherever it is then, however fast it runs.
        std::string out;
        char buf[4096];
        if (round % 2 == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 300000));
        } else {
            const std::size_t reports = 1 + random() % 60;
            std::size_t seen = 0;
            for (ssize_t n; seen < reports && (n = read(fds[0], buf, sizeof buf)) > 0;) {
                out.append(buf, static_cast<std::size_t>(n));
                seen = static_cast<std::size_t>(std::count(out.begin(), out.end(), '\n')) / kSlots;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 5000));
        }
        kill(-child, SIGKILL);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended by itself: raise its number of writes\n" << out;

        // Complete lines only: the last may have been cut short by the kill.
        std::istringstream lines(out.substr(0, out.rfind('\n') + 1));
        std::string line;
        bool any = false;
        while (std::getline(lines, line)) {
            int slot = 0, value = 0;
            if (std::sscanf(line.c_str(), "pref int slot%d %d", &slot, &value) == 2) {
                reported[slot] = std::max(reported[slot], value);
                next = std::max(next, value + 1);
                any = true;
            }
        }
        killsInWrites += any;

        // The script's process may outlive the runner by a moment: wait for its lock to go.
        std::optional<SettingsStore> store;
        for (int attempt = 0; attempt < 500 && !store; ++attempt) {
            try {
                store.emplace(SettingsStore::Options{data / SettingsStore::kFileName});
            } catch (const StoreOpenError& e) {
                if (std::string(e.what()).find("in use by another running copy") == std::string::npos)
                    FAIL() << "the store does not open after the kill: " << e.what();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        ASSERT_TRUE(store) << "the store stayed locked";
        for (const auto& [slot, value] : reported) {
            const int stored = store->getInt("slot" + std::to_string(slot), -1);
            EXPECT_GE(stored, value) << "slot" << slot << " lost a value the run reported as stored";
            EXPECT_EQ(stored % kSlots, slot) << "slot" << slot << " holds a value never written to it";
            next = std::max(next, stored + 1);
        }
    }
    std::printf("store kills: %d kills, %d of them after the run had reported stored values; %zu slots checked\n", kills,
                killsInWrites, reported.size());
    EXPECT_GT(killsInWrites, 0);
    fs::remove_all(root);
}

}  // namespace
}  // namespace haulage::testing
