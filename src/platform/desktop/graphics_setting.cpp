/*
 * Follows the stored graphics quality and hands back a new render quality only when the player's
 * choice has changed.
 */
#include "platform/desktop/graphics_setting.h"

#include "platform/media/graphics_quality.h"
#include "platform/store/settings_store.h"

namespace haulage {

std::optional<RenderQuality> GraphicsSetting::follow(const SettingsStore* store) {
    if (forcedLow_ || !store) return std::nullopt;
    if (store == store_ && store->commitCount() == commits_) return std::nullopt;  // nothing written since
    store_ = store;
    commits_ = store->commitCount();
    const bool low = store->getInt(graphics_quality::kKey, graphics_quality::kFull) == graphics_quality::kLow;
    // `low_` starts false, so a store first seen at full quality gives nothing, in line with
    // `initial`.
    if (low == low_) return std::nullopt;
    low_ = low;
    return low ? RenderQuality::low() : RenderQuality{};
}

}  // namespace haulage
