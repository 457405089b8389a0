#pragma once
// One finger held by a touch widget: a touch that begins inside the widget's rectangle is
// taken when none is held, followed while it lasts and let go when it ends. Other touches are
// ignored while one is held, even when they begin inside the rectangle.
//
// Touch positions and widget rectangles are both in screen pixels, x right and y up; a canvas
// is laid out at the screen's size.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/math.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"

namespace haulage {

class TouchPointer {
public:
    /// Follows one frame's touches. `area` is where a new touch may be taken; null takes none.
    void update(const std::vector<Touch>& touches, const RectTransform::Rect* area);
    /// Lets go of the held touch (if any); it is not taken again.
    void release();
    /// A touch widget's reading of a frame's touches, once a frame: false when `widget` has read
    /// this frame's already (`readFrame` keeps the frame it last read); otherwise follows them
    /// with the widget's rectangle in its canvas as the area (none taken without a rectangle),
    /// gives that rectangle in `area` (empty without one) and returns true.
    bool followFor(Behaviour& widget, std::uint64_t& readFrame, RectTransform::Rect& area);

    bool held() const { return id_.has_value(); }
    /// The held touch's id, or -1 when none is held.
    int id() const { return id_.value_or(-1); }
    /// Where the held touch is (its last position once let go).
    Vec2 position() const { return position_; }
    /// How far the held touch moved since the previous frame; zero in the frame it was taken
    /// and in the frame it ended.
    Vec2 delta() const { return delta_; }

private:
    std::optional<int> id_;
    Vec2 position_{0};
    Vec2 delta_{0};
    std::vector<int> seen_;  // ids of the previous frame's touches
};

}  // namespace haulage
