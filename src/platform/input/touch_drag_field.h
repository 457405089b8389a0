#pragma once
// The touch-drag field: a screen area that turns a finger's drag into a per-frame movement,
// for looking around. A touch that begins inside the field's rectangle becomes its pointer
// (when it holds none); while that finger is down, `pressed` is set and `touchDist` is how far
// it moved since the previous frame, times `sensitivity`. The field lets go when the finger
// lifts. Other touches are ignored while it holds one, and a touch that began outside never
// counts, even when it slides in.
//
// Like the on-screen joystick it reads once per frame, in its every-frame call or at the first
// drag() of the frame, so every reader sees this frame's drag.

#include <cstdint>

#include "platform/core/class_info.h"
#include "platform/core/math.h"
#include "platform/input/touch_pointer.h"

namespace haulage {

class TouchDragField : public Behaviour {
    HAULAGE_CLASS(TouchDragField)
public:
    /// Scales the drag (1: screen pixels).
    float sensitivity = 1;

    // ---- the reading ---------------------------------------------------------------------
    Vec2 touchDist{0};
    bool pressed = false;
    /// The held touch's id, -1 when none.
    std::int32_t pointerId = -1;

    static void describe(Describe<TouchDragField>& d) {
        d.HL_FIELD(sensitivity).HL_FIELD(touchDist).HL_FIELD(pressed).HL_FIELD(pointerId).HL_OP(release);
    }

    /// This frame's drag (zero when not pressed).
    Vec2 drag();
    bool isPressed();
    /// Lets go of the held finger; it does not drag the field again.
    void release();

    void everyFrame() override { refresh(); }
    void onDisabled() override;

private:
    void refresh();

    TouchPointer pointer_;
    std::uint64_t readFrame_ = 0;
};

}  // namespace haulage
