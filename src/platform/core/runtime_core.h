#pragma once
// What every layer of the platform builds on, held for the runtime: the log, the clocks, the
// timed sequences, the world, the stored settings, and the subsystems by type.
//
// The runtime itself (platform/runtime) sits above the layers: it builds the subsystems (or is
// handed them), puts them in place here and runs the frame. Code below it reaches its own
// subsystem by type (`core().system<PhysicsWorld>()`) and never the runtime's class; code above
// it (the game, the console, the window) reaches the whole runtime through `runtime()`.

#include <cassert>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/sequence.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace haulage {

class Runtime;
class SettingsStore;

namespace runtime_core_detail {
/// Each subsystem type gets a small slot number the first time it is asked for.
std::size_t nextSlot();
template <class T>
std::size_t slotOf() {
    static const std::size_t slot = nextSlot();
    return slot;
}
}  // namespace runtime_core_detail

class RuntimeCore {
public:
    RuntimeCore(const RuntimeCore&) = delete;
    RuntimeCore& operator=(const RuntimeCore&) = delete;

    Log& log() { return log_; }
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    World& world() { return *world_; }
    /// The stored settings; may be null.
    SettingsStore* store() const { return store_; }

    /// The subsystem of type T the runtime put in place (physics, media, input, scenes, services).
    template <class T>
    T& system() const {
        const std::size_t slot = runtime_core_detail::slotOf<T>();
        assert(slot < systems_.size() && systems_[slot] && "the runtime has no subsystem of this type");
        return *static_cast<T*>(systems_[slot]);
    }

    /// The whole runtime, for the code above it. A scratch core (one that only builds objects,
    /// such as the content check's) has none.
    Runtime& runtime() const {
        assert(runtime_ && "this core belongs to no runtime");
        return *runtime_;
    }

protected:
    /// `runtime` is the runtime this core is part of; null for a scratch core.
    explicit RuntimeCore(Runtime* runtime);
    ~RuntimeCore();

    template <class T>
    void provide(T* system) {
        const std::size_t slot = runtime_core_detail::slotOf<T>();
        if (systems_.size() <= slot) systems_.resize(slot + 1, nullptr);
        systems_[slot] = system;
    }

    Log log_;
    Time time_;
    Scheduler scheduler_;  // before the world: the world's behaviours stop their sequences as they go
    std::unique_ptr<World> world_;
    SettingsStore* store_ = nullptr;

private:
    Runtime* runtime_;
    std::vector<void*> systems_;
};

}  // namespace haulage
