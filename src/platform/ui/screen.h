#pragma once
// The screen the canvases cover: its size in pixels. The input keeps it (the window and the
// console report the size there); a canvas without a size of its own reads it from the runtime.

#include "platform/core/math.h"

namespace haulage {

struct Screen {
    Vec2 size{1920, 1080};
};

}  // namespace haulage
