/*
 * Numbers subsystem types from 0 in order of first use, and constructs the core.
 */
#include "platform/core/runtime_core.h"

#include <atomic>

#include "platform/core/world.h"

namespace haulage {

std::size_t runtime_core_detail::nextSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

// The scheduler can take log_ because log_ is declared, and so built, before it.
RuntimeCore::RuntimeCore(Runtime* runtime) : scheduler_(log_), runtime_(runtime) {}

RuntimeCore::~RuntimeCore() = default;

}  // namespace haulage
