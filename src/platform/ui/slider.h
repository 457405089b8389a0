#pragma once
// A slider: a number within a range. Setting the value keeps it in range (rounded first when
// the slider takes whole numbers) and tells the scene's bindings, then the code listeners,
// only when the value actually changed.
//
// A scene file writes the described fields as they are; the slider brings its value into range
// (without telling anyone) when its object becomes active.

#include <cstdint>
#include <functional>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/scene_event.h"
#include "platform/ui/listeners.h"

namespace haulage {

class Slider final : public Component {
    HAULAGE_CLASS(Slider)
public:
    SceneEvent onValueChanged;  ///< the scene's bindings, run before the code listeners

    static void describe(Describe<Slider>& d) {
        d.field("value", &Self::value_)
            .field("minValue", &Self::minValue_)
            .field("maxValue", &Self::maxValue_)
            .field("wholeNumbers", &Self::wholeNumbers_)
            .HL_FIELD(onValueChanged)
            .HL_OP(setValue);
    }

    float value() const { return value_; }
    /// Sets the value, kept in range; notifies when it changed. A NaN is ignored.
    void setValue(float value) { set(value, true); }
    /// Sets the value, kept in range, telling no one.
    void setValueWithoutNotify(float value) { set(value, false); }

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    /// Changes the range; a value now outside it is brought in, and that change notifies.
    void setMinValue(float v);
    void setMaxValue(float v);
    /// Whether the value is rounded to a whole number; turning it on rounds (and notifies).
    void setWholeNumbers(bool on);

    /// Adds a code listener, given the new value; returns its id.
    ListenerId addListener(std::function<void(float)> listener) { return changed_.add(std::move(listener)); }
    /// Removes a code listener; false when it is not one of this slider's.
    bool removeListener(ListenerId id) { return changed_.remove(id); }
    /// Removes every code listener (the scene's bindings stay).
    void removeAllListeners() { changed_.clear(); }

protected:
    void activated() override;

private:
    /// `v` rounded (with whole numbers) and clamped into the range, whichever way round it is.
    float inRange(float v) const;
    void set(float v, bool notify);

    float value_ = 0;
    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    Listeners<float> changed_;
};

}  // namespace haulage
