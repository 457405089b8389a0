// The command line of the game binary: every bad argument is one clear line and exit status 2,
// and a stopped `haulage script` takes its running script with it.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "test_paths.h"

namespace haulage::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Starts the real game binary as a separate process and judges it from outside, by exit status,
// standard output and standard error. Most tests go through one helper that runs a shell command
// and returns all three. The last test forks and executes the binary itself, because it needs the
// process id to send signals and then follows the script's own process through /proc. Temporary
// names carry the test's process id, so parallel runs keep apart.
struct Result {
    int status;
    std::string out, err;
};

// The arguments go through the shell, so quotes in them are shell syntax: --data-dir "" passes one
// empty argument. Standard output comes through the pipe, and standard error goes to a temporary
// file that is read once the program has ended.
Result run(const std::string& args) {
    const fs::path err = fs::path(::testing::TempDir()) / ("haulage-cli-err-" + std::to_string(getpid()));
    std::string out;
    FILE* p = popen((haulageBinary().string() + " " + args + " 2>" + err.string()).c_str(), "r");
    char buf[512];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    const int status = p ? pclose(p) : -1;
    std::ifstream in(err);
    std::string errText{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(err);
    // A failed popen leaves -1, which does not count as a normal exit, so the caller sees -1
    // instead of a real exit status.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, errText};
}

TEST(CommandLineArguments, EveryBadArgumentIsOneLineAndStatusTwo) {
    // An existing directory, used both as a script path that is no file and as a --data-dir value
    // that validate refuses.
    const std::string dir = ::testing::TempDir();
    const struct {
        std::string args;
        // A part of the expected message, not the whole. The window size quoted with a leading
        // space is reported with two spaces after "got", because the value is echoed untrimmed.
        std::string says;
    } cases[] = {
        {"", "A subcommand is required"},
        {"frobnicate", "frobnicate"},
        {"script " + dir, "directory"},
        {"script", "FILE is required"},
        {"script /no/such/script.hscript", "/no/such/script.hscript"},
        {"play --max-frames -5", "--max-frames: needs a whole number of at least 1, got -5"},
        {"play --max-frames 12abc", "got 12abc"},
        {"play --max-frames 1e9", "got 1e9"},
        {"play --max-frames 0x10", "got 0x10"},
        {"play --max-frames 0", "got 0"},
        {"play --max-frames 99999999999999999999999", "got 99999999999999999999999"},
        {"play --max-frames", "--max-frames"},
        {"play --data-dir \"\"", "--data-dir: needs a directory, got an empty name"},
        {"notifications --data-dir /etc/passwd", "--data-dir: /etc/passwd is not a directory"},
        {"validate --assets /no/such/assets", "/no/such/assets"},
        {"validate --data-dir " + dir, "--data-dir"},
        {"play --frobnicate", "--frobnicate"},
        {"play --window 1280", "--window: needs WIDTHxHEIGHT, such as 1280x720, got 1280"},
        {"play --window 1280x", "got 1280x"},
        {"play --window x720", "got x720"},
        {"play --window 1280*720", "got 1280*720"},
        {"play --window -1280x720", "got -1280x720"},
        {"play --window 1280x720x2", "got 1280x720x2"},
        {"play --window 12.5x720", "got 12.5x720"},
        {"play --window \" 1280x720\"", "got  1280x720"},
        {"play --window 1280x99999999999", "got 1280x99999999999"},
        {"play --window 100x100", "--window: needs a size from 320x180 to 16384x16384, got 100x100"},
        {"play --window 20000x1080", "got 20000x1080"},
        {"play --window", "--window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_THAT(r.err, StartsWith("haulage: "));
        EXPECT_THAT(r.err, HasSubstr(c.says));
        // Exactly one newline means that no usage text or second message follows the error.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// Both ends of the permitted range must be accepted, and so must a capital X between the numbers.
TEST(CommandLineArguments, WindowSizesFromTheSmallestToTheLargestAreTaken) {
    const fs::path root = fs::path(::testing::TempDir()) / ("haulage-cli-window-" + std::to_string(getpid()));
    fs::create_directories(root / "scenes");
    std::ofstream(root / "scenes.json") << R"({ "scenes": [ { "index": 0, "file": "scenes/t.json" } ] })";
    std::ofstream(root / "scenes/t.json") << R"({ "scene": "T", "objects": [] })";
    // The play log goes to the test's own folder, not the player's.
    const char* state = std::getenv("XDG_STATE_HOME");
    // Copies the value at once, because the pointer from getenv may no longer be valid after
    // setenv.
    const std::string stateWas = state ? state : "";
    setenv("XDG_STATE_HOME", (root / "state").c_str(), 1);
    for (const char* size : {"320x180", "1280x720", "1920X1080", "16384x16384"}) {
        const Result r = run(std::string("play --headless --max-frames 1 --window ") + size + " --fullscreen --no-vsync --data-dir " +
                             (root / "data").string() + " --assets " + root.string());
        EXPECT_EQ(r.status, 0) << size << ": " << r.err;
    }
    // A variable that was unset is removed again rather than left empty, so later tests see the
    // same environment as before.
    if (state) setenv("XDG_STATE_HOME", stateWas.c_str(), 1);
    else unsetenv("XDG_STATE_HOME");
    fs::remove_all(root);
}

TEST(CommandLineArguments, HelpIsMadeFromTheOptionsAndVersionPrintsIt) {
    Result r = run("--help");
    EXPECT_EQ(r.status, 0);
    for (const char* command : {"play", "script", "validate", "notifications", "--version"})
        EXPECT_THAT(r.out, HasSubstr(command));
    r = run("play --help");
    EXPECT_EQ(r.status, 0);
    // Each option is looked for together with its value's placeholder, so the help must also show
    // what the option takes.
    for (const char* option : {"--data-dir DIR", "--assets DIR", "--max-frames N", "--headless", "--window WIDTHxHEIGHT",
                               "--fullscreen", "--no-vsync"})
        EXPECT_THAT(r.out, HasSubstr(option));
    r = run("--version");
    EXPECT_EQ(r.status, 0);
    EXPECT_THAT(r.out, StartsWith("haulage "));
}

/// The first child process of `parent`, or 0 while it has none.
pid_t childOf(pid_t parent) {
    // Lists the children of the process's main thread. With no children the read fails and the
    // initial 0 remains.
    std::ifstream children("/proc/" + std::to_string(parent) + "/task/" + std::to_string(parent) + "/children");
    pid_t child = 0;
    children >> child;
    return child;
}

/// Whether `pid` has ended (gone, or a zombie nobody has reaped yet).
bool ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    // The state letter follows the program name, which stands in parentheses and may itself
    // contain spaces or a closing one. Searching from the end copes with that: in "12 (a) b) S 1"
    // the last one is found, and the letter two places on is S.
    const auto close = line.rfind(')');
    return close == std::string::npos || line.substr(close + 2, 1) == "Z" || line.substr(close + 2, 1) == "X";
}

TEST(CommandLineArguments, AStoppedScriptRunTakesItsRunningScriptWithIt) {
    const fs::path root = fs::path(::testing::TempDir()) / ("haulage-cli-stop-" + std::to_string(getpid()));
    fs::create_directories(root / "scenes");
    std::ofstream(root / "scenes.json") << R"({ "scenes": [ { "index": 0, "file": "scenes/t.json" } ] })";
    std::ofstream(root / "scenes/t.json") << R"({ "scene": "T", "objects": [] })";
    {
        std::ofstream forever(root / "forever.hscript");
        forever << "boot\n";
        // Two billion frames in all, split over many lines because a single frames command accepts
        // at most 216000.
        for (int i = 0; i < 10000; ++i) forever << "frames 200000\n";  // far longer than the test waits
    }
    // SIGKILL can't be caught, so in that round the stopped process has no chance to end its
    // script itself.
    for (int signal : {SIGTERM, SIGINT, SIGKILL}) {
        SCOPED_TRACE(signal);
        const pid_t parent = fork();
        ASSERT_GE(parent, 0);
        if (parent == 0) {
            const std::string binary = haulageBinary().string(), script = (root / "forever.hscript").string(),
                              assets = root.string();
            execl(binary.c_str(), binary.c_str(), "script", script.c_str(), "--assets", assets.c_str(), nullptr);
            // Reached only if execl fails. _exit leaves the forked copy without running the test
            // program's exit handlers or flushing its buffers twice.
            _exit(98);
        }
        pid_t child = 0;
        // Polls for up to 10 s, 1000 times 10 ms, until the binary has started the process that
        // runs the script.
        for (int i = 0; i < 1000 && !child; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            child = childOf(parent);
        }
        ASSERT_NE(child, 0) << "the script never started";
        kill(parent, signal);
        // Reaps the stopped process. The script's process is not a child of this test and can't be
        // waited for, hence the polling of /proc below.
        waitpid(parent, nullptr, 0);
        for (int i = 0; i < 1000 && !ended(child); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(ended(child));
        // After a failed check the script would otherwise go on running beyond the test.
        if (!ended(child)) kill(child, SIGKILL);
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace haulage::testing
