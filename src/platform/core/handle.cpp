/*
 * Gives each Trackable a slot when it is constructed, reusing freed slots before growing the
 * table, and takes the slot back on destruction; resolving an id only reads that shared table.
 */
#include "platform/core/handle.h"

#include <vector>

namespace haulage {

namespace {
struct Slot {
    Trackable* target = nullptr;
    std::uint32_t generation = 1;
};

struct SlotTable {
    std::vector<Slot> slots{1};  // slot 0 is the null slot, never handed out
    std::vector<std::uint32_t> free;
    std::size_t live = 0;
};

SlotTable& table() {
    // Built on first use, so a Trackable constructed during another source file's static
    // initialisation still finds the table ready.
    static SlotTable t;
    return t;
}

TrackId acquire(Trackable* self) {
    SlotTable& t = table();
    std::uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[index].target = self;
    ++t.live;
    // The generation was already raised when the slot was freed: slot 5 first gives {5, 1}, then
    // {5, 2} after one destruction, so an old {5, 1} stays empty.
    return {index, t.slots[index].generation};
}
}  // namespace

Trackable::Trackable() : id_(acquire(this)) {}
Trackable::Trackable(const Trackable&) : id_(acquire(this)) {}

Trackable::~Trackable() {
    SlotTable& t = table();
    Slot& s = t.slots[id_.index];
    s.target = nullptr;
    ++s.generation;  // every handle to this slot now reads empty
    t.free.push_back(id_.index);
    --t.live;
}

Trackable* Trackable::resolve(TrackId id) {
    const SlotTable& t = table();
    if (id.index == 0 || id.index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[id.index];
    return s.generation == id.generation ? s.target : nullptr;
}

std::size_t Trackable::liveCount() { return table().live; }

}  // namespace haulage
