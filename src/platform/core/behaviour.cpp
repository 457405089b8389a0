#include "platform/core/behaviour.h"

#include "platform/core/object.h"
#include "platform/core/runtime_core.h"

namespace haulage {

Behaviour::~Behaviour() {
    // Sequences end with their object's deactivation; this only catches a behaviour deleted
    // without one (its object destroyed while never active cannot have any).
    if (!sequences_.empty() && attached()) core().scheduler().stopAllOf(*this);
}

Log& Behaviour::log() const { return core().log(); }
Time& Behaviour::time() const { return core().time(); }
World& Behaviour::world() const { return object().world(); }

void Behaviour::activated() {
    // The object became active in the hierarchy: "when created" once, then "when enabled".
    if (!created_) {
        created_ = true;
        onCreated();
        // onCreated may have deactivated the object or cleared the flag.
        if (!object().activeInHierarchy()) return;
    }
    if (enabled_ && !live_) becomeLive();
}

void Behaviour::deactivated() {
    if (live_) stopBeingLive();
}

void Behaviour::destroyed() {
    if (created_) onDestroyed();
}

void Behaviour::becomeLive() {
    live_ = true;
    onEnabled();
}

void Behaviour::stopBeingLive() {
    live_ = false;
    onDisabled();
}

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!attached() || !object().activeInHierarchy()) return;
    if (enabled && !live_) becomeLive();
    else if (!enabled && live_) stopBeingLive();
}

SequenceHandle Behaviour::startSequence(Sequence sequence) {
    if (!attached() || !object().activeInHierarchy()) {
        log().errorf("Timed sequence not started: {} on {} is not active in the hierarchy", className(),
                     attached() ? object().path() : std::string("(no object)"));
        return {};  // `sequence` goes out of scope here, destroying the coroutine unrun
    }
    return core().scheduler().start(*this, std::move(sequence), std::string(className()) + " on " + object().path());
}

void Behaviour::stopSequence(SequenceHandle handle) {
    for (SequenceHandle h : sequences_)
        if (h == handle) {
            core().scheduler().stop(handle);
            return;
        }
}

void Behaviour::stopAllSequences() { core().scheduler().stopAllOf(*this); }

bool Behaviour::isRunning(SequenceHandle handle) const { return core().scheduler().running(handle); }

}  // namespace haulage
