// The command line.
//
//   haulage play [--data-dir DIR] [--assets DIR] [--max-frames N] [--headless] [--touch]
//   haulage script FILE... [--data-dir DIR] [--assets DIR]
//   haulage validate [--assets DIR]
//   haulage notifications [--data-dir DIR]
//   haulage --help | --version

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "platform/automation/console.h"
#include "platform/automation/session.h"
#include "platform/services/notifications.h"
#include "platform/services/services.h"
#ifdef HAULAGE_DESKTOP
#include "platform/desktop/window.h"
#endif

#ifndef HAULAGE_VERSION
#define HAULAGE_VERSION "0.0.0"
#endif
#ifndef HAULAGE_SOURCE_ASSETS
#define HAULAGE_SOURCE_ASSETS "assets"
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: haulage play [--data-dir DIR] [--assets DIR] [--max-frames N] [--headless] [--touch]\n"
    "       haulage script FILE... [--data-dir DIR] [--assets DIR]\n"
    "       haulage validate [--assets DIR]\n"
    "       haulage notifications [--data-dir DIR]\n"
    "       haulage --help | --version\n"
    "\n"
    "  play            run the game from build index 0 until it quits, in a window when there\n"
    "                  is a display (headless otherwise); the log goes to standard error and\n"
    "                  to a file in $XDG_STATE_HOME/haulage\n"
    "  script FILE...  run automation scripts, each in a fresh process state and (unless\n"
    "                  --data-dir is given) a fresh data directory; exit 0 when every\n"
    "                  expectation held, 1 when one failed, 2 when a script cannot run\n"
    "  validate        check every scene and prefab under the assets directory\n"
    "  notifications   list the game's scheduled notifications, its notification channels\n"
    "                  and the permission's answer, as kept in the data directory\n"
    "  --data-dir DIR  keep the stored settings in DIR (default: $XDG_DATA_HOME/haulage, or\n"
    "                  ~/.local/share/haulage)\n"
    "  --assets DIR    the game's content (default: $HAULAGE_ASSETS, or the assets the game\n"
    "                  was built with)\n"
    "  --max-frames N  stop a play run after N frames even if the game has not quit\n"
    "  --headless      play without a window even when there is a display\n"
    "  --touch         play in the window as on a phone (touch controls) rather than a desktop\n";

struct Options {
    std::string command;
    std::vector<std::string> files;
    std::optional<fs::path> dataDir;
    fs::path assets;
    long maxFrames = -1;
    bool headless = false;
    bool touch = false;
};

int usageError(const std::string& message) {
    std::fprintf(stderr, "haulage: %s\n\n%s", message.c_str(), kUsage);
    return 2;
}

fs::path defaultAssets() {
    if (const char* env = std::getenv("HAULAGE_ASSETS"); env && *env) return env;
    return HAULAGE_SOURCE_ASSETS;
}

/// `$XDG_STATE_HOME/haulage`, falling back to `~/.local/state/haulage`.
fs::path stateDirectory() {
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg) return fs::path(xdg) / "haulage";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "state" / "haulage";
}

int play(const Options& options) {
    // The window comes first: frames run at its display's rate.
    std::string noWindow = "this build has no desktop window";
#ifdef HAULAGE_DESKTOP
    std::unique_ptr<haulage::DesktopWindow> window;
    if (!options.headless) {
        haulage::DesktopWindow::Options wo;
        wo.texts = haulage::Content(options.assets).allTexts();  // the glyphs the font must hold
        window = haulage::DesktopWindow::open(wo, noWindow);
    }
    const bool windowed = window != nullptr;
#else
    const bool windowed = false;
#endif
    haulage::Session::Options so;
    so.dataDir = options.dataDir.value_or(haulage::SettingsStore::defaultDirectory());
    so.assetsDir = options.assets;
#ifdef HAULAGE_DESKTOP
    if (window) so.frameTime = 1.0 / window->refreshRate();
#endif
    so.wallClock = windowed;  // in a window a frame lasts as long as it really takes
    std::unique_ptr<haulage::Session> session;
    try {
        if (auto problem = haulage::Content(options.assets).validateAll(); !problem.empty()) {
            std::fprintf(stderr, "haulage: the game's content is damaged: %s\n", problem.c_str());
            return 1;
        }
        session = std::make_unique<haulage::Session>(so);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "haulage: %s\n", e.what());
        return 1;
    }
    // The desktop is not a phone, unless the player asks to play as on one.
    session->simulation().platform = windowed && !options.touch ? haulage::PlatformKind::Editor : haulage::PlatformKind::Android;
    // The log also goes to a file, so a player's report can carry it; there and on standard
    // error a line repeated every frame is folded into a count.
    std::ofstream logFile;
    std::error_code ec;
    fs::create_directories(stateDirectory(), ec);
    logFile.open(stateDirectory() / "haulage.log", std::ios::trunc);
    haulage::RepeatFolder fileLines([&logFile](const std::string& text) { logFile << text << "\n" << std::flush; });
    session->onRuntimeCreated([&logFile, &fileLines](haulage::Runtime& rt) {
        rt.log().setFoldRepeats(true);
        if (logFile) rt.log().addSink([&fileLines](const haulage::LogLine& line) { fileLines.write(line); });
    });
#ifdef HAULAGE_DESKTOP
    if (window) session->onRuntimeCreated([&window](haulage::Runtime& rt) { window->attach(rt); });
#endif
    session->boot();
    haulage::Runtime& rt = session->runtime();
    if (!windowed && !options.headless) rt.log().info("playing headless: " + noWindow);
    if (windowed) rt.log().info(options.touch ? "the game is told it runs on a phone (touch controls)" : "the game is told it runs on a desktop");
    // Headless, frames are simulated steps (the same run every time), paced to the wall clock so
    // the game runs at the speed a player sees it; in a window the display paces them and each
    // advances the game by the time it really took.
    const auto start = std::chrono::steady_clock::now();
    for (long frame = 1; !rt.quitRequested() && (options.maxFrames < 0 || frame < options.maxFrames); ++frame) {
        if (!windowed) std::this_thread::sleep_until(start + std::chrono::duration<double>(frame * rt.simulatedFrameTime()));
        rt.frame();
    }
    session->quit();
    fileLines.flush();
    return 0;
}

/// Runs one script in this process; returns its status (0, 1 or 2).
int runScript(const std::string& file, const Options& options) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cout << fmt::format("{}:0: cannot be read", file) << std::endl;
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();

    fs::path dataDir;
    bool tempDir = false;
    if (options.dataDir) {
        dataDir = *options.dataDir;
    } else {
        std::string pattern = (fs::temp_directory_path() / "haulage-script-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::cout << fmt::format("{}:0: cannot make a fresh data directory", file) << std::endl;
            return 2;
        }
        dataDir = pattern;
        tempDir = true;
    }

    haulage::Console::Result result;
    try {
        const auto lines = haulage::parseScript(text.str());
        haulage::Session::Options so;
        so.dataDir = dataDir;
        so.assetsDir = options.assets;
        so.scripted = true;
        so.logToStderr = false;
        so.backgroundLoadTime = 0.1;
        haulage::Session session(so);
        haulage::Console console(session, file, std::cout);
        result = console.run(lines);
        if (result.status != 0 && session.running()) {
            // The last lines of the log usually say why.
            const auto& log = session.runtime().log().lines();
            const std::size_t from = log.size() > 15 ? log.size() - 15 : 0;
            for (std::size_t i = from; i < log.size(); ++i) std::cerr << "  | " << formatLogLine(log[i]) << "\n";
        }
    } catch (const haulage::ScriptError& e) {
        result = {2, fmt::format("{}:{}: {}", file, e.line, e.what())};
    } catch (const std::exception& e) {
        result = {2, fmt::format("{}:0: {}", file, e.what())};
    }
    if (result.status != 0) std::cout << result.message << std::endl;
    if (tempDir) {
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }
    return result.status;
}

int script(const Options& options) {
    if (options.files.empty()) return usageError("script needs at least one FILE");
    int passed = 0, failed = 0, worst = 0;
    for (const std::string& file : options.files) {
        std::cout.flush();
        // Each file runs in a process of its own: nothing one script did can leak into the next.
        const pid_t child = fork();
        int status = 2;
        if (child == 0) {
            const int s = runScript(file, options);
            std::cout.flush();
            std::_Exit(s);
        } else if (child > 0) {
            int raw = 0;
            waitpid(child, &raw, 0);
            status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 2;
            if (!WIFEXITED(raw)) std::cout << fmt::format("{}:0: the run crashed (signal {})", file, WTERMSIG(raw)) << std::endl;
        } else {
            status = runScript(file, options);
        }
        (status == 0 ? passed : failed)++;
        worst = std::max(worst, status);
    }
    std::cout << fmt::format("{} passed, {} failed", passed, failed) << std::endl;
    return worst;
}

int validate(const Options& options) {
    const std::string problem = haulage::Content(options.assets).validateAll();
    if (!problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    std::printf("%s: every scene and prefab is valid\n", options.assets.string().c_str());
    return 0;
}

int notifications(const Options& options) {
    const fs::path dir = options.dataDir.value_or(haulage::SettingsStore::defaultDirectory());
    try {
        const auto book = haulage::NotificationBook::load(dir / haulage::NotificationBook::kFileName);
        std::fputs(book.listing().c_str(), stdout);
        if (book.scheduled.empty()) std::printf("no notifications are scheduled\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "haulage: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    Options options;
    options.assets = defaultAssets();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("haulage %s\n", HAULAGE_VERSION);
            return 0;
        }
        if (a == "--headless") {
            options.headless = true;
            continue;
        }
        if (a == "--touch") {
            options.touch = true;
            continue;
        }
        if (a == "--data-dir" || a == "--assets" || a == "--max-frames") {
            if (i + 1 >= args.size()) return usageError(std::string(a) + " needs a value");
            const std::string value(args[++i]);
            if (a == "--data-dir") options.dataDir = value;
            else if (a == "--assets") options.assets = value;
            else {
                try {
                    options.maxFrames = std::stol(value);
                } catch (...) {
                    return usageError("--max-frames needs a whole number, got " + value);
                }
            }
            continue;
        }
        if (!a.empty() && a[0] == '-') return usageError("unknown option " + std::string(a));
        if (options.command.empty()) options.command = a;
        else if (options.command == "script") options.files.emplace_back(a);
        else return usageError("unexpected argument " + std::string(a));
    }
    if (options.command.empty()) return usageError("no command given");
    if (options.command == "play") return play(options);
    if (options.command == "script") return script(options);
    if (options.command == "validate") return validate(options);
    if (options.command == "notifications") return notifications(options);
    return usageError("unknown command " + options.command);
}
