#include "platform/ui/input_field.h"

#include "platform/core/object.h"
#include "platform/core/runtime_core.h"

namespace haulage {

HAULAGE_REGISTER(InputField);

namespace {
/// Cuts `s` after `limit` UTF-8 code points, never inside one.
void cutToCharacters(std::string& s, std::int32_t limit) {
    if (limit <= 0) return;
    std::int32_t seen = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool startsCharacter = (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
        if (startsCharacter && seen++ == limit) {
            s.resize(i);
            return;
        }
    }
}
}  // namespace

void InputField::set(std::string text, bool notify) {
    cutToCharacters(text, characterLimit);
    if (text == text_) return;
    text_ = std::move(text);
    if (!notify) return;
    // Listeners get this change's text even if one of them changes it again.
    const std::string now = text_;
    if (attached()) onValueChanged.invoke(core().log());
    changed_.notify(now);
}

void InputField::endEdit() {
    const std::string now = text_;
    if (attached()) onEndEdit.invoke(core().log());
    endEdit_.notify(now);
}

bool InputField::enterText(std::string text) {
    if (!attached() || !object().activeInHierarchy() || !interactable) return false;
    setText(std::move(text));
    endEdit();
    return true;
}

}  // namespace haulage
