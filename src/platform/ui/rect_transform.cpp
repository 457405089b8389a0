#include "platform/ui/rect_transform.h"

#include "platform/core/object.h"
#include "platform/core/runtime_core.h"
#include "platform/ui/canvas.h"
#include "platform/ui/screen.h"

namespace haulage {

HAULAGE_REGISTER(RectTransform);

namespace {
/// The rectangle `o` gives its children, in its nearest canvas's space.
RectTransform::Rect layoutRect(const Object& o) {
    const auto* own = o.getComponent<RectTransform>();
    if (o.getComponent<Canvas>()) {
        // A canvas without a size of its own covers the screen, as it is drawn.
        if (own && own->width > 0 && own->height > 0) return RectTransform::Rect{{0, 0}, {own->width, own->height}};
        return RectTransform::Rect{{0, 0}, o.core().system<Screen>().size};
    }
    const Transform* parent = o.transform().parent();
    const RectTransform::Rect outer = parent ? layoutRect(parent->object()) : RectTransform::Rect{};
    return own ? own->rectIn(outer) : outer;
}
}  // namespace

RectTransform::Rect RectTransform::rectIn(const Rect& parent) const {
    const Vec2 anchorLow = parent.min + parent.size * anchorMin;
    const Vec2 anchorHigh = parent.min + parent.size * anchorMax;
    const Vec2 size = anchorHigh - anchorLow + Vec2(width, height);
    const Vec2 pivotAt = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
    return Rect{pivotAt - size * pivot, size};
}

RectTransform::Rect RectTransform::rectInCanvas() const { return layoutRect(object()); }

}  // namespace haulage
