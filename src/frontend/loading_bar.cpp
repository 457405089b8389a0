/*
 * Puts one step of a loading bar on screen, skipping a slider or text that is unset.
 */
#include "frontend/loading_bar.h"

#include <string>

namespace haulage::game {

void showLoadingStep(const Handle<Slider>& slider, const Handle<Text>& percentage, std::int32_t v) {
    if (slider) slider->setValue(static_cast<float>(v));
    if (percentage) percentage->text = std::to_string(v) + " %";
}

}  // namespace haulage::game
