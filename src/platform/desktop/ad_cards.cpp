/*
 * Draws simulated ads and a device notice as flat rectangles with text into an ImGui draw list.
 * State is read afresh from the arguments on each call and nothing is kept here. Banners go in
 * first and the full-screen card after them, because a draw list paints in the order things were
 * added.
 */
#include "platform/desktop/ad_cards.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "platform/desktop/widget_layer.h"
#include "platform/services/services.h"

namespace haulage {

namespace {

/// Where a banner of `size` goes on a window `window` big.
Vec2 placed(AdPosition position, Vec2 size, Vec2 window) {
    const float middle = (window.x - size.x) * 0.5f;
    switch (position) {
        case AdPosition::Top: return {middle, 0};
        case AdPosition::TopLeft: return {0, 0};
        case AdPosition::TopRight: return {window.x - size.x, 0};
        case AdPosition::BottomLeft: return {0, window.y - size.y};
        case AdPosition::BottomRight: return window - size;
        case AdPosition::Center: return (window - size) * 0.5f;
        case AdPosition::Bottom: break;
    }
    // Bottom leaves the switch with break and ends here, as would a value without a case.
    return {middle, window.y - size.y};
}

}  // namespace

void drawAdCards(ImDrawList& list, const Simulation& simulation, Vec2 screen, Vec2 window) {
    // The lower bound of 1 avoids a division by zero while the screen has no size yet.
    const Vec2 scale = window / glm::max(screen, Vec2(1));
    const Vec4 ink(0.1f, 0.1f, 0.1f, 1);
    for (const Simulation::BannerRecord& banner : simulation.banners) {
        if (!banner.loaded || !banner.visible) continue;
        // Both sides use the vertical scale, so a banner keeps its proportions: with a 1920-high
        // screen in a 960-high window the scale is 0.5 and an Mrec is 300 by 250.
        const Vec2 size = (banner.format == AdFormat::Mrec ? Vec2(600, 500) : Vec2(960, 120)) * scale.y;
        const Vec2 at = placed(banner.position, size, window);
        const WidgetBox box{nullptr, at, at + size, scale.y};
        list.AddRectFilled(ImVec2(box.min.x, box.min.y), ImVec2(box.max.x, box.max.y), packedColor(Vec4(0.98f, 0.93f, 0.6f, 1)));
        list.AddRect(ImVec2(box.min.x, box.min.y), ImVec2(box.max.x, box.max.y), packedColor(ink));
        drawLabel(list, box, std::string("Ad: ") + toString(banner.format), 40 * scale.y, ink, true);
    }
    if (!simulation.showing) return;
    const WidgetBox card{nullptr, Vec2(0), window, scale.y};
    list.AddRectFilled(ImVec2(0, 0), ImVec2(window.x, window.y), packedColor(Vec4(0.12f, 0.12f, 0.16f, 0.97f)));
    drawLabel(list, card, std::string("Advertisement (") + toString(*simulation.showing) + ")", 72 * scale.y,
              Vec4(1, 1, 1, 1), true);
}

void drawDeviceNotice(ImDrawList& list, const std::string& notice, Vec2 window) {
    // A 1080-high window gives 36 and a strip 108 high; below 540 the text stays at 18.
    const float pixels = std::max(18.0f, window.y / 30);
    const WidgetBox strip{nullptr, Vec2(0), Vec2(window.x, pixels * 3), 1};
    list.AddRectFilled(ImVec2(0, 0), ImVec2(strip.max.x, strip.max.y), packedColor(Vec4(0.55f, 0.08f, 0.08f, 0.95f)));
    drawLabel(list, strip, notice, pixels, Vec4(1, 1, 1, 1), true);
}

}  // namespace haulage
