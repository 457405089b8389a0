#include "gameplay/touch_feild.h"

#include "platform/core/runtime.h"
#include "platform/input/input.h"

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

void TouchFeild::everyFrame() {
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
