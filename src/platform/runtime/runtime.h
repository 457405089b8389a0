#pragma once
// The runtime: owns the world, time, timed sequences, scenes, physics, media, input and the log,
// is handed the services, and runs the frame. It sits above every layer it steps; those reach
// what they share through RuntimeCore.

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/frame_system.h"
#include "platform/core/log.h"
#include "platform/core/runtime_core.h"
#include "platform/core/sequence.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/services/services_factory.h"

namespace haulage {

class Scenes;
class PhysicsWorld;
class Input;
class MediaSystem;
class SettingsStore;
class Services;
class Simulation;

class Runtime : public RuntimeCore {
public:
    struct Options {
        /// Headless and scripted runs use a fixed simulated frame time; windowed runs the wall clock.
        bool simulatedClock = true;
        double simulatedFrameTime = 1.0 / 60.0;
        /// The wall clock in seconds, when the simulated clock is off; empty: the system's
        /// steady clock.
        std::function<double()> wallClock;
        bool logToStderr = true;
        /// Makes the services behind the game; null: the simulated ones.
        ServicesFactory services = nullptr;
    };

    Runtime();
    explicit Runtime(Options options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Scenes& scenes() { return *scenes_; }
    PhysicsWorld& physics() { return *physics_; }
    MediaSystem& media() { return *media_; }
    Input& input() { return *input_; }
    /// The services behind the game (ads, consent, analytics, backend, device, browser).
    Services& services() { return *services_; }
    /// Points the services at another simulated world (a session's, shared by its runtimes).
    void useSimulation(std::shared_ptr<Simulation> simulation);

    /// The stored settings, synced before every scene load and on pause and quit. May be null.
    void setStore(SettingsStore* store) { store_ = store; }
    void syncStore();

    /// Systems take their turn at fixed points of the frame, in the order they were added.
    void addSystem(FrameSystem& system);
    /// A system that feeds the input (a window's events): it takes its turn before the input
    /// settles, so what it feeds is seen in the same frame.
    void addInputSource(FrameSystem& system);
    void removeSystem(FrameSystem& system);

    /// Runs one whole frame (the order is listed in runtime.cpp).
    void frame();
    void frames(int count);
    void setSimulatedFrameTime(double seconds) { options_.simulatedFrameTime = seconds; }
    double simulatedFrameTime() const { return options_.simulatedFrameTime; }

    /// The application is paused or resumed; delivered at the start of the next frame.
    void setApplicationPaused(bool paused);
    /// Delivers a pause or resume now, between frames (the automation console does this).
    void deliverApplicationPause(bool paused) { deliverPause(paused); }
    bool applicationPaused() const { return paused_; }
    /// Ends the run after this frame; the store is synced.
    void quit();
    bool quitRequested() const { return quitRequested_; }

private:
    double nextRealFrameTime();
    void deliverPause(bool paused);

    Options options_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<MediaSystem> media_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<Scenes> scenes_;
    std::vector<FrameSystem*> systems_;
    std::vector<bool> pendingPause_;
    bool paused_ = false;
    bool quitRequested_ = false;
    double lastWallClock_ = -1;
};

}  // namespace haulage
