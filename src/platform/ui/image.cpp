/*
 * Registers the image and bounds its fill; clamp alone would let a NaN through.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

namespace haulage {

HAULAGE_REGISTER(Image);

void Image::setFillAmount(float amount) { fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

}  // namespace haulage
