#include "platform/core/sequence.h"

#include <algorithm>
#include <cassert>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"

namespace haulage {

Scheduler::~Scheduler() {
    for (std::uint32_t i = 1; i < records_.size(); ++i)
        if (records_[i].inUse && records_[i].coroutine) records_[i].coroutine.destroy();
}

Scheduler::Record* Scheduler::find(SequenceHandle h) {
    if (h.index == 0 || h.index >= records_.size()) return nullptr;
    Record& r = records_[h.index];
    return r.inUse && r.generation == h.generation ? &r : nullptr;
}

const Scheduler::Record* Scheduler::find(SequenceHandle h) const {
    return const_cast<Scheduler*>(this)->find(h);
}

bool Scheduler::running(SequenceHandle h) const {
    const Record* r = find(h);
    return r && !r->stopRequested;
}

SequenceHandle Scheduler::start(Behaviour& owner, Sequence seq, std::string label) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record& r = records_[index];
    r.coroutine = seq.release();
    r.owner = &owner;
    r.inUse = true;
    r.resuming = false;
    r.stopRequested = false;
    r.wait = Wait::None;
    r.label = std::move(label);
    ++live_;
    const SequenceHandle handle{index, r.generation};
    r.coroutine.promise().scheduler = this;
    r.coroutine.promise().self = handle;
    owner.sequences_.push_back(handle);
    resume(index);  // runs at once up to its first wait
    return handle;
}

void Scheduler::stop(SequenceHandle h) {
    Record* r = find(h);
    if (!r) return;
    if (r->resuming) {
        // Its code is on the stack right now: destroy it once it reaches its next wait.
        r->stopRequested = true;
        return;
    }
    finish(h.index);
}

void Scheduler::stopAllOf(Behaviour& owner) {
    // finish() edits owner.sequences_, so work on a copy.
    const std::vector<SequenceHandle> owned = owner.sequences_;
    for (SequenceHandle h : owned) stop(h);
}

void Scheduler::finish(std::uint32_t index) {
    Record& r = records_[index];
    const SequenceHandle handle{index, r.generation};
    Sequence::Handle coroutine = std::exchange(r.coroutine, {});
    Behaviour* owner = r.owner;
    r.inUse = false;
    r.owner = nullptr;
    r.wait = Wait::None;
    r.condition = nullptr;
    ++r.generation;  // queued waits and handles to it now read as stale
    free_.push_back(index);
    --live_;
    if (owner) std::erase(owner->sequences_, handle);
    // Last: destroying the frame runs destructors of its locals, which may call back in here.
    if (coroutine) coroutine.destroy();
}

void Scheduler::beginWait(SequenceHandle self, Wait kind) {
    Record* r = find(self);
    assert(r && "a sequence waited after it was finished");
    r->wait = kind;
    r->waitFrame = frame_;
    r->waitOrder = nextOrder_++;
}

void Scheduler::waitGame(SequenceHandle self, double seconds) {
    beginWait(self, Wait::Game);
    Record& r = records_[self.index];
    r.due = gameClock_ + seconds;
    gameWaits_.push({r.due, r.waitOrder, self.index});
}

void Scheduler::waitReal(SequenceHandle self, double seconds) {
    beginWait(self, Wait::Real);
    Record& r = records_[self.index];
    r.due = realClock_ + seconds;
    realWaits_.push({r.due, r.waitOrder, self.index});
}

void Scheduler::waitFrame(SequenceHandle self) {
    beginWait(self, Wait::Frame);
    frameWaits_.push_back({records_[self.index].waitOrder, self.index});
}

void Scheduler::waitCondition(SequenceHandle self, std::function<bool()> condition) {
    beginWait(self, Wait::Condition);
    Record& r = records_[self.index];
    r.condition = std::move(condition);
    conditionWaits_.push_back({r.waitOrder, self.index});
}

bool Scheduler::current(const Pending& p) const {
    const Record& r = records_[p.index];
    return r.inUse && r.wait != Wait::None && r.waitOrder == p.order;
}

void Scheduler::collectTimed(TimedQueue& queue, double clock, std::vector<Pending>& due) {
    // Clocks are sums of frame times: allow for their rounding, so that a one-second wait at
    // 60 frames a second ends in the 60th frame and not the 61st.
    constexpr double kTolerance = 1e-9;
    std::vector<Timed> startedThisFrame;
    while (!queue.empty() && queue.top().due <= clock + kTolerance) {
        const Timed t = queue.top();
        queue.pop();
        const Pending p{t.order, t.index};
        if (!current(p)) continue;  // stopped since it queued
        // A wait never ends in the frame it began in.
        if (records_[t.index].waitFrame >= frame_) startedThisFrame.push_back(t);
        else due.push_back(p);
    }
    for (const Timed& t : startedThisFrame) queue.push(t);
}

void Scheduler::resumeDue(std::uint64_t frame, double gameClock, double realClock, double timeScale) {
    setClocks(frame, gameClock, realClock);
    std::vector<Pending> due;
    if (timeScale > 0) collectTimed(gameWaits_, gameClock, due);
    collectTimed(realWaits_, realClock, due);

    std::erase_if(frameWaits_, [&](const Pending& p) {
        if (!current(p)) return true;
        if (records_[p.index].waitFrame >= frame) return false;
        due.push_back(p);
        return true;
    });
    // Conditions are checked in wait order; one that holds resumes this frame.
    std::erase_if(conditionWaits_, [&](const Pending& p) {
        if (!current(p)) return true;
        if (records_[p.index].waitFrame >= frame) return false;
        // Copy: the condition may start or stop sequences, which can move records_.
        auto condition = records_[p.index].condition;
        if (!condition()) return false;
        due.push_back(p);
        return true;
    });

    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.order < b.order; });
    for (const Pending& p : due) {
        // An earlier resumption this frame may have stopped it.
        if (!current(p)) continue;
        Record& r = records_[p.index];
        r.wait = Wait::None;
        r.condition = nullptr;
        resume(p.index);
    }
}

void Scheduler::resume(std::uint32_t index) {
    Sequence::Handle coroutine = records_[index].coroutine;
    records_[index].resuming = true;
    coroutine.resume();
    // records_ may have grown while it ran: index again, no reference kept across resume().
    Record& r = records_[index];
    r.resuming = false;
    if (coroutine.done()) {
        if (auto error = coroutine.promise().error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                log_.errorf("Timed sequence of {} stopped by an error: {}", r.label, e.what());
            } catch (...) {
                log_.errorf("Timed sequence of {} stopped by an unknown error", r.label);
            }
        }
        finish(index);
    } else if (r.stopRequested) {
        finish(index);
    }
}

}  // namespace haulage
