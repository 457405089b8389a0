#pragma once
// A drop-down: a choice among captions. Its value is the index of the chosen option, kept
// within the options (0 when there are none), and the caption label it refers to always shows
// the chosen option's caption (empty with no options). A change of value runs the scene's
// bindings, then the code listeners, which are given the new index.
//
// A scene file writes the described fields as they are; the drop-down brings its value into
// range and shows its caption (telling no one) when its object becomes active.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/scene_event.h"
#include "platform/ui/listeners.h"
#include "platform/ui/text.h"

namespace haulage {

class Dropdown final : public Component {
    HAULAGE_CLASS(Dropdown)
public:
    Handle<Text> captionText;   ///< the label showing the chosen option's caption
    SceneEvent onValueChanged;  ///< the scene's bindings, run before the code listeners

    static void describe(Describe<Dropdown>& d) {
        d.field("options", &Self::options_)
            .field("value", &Self::value_)
            .HL_FIELD(captionText)
            .HL_FIELD(onValueChanged)
            .HL_OP(setValue);
    }

    std::int32_t value() const { return value_; }
    /// Chooses an option (clamped to the options); notifies when the choice changed.
    void setValue(std::int32_t index) { set(index, true); }
    /// Chooses an option (clamped to the options), telling no one.
    void setValueWithoutNotify(std::int32_t index) { set(index, false); }

    const std::vector<std::string>& options() const { return options_; }
    /// Replaces the options; the value is clamped to them without notifying.
    void setOptions(std::vector<std::string> captions);
    /// Appends options; the value is clamped to them without notifying.
    void addOptions(const std::vector<std::string>& captions);
    /// Removes every option; the value becomes 0 without notifying.
    void clearOptions() { setOptions({}); }
    /// The chosen option's caption, or empty when there are no options.
    std::string caption() const;
    /// Writes the chosen option's caption into the caption label (done by every change here).
    void refreshShownValue();

    /// Adds a code listener, given the new index; returns its id.
    ListenerId addListener(std::function<void(std::int32_t)> listener) { return changed_.add(std::move(listener)); }
    /// Removes a code listener; false when it is not one of this drop-down's.
    bool removeListener(ListenerId id) { return changed_.remove(id); }
    /// Removes every code listener (the scene's bindings stay).
    void removeAllListeners() { changed_.clear(); }

protected:
    void activated() override;

private:
    std::int32_t inRange(std::int32_t index) const;
    void set(std::int32_t index, bool notify);

    std::vector<std::string> options_;
    std::int32_t value_ = 0;
    Listeners<std::int32_t> changed_;
};

}  // namespace haulage
