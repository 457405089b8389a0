#pragma once
// A canvas: the root of a tree of widgets. Its rectangle transform (if any) gives the size of
// the space its widgets are laid out in; canvases draw in increasing sort order.

#include <cstdint>

#include "platform/core/class_info.h"
#include "platform/core/component.h"

namespace haulage {

class Canvas final : public Component {
    HAULAGE_CLASS(Canvas)
public:
    std::int32_t sortOrder = 0;  ///< drawn over canvases with a lower order

    static void describe(Describe<Canvas>& d) { d.HL_FIELD(sortOrder); }

    /// The nearest canvas on `o` or one of its ancestors (active or not), or null.
    static Canvas* above(const Object& o);
};

}  // namespace haulage
