#pragma once
// Behaviours: the game's components. The runtime calls the lifecycle functions below at the
// moments their names give; runtime.md in the design notes is the full contract.

#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace haulage {

class Log;
class Time;
class World;

class Behaviour : public Component {
public:
    static constexpr std::string_view kClassName = "Behaviour";

    Behaviour() = default;
    /// A copy keeps the enabled flag and described state, none of the lifecycle state.
    Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    /// Clearing the flag on a live behaviour calls "when disabled" (its sequences go on);
    /// setting it on an active object calls "when enabled".
    void setEnabled(bool enabled);
    /// Its object is active in the hierarchy and its enabled flag is set.
    bool isLive() const { return live_; }
    bool firstFrameDone() const { return firstFrameDone_; }
    /// The runtime calls this right before onFirstFrame.
    void markFirstFrameDone() { firstFrameDone_ = true; }

    // ---- lifecycle, called by the runtime -------------------------------------------------
    /// Once, at the first activation of its object (even with the enabled flag clear).
    virtual void onCreated() {}
    /// Each time it becomes live.
    virtual void onEnabled() {}
    /// Each time it stops being live (deactivation, flag cleared, destruction, scene unload).
    virtual void onDisabled() {}
    /// Once, before its first physics step or every-frame call, in its first live frame.
    virtual void onFirstFrame() {}
    virtual void everyFrame() {}
    /// After every "every frame" call and every resumed sequence of the frame.
    virtual void afterEveryFrame() {}
    /// Once per fixed step of 0.02 s game time; none while the time scale is 0.
    virtual void everyPhysicsStep() {}
    virtual void onTriggerEnter(Object& /*other*/) {}
    virtual void onTriggerStay(Object& /*other*/) {}
    virtual void onTriggerLeave(Object& /*other*/) {}
    virtual void onApplicationPause(bool /*paused*/) {}
    /// Last call before the behaviour is deleted (only if it was ever created).
    virtual void onDestroyed() {}

    // ---- timed sequences ------------------------------------------------------------------
    /// Starts a sequence on this behaviour; it runs at once up to its first wait. On an object
    /// that is not active in the hierarchy, starts nothing and logs an error.
    SequenceHandle startSequence(Sequence sequence);
    void stopSequence(SequenceHandle handle);
    void stopAllSequences();
    bool isRunning(SequenceHandle handle) const;

    // ---- what a behaviour reaches --------------------------------------------------------
    Log& log() const;
    Time& time() const;
    World& world() const;

protected:
    void activated() final;
    void deactivated() final;
    void destroyed() final;

private:
    friend class Scheduler;
    friend class World;
    void becomeLive();
    void stopBeingLive();

    bool enabled_ = true;
    bool created_ = false;
    bool live_ = false;
    bool firstFrameDone_ = false;
    std::vector<SequenceHandle> sequences_;
};

}  // namespace haulage
