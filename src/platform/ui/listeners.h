#pragma once
// Listeners that game code adds to a widget, beside the scene's own bindings (a SceneEvent).
//
// Every listener gets an id that no other listener of the run shares, so a widget with several
// events can remove a listener by its id alone. A copy of a list is empty: code listeners
// belong to the widget they were added to, and an instantiated copy of a widget starts with
// its scene bindings only.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace haulage {

/// Identifies one code listener; 0 is never issued.
using ListenerId = std::uint32_t;

namespace detail {
inline ListenerId nextListenerId() {
    static ListenerId next = 0;  // one thread: no lock
    return ++next;
}
}  // namespace detail

template <class... A>
class Listeners {
public:
    using Fn = std::function<void(A...)>;

    Listeners() = default;
    /// A copy starts with no listeners.
    Listeners(const Listeners&) {}
    Listeners& operator=(const Listeners&) = delete;

    /// Adds a listener, called after those already added; returns its id (0 for an empty function).
    ListenerId add(Fn fn) {
        if (!fn) return 0;
        const ListenerId id = detail::nextListenerId();
        entries_.push_back({id, std::move(fn)});
        return id;
    }
    /// Removes the listener with this id; false when it is not in this list.
    bool remove(ListenerId id) {
        return std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }) > 0;
    }
    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }

    /// Calls every listener in the order they were added. Works on a snapshot: listeners added
    /// or removed by a listener take effect from the next notification, and this one runs to
    /// the end whatever the listeners do.
    void notify(A... args) const {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) e.fn(args...);
    }

private:
    struct Entry {
        ListenerId id;
        Fn fn;
    };
    std::vector<Entry> entries_;
};

}  // namespace haulage
