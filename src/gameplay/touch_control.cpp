/*
 * Overwrites the camera's look input with the current drag; with either handle empty, the input
 * stays untouched.
 */
#include "gameplay/touch_control.h"

namespace haulage::game {

HAULAGE_REGISTER(TouchControl);

void TouchControl::everyPhysicsStep() {
    TouchDragField* field = fixedTouchField.get();
    CameraLook* look = cameraLook.get();
    if (field && look) look->lookInput = field->drag();
}

}  // namespace haulage::game
