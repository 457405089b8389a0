// Which shapes the renderer merges into the scenery batches: only those that keep still, and
// never one that has been seen to move.

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/desktop/still_shapes.h"

namespace haulage {
namespace {

Shape at(std::uint64_t key, Vec3 where) {
    Shape s;
    s.key = key;
    s.fixed = true;
    s.model = glm::translate(Mat4(1.0f), where);
    return s;
}

struct Frames {
    StillShapes still;
    void run(const std::vector<Shape>& shapes, int n = 1) {
        for (int i = 0; i < n; ++i) still.update(shapes, [](const Shape& s) { return s.fixed; });
    }
};

TEST(StillShapes, WhatKeepsStillIsMergedAndAThingSeenToMoveNeverIs) {
    Frames f;
    std::vector<Shape> shapes{at(1, Vec3(0)), at(2, Vec3(200, 0, 0)), at(3, Vec3(1, 0, 1))};
    shapes[2].fixed = false;  // on a rigid body, say
    f.run(shapes, StillShapes::kSettleFrames);
    EXPECT_FALSE(f.still.merged(0)) << "not before it has kept still a while";
    f.run(shapes);
    EXPECT_TRUE(f.still.merged(0));
    EXPECT_TRUE(f.still.merged(1));
    EXPECT_FALSE(f.still.merged(2));
    ASSERT_EQ(f.still.changedCells().size(), 2u) << "each cell built once";
    EXPECT_EQ(f.still.changedCells().at(StillShapes::cellOf(shapes[0])), std::vector<std::size_t>{0});
    f.run(shapes);
    EXPECT_TRUE(f.still.changedCells().empty()) << "nothing to build again while all keep still";

    // The first one moves: out of its cell's batches, and drawn on its own from now on.
    shapes[0].model = glm::translate(Mat4(1.0f), Vec3(0.5f, 0, 0));
    f.run(shapes);
    EXPECT_FALSE(f.still.merged(0));
    ASSERT_EQ(f.still.changedCells().size(), 1u);
    EXPECT_TRUE(f.still.changedCells().begin()->second.empty()) << "the cell has lost its only member";
    f.run(shapes, 3 * StillShapes::kSettleFrames);
    EXPECT_FALSE(f.still.merged(0)) << "a thing that moved once may move again";

    // Another material (the snowy look swapped in) is another thing: it settles afresh and is
    // merged again. A shape that goes away leaves its cell.
    shapes[1].material = "snow";
    f.run(shapes);
    EXPECT_FALSE(f.still.merged(1));
    EXPECT_EQ(f.still.changedCells().size(), 1u);
    f.run(shapes, StillShapes::kSettleFrames);
    EXPECT_TRUE(f.still.merged(1));
    shapes[1].color = Vec4(1, 0, 0, 1);  // a new tint in place: a change like a move
    f.run(shapes, StillShapes::kSettleFrames + 1);
    EXPECT_FALSE(f.still.merged(1));
    shapes.erase(shapes.begin() + 1);
    f.run(shapes, StillShapes::kSettleFrames + 1);
    EXPECT_FALSE(f.still.merged(0));
    EXPECT_FALSE(f.still.merged(1));
}

TEST(StillShapes, AShapeThatMovesEveryFrameIsNeverMergedAndAGoneOneLeavesItsCell) {
    Frames f;
    std::vector<Shape> shapes{at(1, Vec3(0)), at(2, Vec3(3, 0, 0))};
    for (int i = 0; i < 4 * StillShapes::kSettleFrames; ++i) {
        shapes[0].model = glm::translate(Mat4(1.0f), Vec3(0.01f * static_cast<float>(i), 0, 0));
        f.run(shapes);
        EXPECT_FALSE(f.still.merged(0)) << i;
    }
    EXPECT_TRUE(f.still.merged(1));
    shapes.pop_back();
    f.run(shapes);
    ASSERT_EQ(f.still.changedCells().size(), 1u) << "the cell the gone shape was merged in";
    EXPECT_TRUE(f.still.changedCells().begin()->second.empty());
}

}  // namespace
}  // namespace haulage
