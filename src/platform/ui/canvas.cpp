/*
 * Registers the component and answers canvas lookups through the parent search.
 */
#include "platform/ui/canvas.h"

#include "platform/core/object.h"

namespace haulage {

HAULAGE_REGISTER(Canvas);

Canvas* Canvas::above(const Object& o) { return o.getComponentInParent<Canvas>(); }

}  // namespace haulage
