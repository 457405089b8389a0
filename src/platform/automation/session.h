#pragma once
// One run of the game: the stored settings, the runtime and the content, put together the
// same way for `haulage play` and for scripted runs.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/runtime.h"
#include "platform/scene/content.h"
#include "platform/store/settings_store.h"

namespace haulage {

class Simulation;

class Session {
public:
    struct Options {
        std::filesystem::path dataDir;    ///< where the store file lives
        std::filesystem::path assetsDir;  ///< the content: scenes.json, scenes/, prefabs/
        bool scripted = false;            ///< simulated clocks, log kept for searching
        double frameTime = 1.0 / 60.0;    ///< the simulated frame time of scripted runs
        /// Frames last as long as they really take (a played game in a window, whose display
        /// paces them), not `frameTime`.
        bool wallClock = false;
        bool logToStderr = true;
        double backgroundLoadTime = 0.5;  ///< real seconds a background scene load takes
    };

    /// Opens the store (throws StoreOpenError) and reads the scene table (throws ContentError).
    explicit Session(Options options);
    ~Session();

    /// Starts the application: a fresh runtime at build index 0 (a launch), or at another index
    /// (a script that starts in a world). The load takes effect in the first frame, which runs
    /// inside this call.
    void boot(int buildIndex = 0);
    /// Ends the run as a quit does: the store is synced and the runtime shut down.
    void quit();
    /// quit(), then a fresh process state (every class's shared fields back to their defaults),
    /// then boot() with the same stored settings.
    void relaunch();

    bool running() const { return runtime_ != nullptr; }
    Runtime& runtime();
    SettingsStore& store() { return *store_; }
    Content& content() { return *content_; }
    /// The simulated outside world (ad network, device, ...): one for the session, shared by
    /// every runtime it creates, so it survives a relaunch.
    Simulation& simulation() { return *simulation_; }
    const Options& options() const { return options_; }
    /// The simulated frame time of this runtime and of every later one.
    void setFrameTime(double seconds);

    /// Sets every static (shared) field of every registered class back to its default.
    static void resetProcessState();

    /// The log of store messages written while no runtime runs (before boot, after quit).
    Log& startupLog() { return startupLog_; }
    /// Why the first write to the stored settings failed; empty while every write has worked.
    /// A failed write is an error line in the running runtime's log, and the player is told
    /// once ("Progress cannot be saved: ...", the device's notice) while play goes on.
    const std::string& storeFailure() const { return storeFailure_; }

    /// Called with every new runtime, before its first scene loads (services hook in here).
    void onRuntimeCreated(std::function<void(Runtime&)> hook) { runtimeHooks_.push_back(std::move(hook)); }

private:
    void createRuntime();

    Options options_;
    // Before the store: the store writes into it up to its last sync, in its destructor.
    Log startupLog_;  // store messages while no runtime exists
    std::unique_ptr<SettingsStore> store_;
    std::shared_ptr<Content> content_;
    std::shared_ptr<Simulation> simulation_;
    std::unique_ptr<Runtime> runtime_;
    std::vector<std::function<void(Runtime&)>> runtimeHooks_;
    std::string storeFailure_;  // why the first failed write failed
};

}  // namespace haulage
