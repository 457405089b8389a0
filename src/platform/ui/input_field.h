#pragma once
// A text entry field. Its text changes through setText (from code, a scene binding or the
// script console) or enterText (as a player types and leaves the field). A change of text tells
// onValueChanged; leaving the field tells onEndEdit. Each event runs the scene's bindings, then
// the code listeners, which are given the text.
//
// With a character limit, longer text is cut to that many characters (UTF-8 code points).

#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/scene_event.h"
#include "platform/ui/listeners.h"

namespace haulage {

class InputField final : public Component {
    HAULAGE_CLASS(InputField)
public:
    std::int32_t characterLimit = 0;  ///< most characters kept; 0 for no limit
    bool interactable = true;         ///< whether a player can type into it
    SceneEvent onValueChanged;        ///< the scene's bindings for a change of text
    SceneEvent onEndEdit;             ///< the scene's bindings for leaving the field

    static void describe(Describe<InputField>& d) {
        d.field("text", &Self::text_)
            .HL_FIELD(characterLimit)
            .HL_FIELD(interactable)
            .HL_FIELD(onValueChanged)
            .HL_FIELD(onEndEdit)
            .HL_OP(setText)
            .HL_OP(endEdit);
    }

    const std::string& text() const { return text_; }
    /// Sets the text (cut to the character limit); notifies onValueChanged when it changed.
    void setText(std::string text) { set(std::move(text), true); }
    /// Sets the text (cut to the character limit), telling no one.
    void setTextWithoutNotify(std::string text) { set(std::move(text), false); }
    /// The field is left: notifies onEndEdit with the current text.
    void endEdit();
    /// As a player would: replaces the text, then leaves the field. Does nothing unless the
    /// field's object is active in the hierarchy and it is interactable; returns whether it did.
    bool enterText(std::string text);

    /// Adds a code listener for changes of text; returns its id.
    ListenerId addValueChangedListener(std::function<void(const std::string&)> listener) {
        return changed_.add(std::move(listener));
    }
    /// Adds a code listener for leaving the field; returns its id.
    ListenerId addEndEditListener(std::function<void(const std::string&)> listener) {
        return endEdit_.add(std::move(listener));
    }
    /// Removes a code listener of either event; false when it is not one of this field's.
    bool removeListener(ListenerId id) { return changed_.remove(id) || endEdit_.remove(id); }
    /// Removes every code listener of both events (the scene's bindings stay).
    void removeAllListeners() {
        changed_.clear();
        endEdit_.clear();
    }

private:
    void set(std::string text, bool notify);

    std::string text_;
    Listeners<const std::string&> changed_;
    Listeners<const std::string&> endEdit_;
};

}  // namespace haulage
