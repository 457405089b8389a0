#pragma once
// The player profile form of the main menu: a name, an age and a gender. A rejected entry is
// explained by a pop-up message for three seconds; a valid one closes the form, is written to
// the log, marks "PlayerProfileSet" and shows an interstitial behind the ad loading overlay.
// The entries themselves are never stored, and a rejection writes nothing.

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/class_info.h"
#include "platform/ui/button.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/input_field.h"
#include "platform/ui/text.h"

namespace haulage::game {

class PlayerProfileForm : public Behaviour {
    HAULAGE_CLASS(PlayerProfileForm)
public:
    static constexpr std::int32_t kOldestAge = 100;

    Handle<InputField> nameInput;
    Handle<InputField> ageInput;
    Handle<Dropdown> genderDropdown;
    Handle<Button> submitButton;
    Handle<Object> guidePopUpAnimator;  ///< the pop-up carrying the guide message
    Handle<Text> guideText;

    static void describe(Describe<PlayerProfileForm>& d) {
        d.HL_FIELD(nameInput).HL_FIELD(ageInput).HL_FIELD(genderDropdown).HL_FIELD(submitButton)
            .HL_FIELD(guidePopUpAnimator).HL_FIELD(guideText).HL_OP(OnSubmit);
    }

    /// The submit button.
    void OnSubmit();

    /// Text without the white space around it.
    static std::string trimmed(std::string_view text);
    /// A whole number as typed: an optional sign and decimal digits that fit 32 bits; else nothing.
    static std::optional<std::int32_t> parseAge(std::string_view text);

private:
    /// Shows `message` in upper case on the pop-up for 3 s of game time (several may overlap).
    Sequence ShowGuideMessage(std::string message);
};

/// On the gender drop-down: the icon follows the caption, "Male" or "Female".
class DropDownValueCheck : public Behaviour {
    HAULAGE_CLASS(DropDownValueCheck)
public:
    Handle<Text> Lable;  ///< the drop-down's caption
    Handle<Object> Male;
    Handle<Object> FeMale;

    static void describe(Describe<DropDownValueCheck>& d) {
        d.HL_FIELD(Lable).HL_FIELD(Male).HL_FIELD(FeMale).HL_OP(CheckLable);
    }

    /// The drop-down's value changed.
    void CheckLable();
};

}  // namespace haulage::game
