#pragma once
// The layout of a widget: where its rectangle sits inside its parent's rectangle, in pixels.
//
// Each axis works alike. The anchors are fractions of the parent's rectangle (0 = its left or
// bottom edge, 1 = its right or top edge). The widget's pivot (a fraction of its own
// rectangle) sits at `anchoredPosition` from the point between the two anchors that the pivot
// names. On an axis whose two anchors coincide (the usual case) `width` / `height` is the
// widget's size; where they differ, the widget spans the part of its parent between them and
// `width` / `height` is added to that span (0 fills it exactly, -20 leaves 10 pixels each side).
//
// Local scale and rotation are the object's own transform; the layout rectangle is before them.

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace haulage {

class RectTransform final : public Component {
    HAULAGE_CLASS(RectTransform)
public:
    Vec2 anchoredPosition{0, 0};
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    float width = 100;
    float height = 100;

    static void describe(Describe<RectTransform>& d) {
        d.HL_FIELD(anchoredPosition).HL_FIELD(anchorMin).HL_FIELD(anchorMax).HL_FIELD(pivot).HL_FIELD(width)
            .HL_FIELD(height);
    }

    /// An axis-aligned rectangle: x right, y up, in pixels.
    struct Rect {
        Vec2 min{0, 0};
        Vec2 size{0, 0};
        Vec2 max() const { return min + size; }
        Vec2 center() const { return min + size * 0.5f; }
        bool contains(const Vec2& p) const {
            return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
        }
    };

    /// This widget's rectangle placed inside `parent` by the rules above.
    Rect rectIn(const Rect& parent) const;
    /// This widget's rectangle in the space of its nearest canvas (on its object or above it):
    /// origin at the canvas's bottom-left corner, the canvas being its own width by height (the
    /// screen's size when it has no rectangle of its own, the space it is drawn in).
    /// Objects without a rectangle between pass their parent's on unchanged.
    Rect rectInCanvas() const;
};

}  // namespace haulage
