#pragma once
// An image: a named sprite tinted by a colour, shown up to its fill amount (progress bars,
// timers, fuel gauges).

#include <string>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace haulage {

class Image final : public Component {
    HAULAGE_CLASS(Image)
public:
    Vec4 color{1, 1, 1, 1};  ///< red, green, blue, alpha, each 0-1
    std::string sprite;      ///< the sprite's name in the game's art; empty draws a plain rectangle

    static void describe(Describe<Image>& d) {
        d.field("fillAmount", &Self::fillAmount_).HL_FIELD(color).HL_FIELD(sprite);
    }

    /// The part shown, 0 (nothing) to 1 (all).
    float fillAmount() const { return fillAmount_; }
    /// Sets the part shown, clamped to 0-1 (a NaN counts as 0).
    void setFillAmount(float amount);

private:
    float fillAmount_ = 1;
};

}  // namespace haulage
