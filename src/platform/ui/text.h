#pragma once
// A text label. Its scale on screen is its transform's local scale.

#include <cstdint>
#include <string>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace haulage {

class Text final : public Component {
    HAULAGE_CLASS(Text)
public:
    std::string text;
    Vec4 color{1, 1, 1, 1};     ///< red, green, blue, alpha, each 0-1
    std::int32_t fontSize = 14; ///< in pixels

    static void describe(Describe<Text>& d) { d.HL_FIELD(text).HL_FIELD(color).HL_FIELD(fontSize); }
};

}  // namespace haulage
