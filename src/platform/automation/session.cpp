#include "platform/automation/session.h"

#include <cassert>

#include "platform/core/class_info.h"
#include "platform/scene/media_library.h"
#include "platform/scene/scenes.h"
#include "platform/services/services.h"
#include "platform/services/services_factory.h"

namespace haulage {

Session::Session(Options options) : options_(std::move(options)) {
    startupLog_.setEchoToStderr(options_.logToStderr);
    store_ = std::make_unique<SettingsStore>(
        SettingsStore::Options{options_.dataDir / SettingsStore::kFileName, &startupLog_});
    store_->onWriteFailure([this](const std::string& why) {
        if (!storeFailure_.empty()) return;
        storeFailure_ = why;
        if (simulation_) simulation_->deviceNotice = "Progress cannot be saved: " + why;
    });
    content_ = std::make_shared<Content>(options_.assetsDir);
    (void)content_->sceneTable();  // refuse bad content before anything runs
    simulation_ = std::make_shared<Simulation>();
    simulation_->browserRecordsOnly = options_.scripted;  // a played game opens the real browser
    simulation_->desktopNotifications = !options_.scripted;  // and shows due notifications there
    if (options_.scripted) {
        // Scripted runs are repeatable: the local clock starts at the same moment every time
        // (a script moves it with `clock`).
        LocalTime start;
        LocalTime::parse("2026-06-01 09:00", start);
        simulation_->setLocalTime(start);
        simulation_->seedRandom(1);  // and the game's random picks repeat too
    }
}

Session::~Session() {
    if (runtime_) quit();
}

void Session::createRuntime() {
    Runtime::Options ro;
    ro.simulatedClock = !options_.wallClock;  // headless and scripted runs step by a fixed time
    ro.simulatedFrameTime = options_.frameTime;
    ro.logToStderr = options_.logToStderr;
    ro.services = simulatedServices;  // over the session's own simulated world, below
    runtime_ = std::make_unique<Runtime>(ro);
    runtime_->useSimulation(simulation_);
    if (!options_.scripted) runtime_->log().setKeepLines(false);
    runtime_->setStore(store_.get());
    store_->setLog(&runtime_->log());
    runtime_->scenes().setBackgroundLoadTime(options_.backgroundLoadTime);
    content_->addScenesTo(runtime_->scenes());
    loadMediaLibrary(options_.assetsDir, runtime_->media());
    for (auto& hook : runtimeHooks_) hook(*runtime_);
}

void Session::boot(int buildIndex) {
    if (runtime_) quit();
    createRuntime();
    runtime_->scenes().load(buildIndex);
    runtime_->frame();
}

void Session::quit() {
    if (!runtime_) return;
    runtime_->quit();
    runtime_.reset();  // behaviours may still write as they go, into the runtime's log
    store_->setLog(&startupLog_);
    store_->sync();
}

void Session::relaunch() {
    quit();
    resetProcessState();
    boot();
}

void Session::setFrameTime(double seconds) {
    options_.frameTime = seconds;
    if (runtime_) runtime_->setSimulatedFrameTime(seconds);
}

Runtime& Session::runtime() {
    assert(runtime_ && "the application is not running: boot it first");
    return *runtime_;
}

void Session::resetProcessState() {
    for (const ClassInfo* info : ClassRegistry::instance().all())
        for (const FieldInfo& f : info->fields)
            if (f.isStatic) f.set(nullptr, f.defaultValue);
}

}  // namespace haulage
