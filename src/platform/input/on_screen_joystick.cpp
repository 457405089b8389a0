/*
 * Reads a deflection from the held touch, or from Input's stick when none is held, and passes it
 * through shape. The result is kept in Horizontal and Vertical, which the getters return after a
 * refresh that works once a frame. The knob is placed from the shaped value, so it shows dead zone
 * and snapping too.
 */
#include "platform/input/on_screen_joystick.h"

#include <cmath>

#include "platform/core/object.h"
#include "platform/core/runtime_core.h"
#include "platform/input/input.h"

namespace haulage {

HAULAGE_REGISTER(OnScreenJoystick);

namespace {
// sin(22.5 degrees): an axis whose share of the deflection's length is above this points
// within 67.5 degrees of it.
constexpr float kSnapShare = 0.38268343f;
}  // namespace

float OnScreenJoystick::snapAxis(float value, float length) {
    if (value == 0 || length <= 0) return 0;
    if (std::abs(value) <= kSnapShare * length) return 0;
    return value > 0 ? 1.0f : -1.0f;
}

Vec2 OnScreenJoystick::shape(Vec2 raw) const {
    if (axisOptions == JoystickAxes::Horizontal) raw.y = 0;
    if (axisOptions == JoystickAxes::Vertical) raw.x = 0;
    const float length = glm::length(raw);
    if (!(length > deadZone) || length == 0) return Vec2(0);  // also catches a NaN
    if (length > 1) raw /= length;
    // Snapping needs the length raw has after the cut. A raw (3, 4) becomes (0.6, 0.8) with kept
    // 1, and both axes pass the 0.38 share and snap to 1.
    const float kept = std::min(length, 1.0f);
    if (snapX) raw.x = snapAxis(raw.x, kept);
    if (snapY) raw.y = snapAxis(raw.y, kept);
    return raw;
}

void OnScreenJoystick::refresh() {
    RectTransform::Rect area;
    if (!pointer_.followFor(*this, readFrame_, area)) return;

    Vec2 raw = core().system<Input>().joystick();
    if (pointer_.held()) {
        const Vec2 half = area.size * 0.5f;
        const Vec2 offset = pointer_.position() - area.center();
        // Measured in half sizes: on a pad 200 wide, 50 right of centre reads 0.5. A pad without
        // width or height reads 0 instead of dividing by zero.
        raw = Vec2(half.x > 0 ? offset.x / half.x : 0, half.y > 0 ? offset.y / half.y : 0);
    }
    const Vec2 value = shape(raw);
    Horizontal = value.x;
    Vertical = value.y;

    if (handle && object().getComponent<RectTransform>()) handle->anchoredPosition = value * area.size * 0.5f * handleRange;
}

float OnScreenJoystick::horizontal() {
    if (isLive()) refresh();
    return Horizontal;
}

float OnScreenJoystick::vertical() {
    if (isLive()) refresh();
    return Vertical;
}

void OnScreenJoystick::release() { pointer_.release(); }

void OnScreenJoystick::onDisabled() {
    pointer_.release();
    Horizontal = Vertical = 0;
    readFrame_ = 0;
    if (handle) handle->anchoredPosition = Vec2(0);
}

}  // namespace haulage
