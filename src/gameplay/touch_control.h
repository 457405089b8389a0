#pragma once
// Feeds a touch-drag field's drag to a camera-look component every physics step.

#include "platform/core/class_info.h"
#include "platform/input/camera_look.h"
#include "platform/input/touch_drag_field.h"

namespace haulage::game {

class TouchControl : public Behaviour {
    HAULAGE_CLASS(TouchControl)
public:
    Handle<TouchDragField> fixedTouchField;
    Handle<CameraLook> cameraLook;

    static void describe(Describe<TouchControl>& d) { d.HL_FIELD(fixedTouchField).HL_FIELD(cameraLook); }

    void everyPhysicsStep() override;
};

}  // namespace haulage::game
