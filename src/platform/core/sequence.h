#pragma once
// Timed sequences: C++20 coroutines started on a behaviour.
//
//     Sequence Door::openSlowly() {
//         panel->setActive(true);
//         co_await waitSeconds(2);          // game time: never resumes while the time scale is 0
//         co_await waitRealSeconds(1);      // real time
//         co_await nextFrame();
//         co_await waitUntil([this] { return ready; });
//         panel->setActive(false);
//     }
//     ...
//     startSequence(openSlowly());         // runs at once up to the first wait
//
// A sequence belongs to the behaviour that started it and stops (its frame is destroyed, it
// never resumes again) when that behaviour's object is deactivated or destroyed, or when it is
// stopped by its handle. Clearing the behaviour's enabled flag does not stop it.
//
// Every wait suspends until a later frame; due sequences resume at one point of the frame, in
// the order in which they started waiting.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <queue>
#include <utility>
#include <string>
#include <vector>

namespace haulage {

class Behaviour;
class Scheduler;
class Log;

/// Identifies a started sequence; reads as not running once it has finished or was stopped.
struct SequenceHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return index != 0; }
    friend bool operator==(const SequenceHandle&, const SequenceHandle&) = default;
};

/// The return type of a timed sequence coroutine. Owning until started.
class [[nodiscard]] Sequence {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        SequenceHandle self;
        std::exception_ptr error;

        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence(Sequence&& other) noexcept : h_(std::exchange(other.h_, {})) {}
    Sequence& operator=(Sequence&&) = delete;
    ~Sequence() {
        if (h_) h_.destroy();
    }

    /// Hands the coroutine over (the scheduler takes ownership).
    Handle release() { return std::exchange(h_, {}); }

private:
    explicit Sequence(Handle h) : h_(h) {}
    Handle h_;
};

/// Runs every started sequence. One per runtime.
class Scheduler {
public:
    explicit Scheduler(Log& log) : log_(log) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    /// Starts `seq` for `owner` and runs it at once up to its first wait. The runtime checks
    /// that the owner's object is active before calling this.
    SequenceHandle start(Behaviour& owner, Sequence seq, std::string label);
    /// Stops a sequence. One that is running right now stops at its next wait.
    void stop(SequenceHandle handle);
    /// Stops every sequence `owner` started.
    void stopAllOf(Behaviour& owner);
    bool running(SequenceHandle handle) const;

    /// Resumes every sequence whose wait is over (the runtime calls this once per frame).
    void resumeDue(std::uint64_t frame, double gameClock, double realClock, double timeScale);

    std::size_t count() const { return live_; }

    // Used by the awaiters.
    void waitGame(SequenceHandle self, double seconds);
    void waitReal(SequenceHandle self, double seconds);
    void waitFrame(SequenceHandle self);
    void waitCondition(SequenceHandle self, std::function<bool()> condition);

    void setClocks(std::uint64_t frame, double gameClock, double realClock) {
        frame_ = frame;
        gameClock_ = gameClock;
        realClock_ = realClock;
    }

private:
    enum class Wait { None, Game, Real, Frame, Condition };
    struct Record {
        Sequence::Handle coroutine;
        Behaviour* owner = nullptr;
        std::uint32_t generation = 1;
        bool inUse = false;
        bool resuming = false;
        bool stopRequested = false;
        Wait wait = Wait::None;
        std::uint64_t waitFrame = 0;   // frame in which the wait began
        std::uint64_t waitOrder = 0;   // order in which waits began
        double due = 0;                // game or real clock at which the wait ends
        std::function<bool()> condition;
        std::string label;             // for error messages: "Class on /Object/Path"
    };
    struct Timed {
        double due;
        std::uint64_t order;
        std::uint32_t index;
        bool operator>(const Timed& o) const { return due != o.due ? due > o.due : order > o.order; }
    };
    using TimedQueue = std::priority_queue<Timed, std::vector<Timed>, std::greater<>>;
    struct Pending {
        std::uint64_t order;
        std::uint32_t index;
    };

    Record* find(SequenceHandle h);
    const Record* find(SequenceHandle h) const;
    void beginWait(SequenceHandle self, Wait kind);
    /// True when `p` still names the wait that was queued.
    bool current(const Pending& p) const;
    void resume(std::uint32_t index);
    void finish(std::uint32_t index);
    void collectTimed(TimedQueue& queue, double clock, std::vector<Pending>& due);

    Log& log_;
    std::vector<Record> records_{1};  // index 0 is never used
    std::vector<std::uint32_t> free_;
    std::size_t live_ = 0;
    std::uint64_t nextOrder_ = 1;
    std::uint64_t frame_ = 0;
    double gameClock_ = 0;
    double realClock_ = 0;
    TimedQueue gameWaits_;
    TimedQueue realWaits_;
    std::vector<Pending> frameWaits_;
    std::vector<Pending> conditionWaits_;
};

namespace detail {
struct WaitAwaiter {
    enum class Kind { Game, Real, Frame, Condition } kind;
    double seconds = 0;
    std::function<bool()> condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h) const {
        auto& p = h.promise();
        switch (kind) {
            case Kind::Game: p.scheduler->waitGame(p.self, seconds); break;
            case Kind::Real: p.scheduler->waitReal(p.self, seconds); break;
            case Kind::Frame: p.scheduler->waitFrame(p.self); break;
            case Kind::Condition: p.scheduler->waitCondition(p.self, condition); break;
        }
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits `seconds` of game time: resumes in the first frame whose game clock has reached the
/// clock at the wait plus `seconds`, never while the time scale is 0.
inline detail::WaitAwaiter waitSeconds(double seconds) { return {detail::WaitAwaiter::Kind::Game, seconds, {}}; }
/// Waits `seconds` of real time (runs while the game is paused).
inline detail::WaitAwaiter waitRealSeconds(double seconds) { return {detail::WaitAwaiter::Kind::Real, seconds, {}}; }
/// Resumes in the next frame.
inline detail::WaitAwaiter nextFrame() { return {detail::WaitAwaiter::Kind::Frame, 0, {}}; }
/// Resumes in the first later frame in which `condition` holds (checked once a frame).
/// A condition that owns something (a captured shared_ptr) is awaited through a named local
/// (`auto w = waitUntil(...); co_await w;`): GCC 12 destroys an awaited temporary twice.
inline detail::WaitAwaiter waitUntil(std::function<bool()> condition) {
    return {detail::WaitAwaiter::Kind::Condition, 0, std::move(condition)};
}

}  // namespace haulage
