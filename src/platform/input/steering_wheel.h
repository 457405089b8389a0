#pragma once
// An on-screen steering wheel turned by dragging it round. A touch (the mouse is touch 0) that
// begins inside its rectangle takes it; while that touch is down the wheel turns as the touch
// goes round the wheel's centre, up to `maxAngle` degrees either way (movement close to the
// centre, where the direction means little, is not counted). Let go, it springs back to the
// middle at `returnSpeed` degrees a second of game time. The wheel's widget is turned to show
// the angle, and the input axis of its name reads the angle as -1 (full left) to 1 (full
// right).
//
// It reads the touches once per frame, in its every-frame call or at the first value() of the
// frame, whichever comes first.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/class_info.h"
#include "platform/input/touch_pointer.h"

namespace haulage {

class SteeringWheel : public Behaviour {
    HAULAGE_CLASS(SteeringWheel)
public:
    /// The input axis it sets ("SteeringWheel").
    std::string axisName;
    /// Full lock, degrees either way from the middle.
    float maxAngle = 120;
    /// How fast it turns back to the middle when let go, degrees a second.
    float returnSpeed = 360;

    // ---- the reading ---------------------------------------------------------------------
    /// Degrees turned, clockwise (right) positive.
    float angle = 0;
    bool pressed = false;

    static void describe(Describe<SteeringWheel>& d) {
        d.HL_FIELD(axisName).HL_FIELD(maxAngle).HL_FIELD(returnSpeed).HL_FIELD(angle).HL_FIELD(pressed).HL_OP(release);
    }

    /// This frame's angle as -1 (full left) to 1 (full right).
    float value();
    /// Lets go of the touch turning it; it springs back.
    void release();

    void everyFrame() override { refresh(); }
    void onDisabled() override;

private:
    void refresh();
    void show();

    TouchPointer pointer_;
    std::optional<float> heading_;  // the held touch's direction from the centre last frame, radians
    float shown_ = 0;               // the value last given to the axis
    std::uint64_t readFrame_ = 0;
};

}  // namespace haulage
