// Stored settings that cannot be written, through whole runs of the game binary (`script` and
// `play`): the run ends without crashing, the failure is an error line in the log (and the
// log file), a script fails, a played game tells the player once and plays on, and nothing
// calls the store damaged.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "test_paths.h"

namespace haulage::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr uid_t kNobody = 65534;

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t occurrences(const std::string& text, const std::string& needle) {
    std::size_t n = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

struct GameRun {
    int status = -1;  // the exit status, or -1 when the run ended by a signal
    std::string output;  // standard output and standard error
};

/// How a run is started: as another user, and with a limit on the size of every file it writes.
struct Limits {
    uid_t uid = 0;            // 0: as the test runs
    rlim_t fileSizeLimit = 0;  // bytes; 0: no limit
};

/// Runs the game binary with `args` and `env` added to the environment.
GameRun runGame(const std::vector<std::string>& args, const fs::path& outputFile, const Limits& limits,
            const std::vector<std::string>& env = {}) {
    const pid_t child = fork();
    if (child == 0) {
        const int fd = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 1);
        dup2(fd, 2);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        if (limits.fileSizeLimit) {
            const rlimit limit{limits.fileSizeLimit, limits.fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (limits.uid && (setgid(limits.uid) != 0 || setuid(limits.uid) != 0)) _exit(99);
        std::vector<char*> argv;
        const std::string binary = haulageBinary().string();
        argv.push_back(const_cast<char*>(binary.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(98);
    }
    int raw = 0;
    waitpid(child, &raw, 0);
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(outputFile)};
}

class StoreFaults : public ::testing::Test {
public:
    fs::path root = fs::path(::testing::TempDir()) / ("haulage-store-faults-" + std::to_string(getpid()));
    fs::path data = root / "data";
    fs::path store = data / "settings.db";

    StoreFaults() {
        fs::remove_all(root);
        fs::create_directories(root / "assets" / "scenes");
        std::ofstream(root / "assets" / "scenes.json") << R"({ "scenes": [ { "index": 0, "file": "scenes/t.json" } ] })";
        std::ofstream(root / "assets" / "scenes" / "t.json")
            << R"({ "scene": "T", "objects": [ { "name": "Label", "components": [ { "class": "Text", "text": "hi" } ] } ] })";
        // Enough writes to outgrow a small file-size limit, with scene loads (and their syncs) between them.
        std::ofstream script(root / "writes.hscript");
        script << "boot\n";
        for (int i = 0; i < 120; ++i) script << "pref int key" << i << " " << i << "\n" << (i % 40 == 0 ? "load 0\nframes 2\n" : "");
        script << "quit\n";
        std::ofstream(root / "first.hscript") << "boot\npref int seed 1\nquit\n";
        // Folders another user can reach.
        fs::permissions(root, fs::perms::all);
        fs::permissions(root / "assets", fs::perms::all);
        fs::permissions(root / "assets" / "scenes", fs::perms::all);
    }
    ~StoreFaults() override { fs::remove_all(root); }

    /// A healthy store in `data`, written by a first run, owned by `owner`.
    void makeStore(uid_t owner) {
        ASSERT_EQ(runGame({"script", (root / "first.hscript").string(), "--data-dir", data.string(), "--assets",
                           (root / "assets").string()},
                          root / "first.txt", {})
                      .status,
                  0)
            << readFile(root / "first.txt");
        fs::permissions(data, fs::perms::all);
        for (const auto& entry : fs::directory_iterator(data)) ASSERT_EQ(chown(entry.path().c_str(), owner, owner), 0);
    }

    GameRun script(const Limits& limits) {
        return runGame({"script", (root / "writes.hscript").string(), "--data-dir", data.string(), "--assets",
                        (root / "assets").string()},
                       root / "out.txt", limits);
    }
};

struct Fault {
    const char* name;
    std::function<void(StoreFaults&)> make;
    Limits limits;
    const char* why;  // what the run says about it
};

TEST_F(StoreFaults, AScriptWhoseWritesFailFailsWithTheReasonAndDoesNotCrash) {
    // The player is the user nobody (root passes every permission check); "another owner" is root.
    const std::vector<Fault> faults = {
        {"a read-only file",
         [](StoreFaults& t) {
             t.makeStore(kNobody);
             fs::permissions(t.store, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         },
         {kNobody, 0}, "permission is denied"},
        {"a -shm path that is a directory",
         [](StoreFaults& t) {
             t.makeStore(kNobody);
             fs::create_directory(t.data / "settings.db-shm");
         },
         {kNobody, 0}, "settings.db-shm is in the way"},
        {"a full file system (a small file-size limit)", [](StoreFaults&) {}, {0, 33 * 1024},
         "the file has reached the largest size"},
        {"another owner",
         [](StoreFaults& t) {
             t.makeStore(0);
             ASSERT_EQ(chown((t.data / "settings.db.lock").c_str(), kNobody, kNobody), 0);
         },
         {kNobody, 0}, "permission is denied"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        if (fault.limits.uid && getuid() != 0) {
            std::printf("skipped \"%s\": it needs root to run the game as another user\n", fault.name);
            continue;
        }
        fs::remove_all(data);
        fault.make(*this);
        const GameRun run = script(fault.limits);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_THAT(run.output, HasSubstr(fault.why));
        EXPECT_THAT(run.output, HasSubstr("0 passed, 1 failed"));
        EXPECT_THAT(run.output, Not(HasSubstr("damaged")));
    }
}

TEST_F(StoreFaults, APlayedGameTellsThePlayerOnceAndPlaysOnWithTheErrorInItsLogFile) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to run the game as another user";
    fs::create_directories(root / "state");
    fs::permissions(root / "state", fs::perms::all);
    const auto play = [&] {
        return runGame({"play", "--headless", "--max-frames", "120", "--data-dir", data.string(), "--assets",
                        gameAssets().string()},
                       root / "play.txt", {kNobody, 0}, {"XDG_STATE_HOME=" + (root / "state").string()});
    };
    // The real game writes its first-run keys on the splash and the main menu.
    makeStore(kNobody);
    fs::create_directory(data / "settings.db-shm");
    const GameRun run = play();
    EXPECT_EQ(run.status, 0) << run.output;  // played to the end
    EXPECT_EQ(occurrences(run.output, "haulage: Progress cannot be saved: "), 1u) << run.output;
    EXPECT_THAT(run.output, HasSubstr("Progress cannot be saved: " + store.string() + "-shm is in the way"));
    const std::string logFile = readFile(root / "state" / "haulage" / "haulage.log");
    EXPECT_THAT(logFile, HasSubstr("error: Could not store the setting \""));
    EXPECT_THAT(logFile, Not(HasSubstr("damaged")));
}

}  // namespace
}  // namespace haulage::testing
