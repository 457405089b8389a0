#pragma once
// The graphics quality the window draws in, kept with the stored settings so that a settings
// screen can offer it: the window reads this key whenever the store changes. 1 (or missing) is
// the full look; 0 the lower one, for slow graphics: no shadows, fewer particles and a smaller
// picture of the world. The command line's low-quality option wins over what is stored, for
// that run.

#include <string_view>

namespace haulage::graphics_quality {

inline constexpr std::string_view kKey = "graphicsQuality";
inline constexpr int kFull = 1;
inline constexpr int kLow = 0;

}  // namespace haulage::graphics_quality
