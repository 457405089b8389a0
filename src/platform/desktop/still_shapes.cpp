/*
 * Tracks shapes by key from frame to frame through two hashes, one of what a shape is and one of
 * how it shows. update() compares them with the last frame's, decides which shapes count as
 * merged, and notes each cell that gained or lost one. It then lists the present members of those
 * cells, so a caller can rebuild just them.
 */
#include "platform/desktop/still_shapes.h"

#include <cmath>
#include <cstring>
#include <set>
#include <string_view>

namespace haulage {

namespace {

/// FNV-1a over bytes.
struct Hasher {
    std::uint64_t h = 1469598103934665603ull;
    void bytes(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    template <class T> void value(const T& v) { bytes(&v, sizeof v); }
    // The length goes in first, so "ab" followed by "c" does not hash like "a" followed by "bc".
    void text(std::string_view s) {
        value(s.size());
        bytes(s.data(), s.size());
    }
};

}  // namespace

std::uint64_t whatOf(const Shape& s) {
    Hasher h;
    h.value(static_cast<int>(s.kind));
    h.text(s.material);
    h.text(s.modelFile);
    h.text(s.node);
    return h.h;
}

std::uint64_t lookOf(const Shape& s) {
    Hasher h;
    h.value(whatOf(s));
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) h.value(s.model[c][r]);
    for (int i = 0; i < 4; ++i) h.value(s.color[i]);
    h.value(s.textureOffset.x);
    h.value(s.textureOffset.y);
    h.value(s.translucent);
    h.value(s.lampsLit);
    return h.h;
}

// Rounds down rather than towards zero: x = -1 falls in cell -1 and x = 1 in cell 0, where
// truncation would put both in cell 0.
StillShapes::Cell StillShapes::cellOf(const Shape& s) {
    return {static_cast<int>(std::floor(s.model[3].x / kCellSize)), static_cast<int>(std::floor(s.model[3].z / kCellSize))};
}

void StillShapes::clear() {
    entries_.clear();
    merged_.clear();
    changed_.clear();
}

void StillShapes::update(const std::vector<Shape>& shapes, const std::function<bool(const Shape&)>& mergeable) {
    ++frame_;
    merged_.assign(shapes.size(), false);
    std::set<Cell> changed;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        const Shape& s = shapes[i];
        if (!s.key || !mergeable(s)) continue;
        const std::uint64_t look = lookOf(s), what = whatOf(s);
        auto [it, added] = entries_.try_emplace(s.key);
        Entry& e = it->second;
        if (e.seen == frame_) continue;  // two shapes under one key: the first one counts
        e.seen = frame_;
        if (!added && e.what != what) {
            // Another thing under the key (a new scene's object where an old one was, or a
            // material swapped): it settles afresh.
            if (e.merged) changed.insert(e.cell);
            e = Entry{};
            e.seen = frame_;
        } else if (!added && e.look != look) {
            // Changed after keeping still: it is one of the things that move.
            if (e.merged) changed.insert(e.cell);
            // One change right after the first sighting is forgiven, since steady is still 0;
            // after a single unchanged frame it marks the shape as moving.
            e.moved = e.moved || e.merged || e.steady > 0;
            e.merged = false;
            e.steady = 0;
        } else if (!added) {
            ++e.steady;
        }
        e.look = look;
        e.what = what;
        if (e.moved) continue;
        // The first sighting leaves steady at 0, so an unchanged shape is merged on its fourth
        // frame.
        if (!e.merged && e.steady >= kSettleFrames) {
            e.merged = true;
            e.cell = cellOf(s);
            changed.insert(e.cell);
        }
        merged_[i] = e.merged;
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A shape that is gone, or was not mergeable this frame, loses its history here, the moved
        // mark included.
        if (it->second.seen != frame_) {
            if (it->second.merged) changed.insert(it->second.cell);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    changed_.clear();
    // Creates an empty list for each changed cell, so one that lost its last member is still
    // reported.
    for (const Cell& c : changed) changed_[c];
    for (std::size_t i = 0; i < shapes.size(); ++i)
        if (merged_[i])
            if (auto it = changed_.find(cellOf(shapes[i])); it != changed_.end()) it->second.push_back(i);
}

}  // namespace haulage
