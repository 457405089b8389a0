#include "platform/media/camera.h"

#include "platform/runtime/runtime.h"

namespace haulage {

HAULAGE_REGISTER(Camera);

Camera::~Camera() { link_.leave(*this); }
void Camera::activated() { link_.join(*this, runtime().media()); }
void Camera::deactivated() { link_.leave(*this); }

}  // namespace haulage
