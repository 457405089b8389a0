#include "platform/runtime/runtime.h"

#include <algorithm>
#include <chrono>

#include "platform/input/input.h"
#include "platform/media/media_system.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/scenes.h"
#include "platform/services/services.h"
#include "platform/store/settings_store.h"

namespace haulage {

Runtime::Runtime() : Runtime(Options{}) {}

Runtime::Runtime(Options options) : RuntimeCore(this), options_(std::move(options)) {
    log_.setEchoToStderr(options_.logToStderr);
    log_.setStampSource([this] { return std::pair<std::uint64_t, double>{time_.frameCount(), time_.realClock()}; });
    input_ = std::make_unique<Input>();
    services_ = options_.services ? options_.services(*this) : simulatedServices(*this);
    physics_ = std::make_unique<PhysicsWorld>(*this);
    media_ = std::make_unique<MediaSystem>(*this);
    world_ = std::make_unique<World>(*this);
    scenes_ = std::make_unique<Scenes>(*this);
    provide(input_.get());
    provide(&input_->screen());
    provide(services_.get());
    provide(physics_.get());
    provide(media_.get());
    provide(scenes_.get());
    addSystem(*input_);  // first: the frame's input is settled before anything reads it
    addSystem(*services_);  // then the services' completions and events that are due
    addSystem(*physics_);
    addSystem(*media_);
}

Runtime::~Runtime() {
    scenes_.reset();
    world_.reset();  // every object goes, with its callbacks, while physics still exists
    services_.reset();
    media_.reset();
    systems_.clear();
    physics_.reset();
}

void Runtime::useSimulation(std::shared_ptr<Simulation> simulation) { services_->useSimulation(std::move(simulation)); }

void Runtime::addSystem(FrameSystem& system) { systems_.push_back(&system); }
void Runtime::addInputSource(FrameSystem& system) {
    const auto input = std::find(systems_.begin(), systems_.end(), static_cast<FrameSystem*>(input_.get()));
    systems_.insert(input, &system);
}
void Runtime::removeSystem(FrameSystem& system) { std::erase(systems_, &system); }

void Runtime::syncStore() {
    if (store_) store_->sync();
}

void Runtime::setApplicationPaused(bool paused) { pendingPause_.push_back(paused); }

void Runtime::quit() {
    quitRequested_ = true;
    syncStore();
}

double Runtime::nextRealFrameTime() {
    if (options_.simulatedClock) return options_.simulatedFrameTime;
    const double now = options_.wallClock
                           ? options_.wallClock()
                           : std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const double delta = lastWallClock_ < 0 ? 0.0 : now - lastWallClock_;
    lastWallClock_ = now;
    return delta;
}

void Runtime::deliverPause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    for (Behaviour* b : world_->behavioursInOrder())
        if (b->isLive()) b->onApplicationPause(paused);
    if (paused) syncStore();
}

namespace {
/// A behaviour always has its first-frame call before its first physics-step or every-frame
/// call, even when it became live later in the frame.
void ensureFirstFrame(Behaviour& b) {
    if (b.isLive() && !b.firstFrameDone()) {
        b.markFirstFrameDone();
        b.onFirstFrame();
    }
}
}  // namespace

// One frame, in this order:
//   0. time: the real frame time is taken, and the game clock moves on by
//      min(real, 1/3 s) x time scale
//   1. platform events: input, window, application pause and resume
//   2. a scene load requested earlier takes effect (old scene destroyed, new one created and
//      enabled; the store is synced before the new scene is built)
//   3. "on its first frame" calls that are due
//   4. fixed steps, while the accumulator holds 0.02 s of game time: "every physics step"
//      calls, then the physics step with its trigger reports
//   5. "every frame" calls
//   6. timed sequences whose wait is over resume, in the order they started waiting
//   7. animations advance, then "after every frame" calls
//   8. draw (windowed runs)
//   9. deferred destruction
// Phases 3-7 walk a copy of the run order; a behaviour is called only if it is live at the
// moment its turn comes, and gets no after-frame call before its first-frame call.
void Runtime::frame() {
    time_.beginFrame(nextRealFrameTime());
    scheduler_.setClocks(time_.frameCount(), time_.gameClock(), time_.realClock());

    for (FrameSystem* s : systems_) s->platformEvents();
    const auto pauses = std::move(pendingPause_);
    pendingPause_.clear();
    for (bool p : pauses) deliverPause(p);

    scenes_->applyPending();

    for (Behaviour* b : world_->behavioursInOrder()) ensureFirstFrame(*b);

    for (int steps = time_.takeFixedSteps(); steps > 0; --steps) {
        for (Behaviour* b : world_->behavioursInOrder()) {
            if (!b->isLive()) continue;
            ensureFirstFrame(*b);
            if (b->isLive()) b->everyPhysicsStep();
        }
        for (FrameSystem* s : systems_) s->physicsStep(Time::kFixedStep);
    }

    for (Behaviour* b : world_->behavioursInOrder()) {
        if (!b->isLive()) continue;
        ensureFirstFrame(*b);
        if (b->isLive()) b->everyFrame();
    }

    scheduler_.resumeDue(time_.frameCount(), time_.gameClock(), time_.realClock(), time_.timeScale());

    for (FrameSystem* s : systems_) s->animate(time_.frameTime());
    for (Behaviour* b : world_->behavioursInOrder())
        if (b->isLive() && b->firstFrameDone()) b->afterEveryFrame();

    for (FrameSystem* s : systems_) s->draw();

    world_->flushDestroyed();
}

void Runtime::frames(int count) {
    for (int i = 0; i < count && !quitRequested_; ++i) frame();
}

}  // namespace haulage
