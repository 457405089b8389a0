/*
 * Keeps the index, options and label in step. A change clamps the index, then rewrites the label.
 * Only set() notifies, last, so listeners find both updated.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/core/runtime_core.h"

namespace haulage {

HAULAGE_REGISTER(Dropdown);

std::int32_t Dropdown::inRange(std::int32_t index) const {
    const auto last = static_cast<std::int32_t>(options_.size()) - 1;
    // With no options last is -1; raising it to 0 keeps clamp's bounds ordered.
    return std::clamp(index, 0, std::max(last, 0));
}

void Dropdown::set(std::int32_t index, bool notify) {
    index = inRange(index);
    // Compared after clamping: with three options and value 2, setting 7 notifies no one.
    if (index == value_) return;
    value_ = index;
    refreshShownValue();
    if (!notify) return;
    // While detached, the scene's bindings are skipped but code listeners still run.
    if (attached()) onValueChanged.invoke(core().log());
    changed_.notify(value_);
}

void Dropdown::setOptions(std::vector<std::string> captions) {
    options_ = std::move(captions);
    value_ = inRange(value_);
    refreshShownValue();
}

void Dropdown::addOptions(const std::vector<std::string>& captions) {
    std::vector<std::string> all = options_;
    all.insert(all.end(), captions.begin(), captions.end());
    setOptions(std::move(all));
}

std::string Dropdown::caption() const {
    const std::int32_t i = inRange(value_);
    return options_.empty() ? std::string{} : options_[static_cast<std::size_t>(i)];
}

void Dropdown::refreshShownValue() {
    if (Text* label = captionText.get()) label->text = caption();
}

void Dropdown::activated() {
    value_ = inRange(value_);
    refreshShownValue();
}

}  // namespace haulage
