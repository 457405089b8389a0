/*
 * Defines two enums with fixed 32-bit values and, for each, an EnumDescription specialisation that
 * pairs its enumerators with their names as text. The enums live in haulage::game, while the
 * specialisations sit in haulage beside the primary template.
 */
#pragma once
// Shared ad vocabulary: the load state of an ad format, and the format code sent with every
// revenue report.

#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/core/class_info.h"

namespace haulage::game {

enum class AdLoadingStatus : std::int32_t { NotLoaded = 0, Loading = 1, Loaded = 2, NoInventory = 3 };

// The numbers are written out because they leave the program in reports; renumbering or reordering
// them would change what a reported code means.
enum class AdType : std::int32_t { Banner = 0, RectBanner = 1, Interstitial = 2, Rewarded = 3, AppOpen = 4 };

}  // namespace haulage::game

namespace haulage {
template <>
struct EnumDescription<game::AdLoadingStatus> {
    // A new enumerator needs its own entry here, since the compiler does not check the table
    // against the enum.
    static constexpr std::pair<game::AdLoadingStatus, std::string_view> entries[] = {
        {game::AdLoadingStatus::NotLoaded, "NotLoaded"},
        {game::AdLoadingStatus::Loading, "Loading"},
        {game::AdLoadingStatus::Loaded, "Loaded"},
        {game::AdLoadingStatus::NoInventory, "NoInventory"}};
};
template <>
struct EnumDescription<game::AdType> {
    static constexpr std::pair<game::AdType, std::string_view> entries[] = {{game::AdType::Banner, "Banner"},
                                                                            {game::AdType::RectBanner, "RectBanner"},
                                                                            {game::AdType::Interstitial, "Interstitial"},
                                                                            {game::AdType::Rewarded, "Rewarded"},
                                                                            {game::AdType::AppOpen, "AppOpen"}};
};
}  // namespace haulage
