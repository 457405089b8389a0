/*
 * Keeps a camera joined to the media system from activation until deactivation or destruction.
 */
#include "platform/media/camera.h"

#include "platform/core/runtime_core.h"

namespace haulage {

HAULAGE_REGISTER(Camera);

Camera::~Camera() { link_.leave(*this); }
void Camera::activated() { link_.join(*this, core().system<MediaSystem>()); }
void Camera::deactivated() { link_.leave(*this); }

}  // namespace haulage
