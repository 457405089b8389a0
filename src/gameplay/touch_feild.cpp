#include "gameplay/touch_feild.h"

#include "platform/input/input.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/rect_transform.h"

namespace haulage::game {

HAULAGE_REGISTER(TouchFeild);

std::function<Vec2()> TouchFeild::mousePosition;

void TouchFeild::OnPointerDown(const PointerEvent& event) {
    if (pressed) return;
    pressed = true;
    pointerId = event.pointerId;
    pointerOld = event.position;
}

void TouchFeild::OnPointerUp(const PointerEvent& event) {
    if (event.pointerId != pointerId) return;
    pressed = false;
    pointerId = -1;
}

void TouchFeild::deliverPointerEvents() {
    // The touches are the pointers: a finger (or, in a window, the mouse's left button) that
    // goes down on the field presses it, and the one it holds lets go when it lifts. A pointer's
    // id is its place in this frame's touch list.
    const auto* rect = object().getComponent<RectTransform>();
    const RectTransform::Rect area = rect ? rect->rectInCanvas() : RectTransform::Rect{Vec2(0), runtime().input().screenSize()};
    const std::vector<Touch>& touches = runtime().input().touches();
    for (std::size_t i = 0; i < touches.size(); ++i) {
        const Touch& t = touches[i];
        const PointerEvent event{static_cast<std::int32_t>(i), t.position};
        if (t.phase == TouchPhase::Began && area.contains(t.position)) OnPointerDown(event);
        else if (t.finished()) OnPointerUp(event);
    }
}

void TouchFeild::everyFrame() {
    deliverPointerEvents();
    if (!pressed) {
        TouchDist = Vec2(0);
        return;
    }
    const std::vector<Touch>& touches = runtime().input().touches();
    if (pointerId >= 0 && static_cast<std::size_t>(pointerId) < touches.size()) {
        const Touch& touch = touches[static_cast<std::size_t>(pointerId)];
        if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary) {
            TouchDist = touch.position - pointerOld;
            pointerOld = touch.position;
        } else {
            TouchDist = Vec2(0);
        }
        return;
    }
    const Vec2 mouse = mousePosition ? mousePosition() : pointerOld;
    TouchDist = mouse - pointerOld;
    pointerOld = mouse;
}

}  // namespace haulage::game
