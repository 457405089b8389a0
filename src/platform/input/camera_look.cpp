/*
 * Turns look input into a yaw of the object and a clamped pitch of its pivot. The pitch is kept as
 * a number and written to the pivot, not read back after the first frame.
 */
#include "platform/input/camera_look.h"

#include <algorithm>

#include "platform/core/object.h"

namespace haulage {

HAULAGE_REGISTER(CameraLook);

void CameraLook::onFirstFrame() {
    if (!pivot && transform().childCount() > 0) pivot = Handle<Object>(&transform().child(0).object());
    if (pivot) {
        float x = pivot->transform().localEulerAngles().x;  // [0, 360)
        // An angle of 350 becomes -10; left as it was, the clamp would pin it to the upper limit.
        if (x > 180) x -= 360;
        pitch = x;
    }
    applyPitch();
}

void CameraLook::everyFrame() {
    if (touchField) lookInput = touchField->drag();
    look(lookInput);
}

void CameraLook::look(Vec2 input) {
    const float yaw = input.x * sensitivity;
    if (yaw != 0) transform().setRotation(quatFromEuler(Vec3(0, yaw, 0)) * transform().rotation());
    pitch -= input.y * sensitivity;
    applyPitch();
}

// Zero still goes through the clamp, so limits of 10 and 60 give 10.
void CameraLook::resetPitch() {
    pitch = 0;
    applyPitch();
}

void CameraLook::applyPitch() {
    // A scene may give the limits either way round.
    pitch = std::clamp(pitch, std::min(minPitch, maxPitch), std::max(minPitch, maxPitch));
    if (pivot) pivot->transform().setLocalEulerAngles(Vec3(pitch, 0, 0));
}

}  // namespace haulage
