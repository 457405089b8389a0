/*
 * Orbits its object around a followed one. Each frame the axis readings are added to a heading and
 * a 0-to-1 height; the later step places the object on the orbit, then copies the priority to the
 * cameras beneath it. When set, the axis provider replaces the input system for every rig.
 */
#include "platform/input/free_look_rig.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/runtime_core.h"
#include "platform/input/input.h"
#include "platform/media/camera.h"

namespace haulage {

HAULAGE_REGISTER(FreeLookRig);

std::function<float(std::string_view)> FreeLookRig::axisProvider;

namespace {
void setCameraPriority(Object& o, std::int32_t priority) {
    for (Camera* c : o.getComponents<Camera>()) c->priority = priority;
    for (std::size_t i = 0; i < o.transform().childCount(); ++i)
        setCameraPriority(o.transform().child(i).object(), priority);
}
}  // namespace

float FreeLookRig::readAxis(std::string_view name) const {
    // An unnamed axis reads as 0, so its value holds still.
    if (name.empty()) return 0;
    if (axisProvider) return axisProvider(name);
    return core().system<Input>().axis(name);
}

void FreeLookRig::everyFrame() {
    const float dt = static_cast<float>(time().frameTime());
    xAxisValue += readAxis(xAxisName) * xSpeed * dt;
    yAxisValue = std::clamp(yAxisValue + readAxis(yAxisName) * ySpeed * dt, 0.0f, 1.0f);
}

void FreeLookRig::afterEveryFrame() {
    place();
    // Repeated each frame, so a direct write to `priority` reaches the cameras too.
    applyPriority();
}

void FreeLookRig::place() {
    // Keep the heading in (-180, 180] and the height on the orbit, however they were written.
    if (std::isfinite(xAxisValue) && std::abs(xAxisValue) > 180) {
        // 270 becomes -90. 540 gives -180, which the next line turns into 180.
        xAxisValue = std::remainder(xAxisValue, 360.0f);
        if (xAxisValue <= -180) xAxisValue += 360;
    }
    yAxisValue = std::clamp(yAxisValue, 0.0f, 1.0f);
    if (!follow) return;

    // The height blends the two angles linearly: from -10 to 50, a height of 0.5 gives 20 degrees.
    const float elevation = lowAngle + (highAngle - lowAngle) * yAxisValue;
    const Quat facing = quatFromEuler(Vec3(elevation, xAxisValue, 0));
    const Vec3 lookPoint = follow->transform().position() + followOffset;
    // Backing away from the look point along the facing direction keeps that point straight ahead
    // at any angle.
    transform().setPositionAndRotation(lookPoint - facing * kForward * distance, facing);
}

void FreeLookRig::setPriority(std::int32_t value) {
    priority = value;
    applyPriority();
}

void FreeLookRig::applyPriority() { setCameraPriority(object(), priority); }

}  // namespace haulage
