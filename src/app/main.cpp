// The command line: `haulage play`, `script`, `validate` and `notifications`, parsed by CLI11
// (the options of each command are declared once, in main, and `--help` is made from them).

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <climits>

#include <algorithm>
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

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "platform/automation/console.h"
#include "platform/automation/screenshot_command.h"
#include "platform/automation/session.h"
#include "platform/input/input.h"
#include "platform/services/notifications.h"
#include "platform/services/services.h"
#include "version.h"
#ifdef HAULAGE_DESKTOP
#include "platform/desktop/bindings.h"
#include "platform/desktop/window.h"
#endif

#ifndef HAULAGE_SOURCE_ASSETS
#define HAULAGE_SOURCE_ASSETS "assets"
#endif
#ifndef HAULAGE_INSTALLED_ASSETS
#define HAULAGE_INSTALLED_ASSETS "../share/haulage"
#endif

namespace fs = std::filesystem;

namespace {

struct Options {
    std::vector<std::string> files;
    std::optional<fs::path> dataDir;
    fs::path assets;
    long maxFrames = -1;
    bool headless = false;
    bool lowQuality = false;
    bool touch = false;
    int windowWidth = 1280, windowHeight = 720;
    bool fullscreen = false;
    bool noVsync = false;
};

fs::path defaultAssets() {
    if (const char* env = std::getenv("HAULAGE_ASSETS"); env && *env) return env;
    // An installed game keeps its assets under its prefix, found from where the binary is.
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = (exe.parent_path() / HAULAGE_INSTALLED_ASSETS).lexically_normal();
        if (fs::is_regular_file(installed / "scenes.json", ec)) return installed;
    }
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
        haulage::DesktopWindow::Options windowOptions;
        windowOptions.lowQuality = options.lowQuality;
        windowOptions.width = options.windowWidth;
        windowOptions.height = options.windowHeight;
        windowOptions.fullscreen = options.fullscreen;
        windowOptions.vsync = !options.noVsync;
        windowOptions.texts = haulage::Content(options.assets).allTexts();  // the glyphs the font must hold
        window = haulage::DesktopWindow::open(windowOptions, noWindow);
        if (window) window->useBindings(haulage::Bindings::defaultFile());  // the player's controls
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
    // The log also goes to a file, so a player's report can carry it; there and on standard
    // error a line repeated every frame is folded into a count. Made before the session, so they
    // outlive it: the store's last sync, as the session ends, may still log.
    std::ofstream logFile;
    std::error_code ec;
    fs::create_directories(stateDirectory(), ec);
    logFile.open(stateDirectory() / "haulage.log", std::ios::trunc);
    haulage::RepeatFolder fileLines([&logFile](const std::string& text) { logFile << text << "\n" << std::flush; });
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
    const auto toLogFile = [&logFile, &fileLines](haulage::Log& log) {
        if (logFile) log.addSink([&fileLines](const haulage::LogLine& line) { fileLines.write(line); });
    };
    toLogFile(session->startupLog());
    session->onRuntimeCreated([&toLogFile, touch = options.touch](haulage::Runtime& rt) {
        rt.log().setFoldRepeats(true);
        toLogFile(rt.log());
        if (touch) rt.input().noteTouchScreen();  // as if a finger had touched the screen already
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
    bool noticePrinted = false;
    for (long frame = 1; !rt.quitRequested() && (options.maxFrames < 0 || frame < options.maxFrames); ++frame) {
        if (!windowed) std::this_thread::sleep_until(start + std::chrono::duration<double>(frame * rt.simulatedFrameTime()));
        rt.frame();
        // Without a window the device's notice (such as progress that cannot be saved) is printed, once.
        if (const std::string& notice = session->simulation().deviceNotice; !windowed && !noticePrinted && !notice.empty()) {
            std::fprintf(stderr, "haulage: %s\n", notice.c_str());
            noticePrinted = true;
        }
    }
    session->quit();
    fileLines.flush();
    return 0;
}

/// Runs one script in this process; returns its status (0, 1 or 2).
/// Gives the script console's `screenshot` an offscreen window, opened at the first picture,
/// its font holding the characters of the texts in `assets`.
void offerScreenshots(const fs::path& assets) {
#ifdef HAULAGE_DESKTOP
    haulage::setScreenshotCamera([assets](haulage::Runtime& rt, const fs::path& file) -> std::string {
        static std::unique_ptr<haulage::DesktopWindow> shots;
        if (!shots) {
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            setenv("SDL_AUDIODRIVER", "dummy", 0);  // pictures need no sound
            std::string why;
            haulage::DesktopWindow::Options shotOptions;
            shotOptions.vsync = false;
            shotOptions.texts = haulage::Content(assets).allTexts();
            shots = haulage::DesktopWindow::open(shotOptions, why);
            if (!shots) return "no OpenGL context: " + why;
        }
        return shots->screenshot(rt, file);
    });
#else
    (void)assets;
#endif
}

int runScript(const std::string& file, const Options& options) {
    offerScreenshots(options.assets);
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
        // A write to the stored settings that failed fails the run, wherever it happened.
        if (result.status == 0 && !session.storeFailure().empty())
            result = {1, fmt::format("{}:0: the stored settings could not be written: {}", file, session.storeFailure())};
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

/// The script run in progress, for the signal handler: a stopped `haulage script` stops it too.
volatile pid_t runningChild = 0;

void forwardAndStop(int signal) {
    if (runningChild > 0) kill(runningChild, signal);
    std::signal(signal, SIG_DFL);
    raise(signal);
}

int script(const Options& options) {
    const pid_t parent = getpid();
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) std::signal(signal, forwardAndStop);
    int passed = 0, failed = 0, worst = 0;
    for (const std::string& file : options.files) {
        std::cout.flush();
        // Each file runs in a process of its own: nothing one script did can leak into the next.
        const pid_t child = fork();
        int status = 2;
        if (child == 0) {
            // The run ends with this process however it is stopped (a SIGKILL cannot be
            // forwarded): the kernel sends SIGKILL when the parent goes, and a parent that went
            // before that was asked for is seen here.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) std::_Exit(2);
            for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) std::signal(signal, SIG_DFL);
            const int s = runScript(file, options);
            std::cout.flush();
            std::_Exit(s);
        } else if (child > 0) {
            runningChild = child;
            int raw = 0;
            while (waitpid(child, &raw, 0) < 0 && errno == EINTR) {}
            runningChild = 0;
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

/// A path option's value must name a directory, or a place where one can be made.
std::string directoryOrNew(const std::string& value) {
    if (value.empty()) return "needs a directory, got an empty name";
    std::error_code ec;
    if (fs::exists(value, ec) && !fs::is_directory(value, ec)) return value + " is not a directory";
    return "";
}

/// Whole numbers in decimal digits only, from `min` up: "12abc", "1e9", "0x10" and "-5" are refused.
CLI::Validator wholeNumberFrom(long min) {
    return CLI::Validator(
        [min](std::string& value) -> std::string {
            const bool digits = !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
            errno = 0;
            const long n = digits ? std::strtol(value.c_str(), nullptr, 10) : 0;
            if (!digits || errno == ERANGE || n < min)
                return fmt::format("needs a whole number of at least {}, got {}", min, value);
            return "";
        },
        "");
}

/// A window size, WIDTHxHEIGHT in whole numbers of the window's units ("1280x720"), from 320x180
/// up to 16384 each way. Empty when `value` is one, else what is wrong with it.
std::string parseWindowSize(const std::string& value, int& width, int& height) {
    const std::string wanted = "needs WIDTHxHEIGHT, such as 1280x720, got " + value;
    const auto by = value.find_first_of("xX");
    if (by == std::string::npos) return wanted;
    const std::string w = value.substr(0, by), h = value.substr(by + 1);
    const auto number = [](const std::string& digits, int& out) {
        if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(digits);
        return true;
    };
    if (!number(w, width) || !number(h, height)) return wanted;
    if (width < 320 || height < 180 || width > 16384 || height > 16384)
        return "needs a size from 320x180 to 16384x16384, got " + value;
    return "";
}

/// A validator that adds nothing to the option's name in --help.
CLI::Validator quiet(CLI::Validator validator) {
    validator.description("");
    return validator;
}

}  // namespace

int main(int argc, char** argv) {
    // A file that reaches the size limit set for this process fails its write (the store reports
    // it) instead of ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    Options options;
    options.assets = defaultAssets();
    CLI::App app{"Haulage, a truck-driving game.", "haulage"};
    app.set_version_flag("--version", [] {
        std::string text = haulage::versionText();
        text.pop_back();  // CLI11 ends the line itself
        return text;
    }, "print the game's version, the commit it was built from and its libraries' versions, and exit");
    app.require_subcommand(1);

    // Options shared by several commands, one line each where they are used.
    const auto dataDir = [&options](CLI::App& command) {
        command.add_option_function<std::string>(
            "--data-dir", [&options](const std::string& dir) { options.dataDir = dir; },
            "keep the stored settings in DIR (default: $XDG_DATA_HOME/haulage, or ~/.local/share/haulage)")
            ->type_name("DIR")
            ->check(CLI::Validator(directoryOrNew, ""));
    };
    const auto assets = [&options](CLI::App& command) {
        command.add_option("--assets", options.assets,
                           "the game's content (default: $HAULAGE_ASSETS, or the installed game's share/haulage, or the "
                           "assets the game was built with)")
            ->type_name("DIR")
            ->check(quiet(CLI::ExistingDirectory));
    };

    CLI::App& play = *app.add_subcommand("play",
        "run the game from build index 0 until it quits, in a window when there is a display (headless "
        "otherwise); the log goes to standard error and to a file in $XDG_STATE_HOME/haulage");
    dataDir(play);
    assets(play);
    play.add_option("--max-frames", options.maxFrames, "stop after N frames even if the game has not quit")
        ->type_name("N")
        ->check(wholeNumberFrom(1));
    play.add_flag("--headless", options.headless, "play without a window even when there is a display");
    play.add_flag("--low-quality", options.lowQuality, "draw without shadows, with fewer particles and the world at two thirds of the window's size (slow graphics)");
    play.add_flag("--touch", options.touch, "play in the window as on a phone (touch controls) rather than a desktop");
    play.add_option_function<std::string>(
            "--window",
            [&options](const std::string& size) { parseWindowSize(size, options.windowWidth, options.windowHeight); },
            "open the window WIDTHxHEIGHT big, in the desktop's units (default: 1280x720); it can be resized")
        ->type_name("WIDTHxHEIGHT")
        ->check(CLI::Validator(
            [](std::string& value) {
                int w = 0, h = 0;
                return parseWindowSize(value, w, h);
            },
            ""));
    play.add_flag("--fullscreen", options.fullscreen,
                  "start filling the screen at the desktop's resolution (F11 or Alt+Enter switches back and forth)");
    play.add_flag("--no-vsync", options.noVsync, "draw frames as fast as they can be made instead of waiting for the display");

    CLI::App& script = *app.add_subcommand("script",
        "run automation scripts, each in a fresh process state and (unless --data-dir is given) a fresh data "
        "directory; exit 0 when every expectation held, 1 when one failed, 2 when a script cannot run");
    script.add_option("FILE", options.files, "the scripts")->required()->check(quiet(CLI::ExistingFile));
    dataDir(script);
    assets(script);

    CLI::App& validate = *app.add_subcommand("validate", "check every scene and prefab under the assets directory");
    assets(validate);

    CLI::App& notifications = *app.add_subcommand("notifications",
        "list the game's scheduled notifications, its notification channels and the permission's answer, as kept "
        "in the data directory");
    dataDir(notifications);

    try {
        const auto isCommand = [&app](const char* name) {
            for (const CLI::App* command : app.get_subcommands({}))
                if (command->check_name(name)) return true;
            return false;
        };
        if (argc > 1 && argv[1][0] != '-' && !isCommand(argv[1]))
            throw CLI::ParseError(fmt::format("unknown command {}: the commands are play, script, validate and notifications", argv[1]), 2);
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // One line saying what is wrong; the usage is one --help away.
        std::string message = e.what();
        std::replace(message.begin(), message.end(), '\n', ' ');
        std::fprintf(stderr, "haulage: %s (haulage --help shows the usage)\n", message.c_str());
        return 2;
    }
    if (play.parsed()) return ::play(options);
    if (script.parsed()) return ::script(options);
    if (validate.parsed()) return ::validate(options);
    return ::notifications(options);
}
