#pragma once
// The timed loading bar shared by the splash, the main menu's play sequence and the loading
// panels: a slider driven from 0 to 100 and its percentage text.

#include <cstdint>

#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace haulage::game {

/// The bar's steps: 0, 1, ..., 100.
inline constexpr std::int32_t kLoadingBarLast = 100;

/// Shows step `v`: the slider at v and the text "v %" (a space, then the percent sign).
void showLoadingStep(const Handle<Slider>& slider, const Handle<Text>& percentage, std::int32_t v);

}  // namespace haulage::game
