#pragma once
// The free-look camera rig: a camera that orbits a follow target, steered by two look axes.
//
// `xAxisValue` is the heading in degrees (0 looks along +Z, positive turns right) and
// `yAxisValue`, 0 to 1, the height on the orbit: 0 at `lowAngle`, 1 at `highAngle` (degrees of
// elevation above the look point; positive looks down on it). Every frame each axis value moves
// by its look axis times its speed times the frame time; game code may also write the values
// directly. After every frame the rig's own object is placed on the orbit, `distance` from the
// look point (the target's position plus `followOffset`) and facing it, and the rig's
// `priority` is given to every camera on its object and below it, so the highest-priority rig
// is the one shown.
//
// The look axes are read through `axisProvider`, one hook for the whole process; while it is
// empty they are the runtime input's axes of those names.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/class_info.h"
#include "platform/core/math.h"

namespace haulage {

class FreeLookRig : public Behaviour {
    HAULAGE_CLASS(FreeLookRig)
public:
    /// Answers a look axis by name; empty: the runtime input's axis.
    static std::function<float(std::string_view axisName)> axisProvider;

    Handle<Object> follow;
    Vec3 followOffset{0, 1.5f, 0};
    float distance = 6;
    float lowAngle = -10;
    float highAngle = 60;

    float xAxisValue = 0;
    float yAxisValue = 0.5f;
    std::string xAxisName = "Mouse X";
    std::string yAxisName = "Mouse Y";
    /// Degrees of heading per second at full axis (negative inverts).
    float xSpeed = 300;
    /// Orbit height (0 to 1) per second at full axis (negative inverts).
    float ySpeed = 2;

    std::int32_t priority = 10;

    static void describe(Describe<FreeLookRig>& d) {
        d.HL_FIELD(follow)
            .HL_FIELD(followOffset)
            .HL_FIELD(distance)
            .HL_FIELD(lowAngle)
            .HL_FIELD(highAngle)
            .HL_FIELD(xAxisValue)
            .HL_FIELD(yAxisValue)
            .HL_FIELD(xAxisName)
            .HL_FIELD(yAxisName)
            .HL_FIELD(xSpeed)
            .HL_FIELD(ySpeed)
            .HL_FIELD(priority)
            .HL_OP(setPriority)
            .HL_OP(place);
    }

    /// Sets the priority and gives it to the rig's cameras at once.
    void setPriority(std::int32_t value);
    /// Puts the rig's object on its orbit now (nothing without a follow target).
    void place();
    /// A look axis as the rig reads it (through the provider when one is installed).
    float readAxis(std::string_view name) const;

    void onEnabled() override { applyPriority(); }
    void everyFrame() override;
    void afterEveryFrame() override;

private:
    void applyPriority();
};

}  // namespace haulage
