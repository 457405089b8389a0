#include "platform/ui/text.h"

namespace haulage {

HAULAGE_REGISTER(Text);

}  // namespace haulage
