#pragma once
// Camera-look: turns a first-person view by a drag. Yaw turns its own object about the world's
// up axis; pitch turns a child pivot (the camera's holder) about its own X axis, kept between
// `minPitch` and `maxPitch`. Positive pitch looks down, so dragging up looks up.
//
// Every frame it turns by `lookInput` (screen pixels, x right and y up) times `sensitivity`
// degrees. With `touchField` set, `lookInput` is that field's drag of the frame; without it,
// game code writes `lookInput` and the view keeps turning by it until it is written again.

#include "platform/core/class_info.h"
#include "platform/core/math.h"
#include "platform/input/touch_drag_field.h"

namespace haulage {

class CameraLook : public Behaviour {
    HAULAGE_CLASS(CameraLook)
public:
    Handle<TouchDragField> touchField;
    /// The child that pitches; when unset, the object's first child at the first frame.
    Handle<Object> pivot;
    /// Degrees per pixel of drag.
    float sensitivity = 0.2f;
    float minPitch = -60;
    float maxPitch = 60;
    Vec2 lookInput{0};
    /// The pivot's pitch in degrees; taken from the pivot at the first frame.
    float pitch = 0;

    static void describe(Describe<CameraLook>& d) {
        d.HL_FIELD(touchField)
            .HL_FIELD(pivot)
            .HL_FIELD(sensitivity)
            .HL_FIELD(minPitch)
            .HL_FIELD(maxPitch)
            .HL_FIELD(lookInput)
            .HL_FIELD(pitch)
            .HL_OP(resetPitch);
    }

    /// Turns by one look input now (the every-frame step).
    void look(Vec2 input);
    /// Levels the pivot.
    void resetPitch();

    void onFirstFrame() override;
    void everyFrame() override;

private:
    void applyPitch();
};

}  // namespace haulage
