#pragma once
// Handles: references that read empty once their target is gone.
//
// Every object and component is Trackable: it owns a slot in one table, identified by an index
// and a generation. A Handle stores that pair; resolving it compares generations, so a handle
// to something destroyed (even if its slot was reused) resolves to nothing. Index 0 is null.
// Everything runs on one thread, so the table needs no lock.

#include <cassert>
#include <compare>
#include <cstdint>
#include <type_traits>

namespace haulage {

struct TrackId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    constexpr bool null() const { return index == 0; }
    friend constexpr auto operator<=>(const TrackId&, const TrackId&) = default;
};

class Trackable {
public:
    Trackable();
    /// A copy is a new thing with a slot of its own.
    Trackable(const Trackable&);
    Trackable& operator=(const Trackable&) { return *this; }
    virtual ~Trackable();

    TrackId trackId() const { return id_; }

    /// The live target of `id`, or null once it has been destroyed.
    static Trackable* resolve(TrackId id);
    /// Slots in use (for tests of lifetime and benchmarks of memory).
    static std::size_t liveCount();

private:
    TrackId id_;
};

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : id_(target ? static_cast<const Trackable*>(target)->trackId() : TrackId{}) {}
    Handle(T& target) : Handle(&target) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Handle(const Handle<U>& other) : Handle(other.get()) {}

    /// The target, or null when it was never set or has been destroyed.
    T* get() const {
        // The id was taken from a T, and a slot's generation changes when it is freed, so a
        // resolved pointer is always that T.
        return static_cast<T*>(Trackable::resolve(id_));
    }
    T* operator->() const {
        T* t = get();
        assert(t && "Handle is empty: test it (if (handle)) before using it");
        return t;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { id_ = {}; }
    TrackId id() const { return id_; }

    friend bool operator==(const Handle& a, const Handle& b) { return a.get() == b.get(); }
    friend bool operator==(const Handle& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    TrackId id_;
};

}  // namespace haulage
