#pragma once
// The on-screen joystick: a round pad the player drags with a finger. Its reading, Horizontal
// and Vertical (each -1 to 1), comes from a touch that begins inside the pad's rectangle while
// that touch is held, and otherwise from the input's joystick stick (a gamepad stick, or the
// automation console's "joystick H V").
//
// The raw deflection goes through the pad's options, in this order: the axis restriction
// drops the other axis; a deflection no longer than the dead zone reads as 0, and one longer
// than 1 is cut back to length 1; snapping then turns an axis into -1, 0 or 1 (see snapAxis).
//
// The reading is taken once per frame, in its every-frame call or at the first horizontal()
// or vertical() of the frame, whichever comes first, so every reader sees this frame's value.

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/core/class_info.h"
#include "platform/core/math.h"
#include "platform/input/touch_pointer.h"
#include "platform/ui/rect_transform.h"

namespace haulage {

/// Which axes of the pad count.
enum class JoystickAxes { Both, Horizontal, Vertical };

template <>
struct EnumDescription<JoystickAxes> {
    static constexpr std::pair<JoystickAxes, std::string_view> entries[] = {
        {JoystickAxes::Both, "Both"}, {JoystickAxes::Horizontal, "Horizontal"}, {JoystickAxes::Vertical, "Vertical"}};
};

class OnScreenJoystick : public Behaviour {
    HAULAGE_CLASS(OnScreenJoystick)
public:
    // ---- set by the scene ----------------------------------------------------------------
    /// How far the handle travels from the pad's centre at full deflection, as a fraction of
    /// the pad's half size (the reading itself does not depend on it).
    float handleRange = 1;
    /// Deflections of this length or less read as 0.
    float deadZone = 0;
    JoystickAxes axisOptions = JoystickAxes::Both;
    bool snapX = false;
    bool snapY = false;
    /// The knob widget, moved to follow the deflection (optional).
    Handle<RectTransform> handle;

    // ---- the reading ---------------------------------------------------------------------
    float Horizontal = 0;
    float Vertical = 0;

    static void describe(Describe<OnScreenJoystick>& d) {
        d.HL_FIELD(handleRange)
            .HL_FIELD(deadZone)
            .HL_FIELD(axisOptions)
            .HL_FIELD(snapX)
            .HL_FIELD(snapY)
            .HL_FIELD(handle)
            .HL_FIELD(Horizontal)
            .HL_FIELD(Vertical)
            .HL_OP(release);
    }

    /// This frame's readings.
    float horizontal();
    float vertical();
    Vec2 direction() { return {horizontal(), vertical()}; }
    /// Whether a finger holds the pad.
    bool touched() const { return pointer_.held(); }
    /// Lets go of the finger holding the pad; the stick is read again.
    void release();

    /// The pad's processing of a raw deflection (restriction, dead zone, length, snapping).
    Vec2 shape(Vec2 raw) const;
    /// Snapping of one axis of a deflection that has been through the dead zone: 0 stays 0;
    /// otherwise the axis reads -1 or 1 (its sign) when the deflection points within 67.5
    /// degrees of that axis, and 0 when it points further away, so with both axes snapped the
    /// pad gives eight directions of 45 degrees each.
    static float snapAxis(float value, float length);

    void everyFrame() override { refresh(); }
    void onDisabled() override;

private:
    void refresh();

    TouchPointer pointer_;
    std::uint64_t readFrame_ = 0;  // the frame whose reading is held
};

}  // namespace haulage
