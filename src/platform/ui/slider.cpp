/*
 * The setters funnel through set, which rounds, clamps, stores and then notifies; activation
 * corrects the stored value directly, so it tells no one.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/runtime_core.h"

namespace haulage {

HAULAGE_REGISTER(Slider);

float Slider::inRange(float v) const {
    if (wholeNumbers_) v = std::round(v);
    // std::clamp needs its low bound first, so reversed limits are ordered here: with minimum 10
    // and maximum 0, 12 becomes 10.
    return std::clamp(v, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
}

void Slider::set(float v, bool notify) {
    if (std::isnan(v)) return;
    v = inRange(v);
    if (v == value_) return;
    // Stored before notifying, so a listener that reads the slider sees the new value.
    value_ = v;
    if (!notify) return;
    if (attached()) onValueChanged.invoke(core().log());
    changed_.notify(value_);
}

void Slider::setMinValue(float v) {
    minValue_ = v;
    set(value_, true);
}

void Slider::setMaxValue(float v) {
    maxValue_ = v;
    set(value_, true);
}

void Slider::setWholeNumbers(bool on) {
    wholeNumbers_ = on;
    set(value_, true);
}

void Slider::activated() {
    // A scene file may have written a value outside the range, or a NaN.
    value_ = std::isnan(value_) ? std::min(minValue_, maxValue_) : inRange(value_);
}

}  // namespace haulage
