/*
 * Adds up the small turns of a held touch round the wheel's centre into an angle, and winds that
 * angle back to zero when nothing holds it. Each refresh ends in show, which turns the widget and
 * sets the input axis.
 */
#include "platform/input/steering_wheel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/runtime_core.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"

namespace haulage {

HAULAGE_REGISTER(SteeringWheel);

namespace {
/// Within this share of the wheel's half size from its centre, a touch's movement turns nothing.
constexpr float kInnerShare = 0.2f;
constexpr float kPi = 3.14159265358979f;
}  // namespace

void SteeringWheel::refresh() {
    const bool was = pointer_.held();
    RectTransform::Rect area;
    if (!pointer_.followFor(*this, readFrame_, area)) return;
    // A newly taken touch starts without a heading, so its first frame only records the direction
    // and the wheel does not jump to the finger.
    if (!pointer_.held() || !was) heading_.reset();
    if (pointer_.held()) {
        const Vec2 offset = pointer_.position() - area.center();
        const float inner = std::min(area.size.x, area.size.y) * 0.5f * kInnerShare;
        if (glm::length(offset) <= inner) {
            heading_.reset();
        } else {
            const float heading = std::atan2(offset.y, offset.x);  // counter-clockwise, y up
            if (heading_) {
                float turn = heading - *heading_;
                // atan2 jumps between pi and -pi at the left of the centre. Going from 170 to -170
                // degrees gives -340, and adding a full turn makes it the true 20.
                if (turn > kPi) turn -= 2 * kPi;
                if (turn < -kPi) turn += 2 * kPi;
                angle -= turn * 180 / kPi;  // going round clockwise turns right
            }
            heading_ = heading;
        }
    } else if (angle != 0) {
        const float back = returnSpeed * static_cast<float>(time().frameTime());
        // The last step lands on 0 exactly; subtracting it whole would swing past the middle and
        // back.
        angle = std::abs(angle) <= back ? 0 : angle - std::copysign(back, angle);
    }
    angle = std::clamp(angle, -maxAngle, maxAngle);
    pressed = pointer_.held();
    show();
}

void SteeringWheel::show() {
    object().transform().setLocalEulerAngles(Vec3(0, 0, -angle));
    const float v = maxAngle > 0 ? std::clamp(angle / maxAngle, -1.0f, 1.0f) : 0;
    // Input keeps an axis until it is set again, so an unchanged value need not be sent.
    if (v == shown_) return;
    shown_ = v;
    if (!axisName.empty()) core().system<Input>().setAxis(axisName, v);
}

float SteeringWheel::value() {
    if (isLive()) refresh();
    return maxAngle > 0 ? std::clamp(angle / maxAngle, -1.0f, 1.0f) : 0;
}

void SteeringWheel::release() {
    pointer_.release();
    heading_.reset();
    pressed = false;
}

void SteeringWheel::onDisabled() {
    release();
    // Cleared before show, so the axis goes back to 0 along with the widget.
    angle = 0;
    show();
    readFrame_ = 0;
}

}  // namespace haulage
