/*
 * Keeps the latest frame times in a ring and draws their average, their longest and a bar graph.
 * record() fills the ring, the two statistics read its filled part, and draw() does nothing while
 * the overlay is hidden.
 */
#include "platform/desktop/frame_overlay.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "platform/desktop/widget_layer.h"

namespace haulage {

void FrameOverlay::record(double seconds) {
    ms_[next_] = static_cast<float>(seconds * 1000);
    next_ = (next_ + 1) % kFrames;
    count_ = std::min(count_ + 1, kFrames);
}

float FrameOverlay::averageMs() const {
    if (count_ == 0) return 0;
    float sum = 0;
    // Slots 0 to count_ - 1 are the filled ones, full ring or not; their order does not matter to
    // a sum.
    for (std::size_t i = 0; i < count_; ++i) sum += ms_[i];
    return sum / static_cast<float>(count_);
}

float FrameOverlay::longestMs() const {
    return count_ == 0 ? 0 : *std::max_element(ms_.begin(), ms_.begin() + static_cast<std::ptrdiff_t>(count_));
}

void FrameOverlay::draw(ImDrawList& list, Vec2 window) const {
    if (!shown_) return;
    // Sized by the window's height, so it reads the same in a small and a large window.
    const float unit = std::max(window.y / 720.0f, 0.5f);
    const float text = 18 * unit, pad = 8 * unit;
    const ImVec2 min(pad, pad), max(pad + 250 * unit, pad + 110 * unit);
    list.AddRectFilled(min, max, packedColor(Vec4(0, 0, 0, 0.6f)), 4 * unit);

    const float average = averageMs();
    char line[64];
    std::snprintf(line, sizeof line, "%.0f fps  %.1f ms", average > 0 ? 1000 / average : 0.0f, average);
    list.AddText(ImGui::GetFont(), text, ImVec2(min.x + pad, min.y + pad * 0.6f), packedColor(Vec4(1)), line);
    std::snprintf(line, sizeof line, "longest %.1f ms", longestMs());
    list.AddText(ImGui::GetFont(), text * 0.8f, ImVec2(min.x + pad, min.y + pad * 0.6f + text * 1.1f),
                 packedColor(Vec4(0.8f, 0.8f, 0.8f, 1)), line);

    // The graph: one bar a frame, oldest on the left; 50 ms fills it.
    const ImVec2 g0(min.x + pad, min.y + 56 * unit), g1(max.x - pad, max.y - pad);
    const float scale = (g1.y - g0.y) / 50.0f, bar = (g1.x - g0.x) / static_cast<float>(kFrames);
    // Until the ring is full, slot 0 is the oldest. After that next_ is: with next_ at 5, the bars
    // read slots 5 to 119 and then 0 to 4.
    const std::size_t first = count_ < kFrames ? 0 : next_;
    for (std::size_t i = 0; i < count_; ++i) {
        const float ms = ms_[(first + i) % kFrames];
        // A frame over 50 ms is cut off at the top of the graph, so 80 ms stands as high as 50.
        const float h = std::min(ms * scale, g1.y - g0.y);
        const float x = g0.x + bar * static_cast<float>(i);
        const Vec4 color = ms <= 17.5f ? Vec4(0.35f, 0.85f, 0.4f, 1) : ms <= 34 ? Vec4(0.95f, 0.8f, 0.2f, 1) : Vec4(0.95f, 0.3f, 0.25f, 1);
        list.AddRectFilled(ImVec2(x, g1.y - h), ImVec2(x + std::max(bar - 0.5f, 1.0f), g1.y), packedColor(color));
    }
    // 1000 / 60 is about 16.7 ms, a third of the way up the graph.
    const float sixty = g1.y - 1000.0f / 60 * scale;
    list.AddLine(ImVec2(g0.x, sixty), ImVec2(g1.x, sixty), packedColor(Vec4(1, 1, 1, 0.5f)), 1);
}

}  // namespace haulage
