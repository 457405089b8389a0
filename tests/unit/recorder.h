#pragma once
// A behaviour that writes "object:phase" into a journal, for lifecycle tests.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/runtime/runtime.h"

namespace haulage::testing {

struct Journal {
    std::vector<std::string> lines;
    std::string joined() const {
        std::string out;
        for (const auto& l : lines) out += (out.empty() ? "" : " ") + l;
        return out;
    }
    std::string take() {
        std::string out = joined();
        lines.clear();
        return out;
    }
};

class Recorder : public Behaviour {
    HAULAGE_CLASS(Recorder)
public:
    static void describe(Describe<Recorder>&) {}

    Journal* journal = nullptr;
    std::string label;           ///< written instead of the object's name when set
    bool recordFrames = false;   ///< also write every-frame, after-frame and physics-step calls
    /// Runs after a phase is written: a test's way to act from inside a callback.
    std::function<void(Recorder&, const std::string& phase)> hook;

    void note(const std::string& phase) {
        if (journal) journal->lines.push_back((label.empty() ? object().name() : label) + ":" + phase);
        if (hook) hook(*this, phase);
    }
    void onCreated() override { note("created"); }
    void onEnabled() override { note("enabled"); }
    void onDisabled() override { note("disabled"); }
    void onFirstFrame() override { note("first"); }
    void everyFrame() override {
        if (recordFrames) note("frame");
    }
    void afterEveryFrame() override {
        if (recordFrames) note("after");
    }
    void everyPhysicsStep() override {
        if (recordFrames) note("step");
    }
    void onApplicationPause(bool paused) override { note(paused ? "paused" : "resumed"); }
    void onDestroyed() override { note("destroyed"); }
};

inline Runtime::Options quietRuntime() {
    Runtime::Options o;
    o.logToStderr = false;
    o.services = simulatedServices;
    return o;
}

/// Attaches a recorder already pointed at its journal, so that even the calls made inside
/// attach() (on an active object) are written.
inline Recorder& record(Object& o, Journal& j, std::string label = {}) {
    auto r = std::make_unique<Recorder>();
    r->journal = &j;
    r->label = std::move(label);
    return static_cast<Recorder&>(o.attach(std::move(r)));
}

}  // namespace haulage::testing
