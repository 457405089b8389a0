/*
 * Publishes a touch pointer's movement as a scaled per-frame drag, refreshed at most once a frame
 * by whichever reader comes first.
 */
#include "platform/input/touch_drag_field.h"

#include "platform/core/object.h"
#include "platform/core/runtime_core.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"

namespace haulage {

HAULAGE_REGISTER(TouchDragField);

void TouchDragField::refresh() {
    RectTransform::Rect area;
    if (!pointer_.followFor(*this, readFrame_, area)) return;

    pressed = pointer_.held();
    pointerId = pointer_.id();
    touchDist = pressed ? pointer_.delta() * sensitivity : Vec2(0);
}

Vec2 TouchDragField::drag() {
    if (isLive()) refresh();
    return touchDist;
}

bool TouchDragField::isPressed() {
    if (isLive()) refresh();
    return pressed;
}

// Clears the published reading as well, since a further refresh in the same frame would return
// early and leave the old drag standing.
void TouchDragField::release() {
    pointer_.release();
    pressed = false;
    pointerId = -1;
    touchDist = Vec2(0);
}

void TouchDragField::onDisabled() {
    release();
    readFrame_ = 0;
}

}  // namespace haulage
