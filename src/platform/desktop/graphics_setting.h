#pragma once
// The renderer's quality as the player chose it: the stored graphics quality (see
// platform/media/graphics_quality.h), read again whenever the store has changed, unless the
// command line asked for the low quality for the whole run.

#include <cstdint>
#include <optional>

#include "platform/desktop/scene_renderer.h"

namespace haulage {

class SettingsStore;

class GraphicsSetting {
public:
    explicit GraphicsSetting(bool forcedLow) : forcedLow_(forcedLow) {}

    /// The quality to draw in at the start.
    RenderQuality initial() const { return forcedLow_ ? RenderQuality::low() : RenderQuality{}; }
    /// A new quality when `store` (which may be null) says another one than the last call saw.
    std::optional<RenderQuality> follow(const SettingsStore* store);

private:
    bool forcedLow_;
    const SettingsStore* store_ = nullptr;
    std::uint64_t commits_ = 0;
    bool low_ = false;
};

}  // namespace haulage
