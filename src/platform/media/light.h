#pragma once
// A light: its object's pose places it; the desktop build lights the scene with it.

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace haulage {

class Light final : public Component {
    HAULAGE_CLASS(Light)
public:
    bool enabled = true;
    float intensity = 1;
    Vec4 color{1, 1, 1, 1};  ///< red, green, blue, alpha, each 0-1

    static void describe(Describe<Light>& d) { d.HL_FIELD(enabled).HL_FIELD(intensity).HL_FIELD(color); }
};

}  // namespace haulage
