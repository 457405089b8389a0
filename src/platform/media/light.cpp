#include "platform/media/light.h"

namespace haulage {

HAULAGE_REGISTER(Light);

}  // namespace haulage
