/*
 * Multiplies each frame's turn onto the right of the local rotation, so the axis tilts with the
 * object.
 */
#include "platform/media/spinner.h"

#include "platform/core/object.h"
#include "platform/core/time.h"

namespace haulage {

HAULAGE_REGISTER(Spinner);

void Spinner::everyFrame() {
    const float turn = degreesPerSecond * static_cast<float>(time().frameTime());
    if (turn != 0) transform().setLocalRotation(transform().localRotation() * quatFromEuler(Vec3(0, turn, 0)));
}

}  // namespace haulage
