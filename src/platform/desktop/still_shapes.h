#pragma once
// Which of a frame's shapes the renderer may draw from merged scenery batches, decided frame
// by frame from what the shapes do, not only from what they say: a shape is merged once it has
// kept the same pose and look for a few frames, and one that changes after that is taken out
// and never merged again (a gate that swings, a marker a script moves), so nothing that moves
// is ever left frozen in a batch. A shape that turns into another thing (another model or
// material) settles afresh. The scenery is grouped into square cells of the ground, so a
// change (a checkpoint that goes away) rebuilds one cell's batches, and a cell far away or
// out of view is skipped whole.

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/desktop/scene_view.h"

namespace haulage {

class StillShapes {
public:
    /// Frames a shape keeps still before it is merged.
    static constexpr int kSettleFrames = 3;
    /// The side of a cell, metres.
    static constexpr float kCellSize = 64;

    using Cell = std::pair<int, int>;

    /// Takes this frame's shapes. `mergeable` says which may be merged at all (a fixed, opaque
    /// shape, say). Afterwards `merged(i)` tells whether shape `i` is drawn from its cell's
    /// batches, and `changedCells` which cells' batches are to be built again, with their members.
    void update(const std::vector<Shape>& shapes, const std::function<bool(const Shape&)>& mergeable);

    bool merged(std::size_t i) const { return i < merged_.size() && merged_[i]; }
    /// The cells whose members changed in the last update, each with its members now (indices
    /// into that frame's shapes); a cell with none has lost its batches.
    const std::map<Cell, std::vector<std::size_t>>& changedCells() const { return changed_; }
    /// Forgets everything: the next frames settle from the start.
    void clear();

    static Cell cellOf(const Shape& s);

private:
    struct Entry {
        std::uint64_t look = 0;  // the shape's pose and look, hashed
        std::uint64_t what = 0;  // its shape, model and material, hashed
        int steady = 0;          // frames it has kept them
        bool moved = false;      // it changed once merged or under watch: drawn on its own for good
        bool merged = false;
        std::uint64_t seen = 0;  // the frame it was last among the shapes
        Cell cell{0, 0};
    };

    std::unordered_map<std::uint64_t, Entry> entries_;
    std::vector<bool> merged_;
    std::map<Cell, std::vector<std::size_t>> changed_;
    std::uint64_t frame_ = 0;
};

/// A hash of what `s` is: its shape, model and material.
std::uint64_t whatOf(const Shape& s);
/// A hash of everything about `s` that shows: what it is, its pose and its look.
std::uint64_t lookOf(const Shape& s);

}  // namespace haulage
