#include "gameplay/cine_touch.h"

#include "platform/core/time.h"

namespace haulage::game {

HAULAGE_REGISTER(CineTouch);

namespace {
/// Heading is steered this much harder than the orbit height.
constexpr float kHorizontalFactor = 200;
}  // namespace

void CineTouch::everyFrame() {
    FreeLookRig* rig = cineCam.get();
    const TouchFeild* field = touchField.get();
    if (!rig || !field) return;
    const float dt = static_cast<float>(time().frameTime());
    rig->xAxisValue += field->TouchDist.x * kHorizontalFactor * SenstivityX * dt;
    rig->yAxisValue += field->TouchDist.y * SenstivityY * dt;
}

}  // namespace haulage::game
