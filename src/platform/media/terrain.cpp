#include "platform/media/terrain.h"

namespace haulage {

HAULAGE_REGISTER(Terrain);

}  // namespace haulage
