/*
 * Checks a submitted profile in order, first for empty fields, then for an unreadable age, then
 * for one above kOldestAge, and leaves at the first failure with a pop-up message. An entry that
 * passes is logged, closes the form and sets the profile flag in the store. A second class keeps
 * the gender icon in step with the drop-down's caption.
 */
#include "frontend/player_profile_form.h"

#include <charconv>

#include "ads/ad_loading_canvas.h"
#include "platform/runtime/runtime.h"
#include "state/stored_keys.h"

namespace haulage::game {

namespace {
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Changes ASCII letters only; other bytes, such as those of accented UTF-8 letters, pass through
// unchanged.
std::string upperCase(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// A missing field reads as empty, so OnSubmit treats it as not filled in.
std::string textOf(const Handle<InputField>& field) { return field ? field->text() : std::string(); }
}  // namespace

std::string PlayerProfileForm::trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::optional<std::int32_t> PlayerProfileForm::parseAge(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    // Digits only: from_chars takes no sign of its own here, and a magnitude of up to 2^31
    // leaves room for the lowest negative number.
    std::uint32_t magnitude = 0;
    // The check on `end` refuses trailing characters: "42" gives 42, while "4 2" stops at the
    // space and gives nothing.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (negative) {
        if (magnitude > 2147483648u) return std::nullopt;
        // Negated in 64 bits because 2147483648 does not fit an int32_t, though its negative does.
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(magnitude));
    }
    if (magnitude > 2147483647u) return std::nullopt;
    return static_cast<std::int32_t>(magnitude);
}

void PlayerProfileForm::OnSubmit() {
    const std::string name = trimmed(textOf(nameInput));
    const std::string ageText = trimmed(textOf(ageInput));
    const std::string gender = genderDropdown ? genderDropdown->caption() : std::string();

    if (name.empty() || ageText.empty()) {
        log().warning("Please fill in both Name and Age.");
        startSequence(ShowGuideMessage("Please fill in both Name and Age"));
        return;
    }
    const std::optional<std::int32_t> age = parseAge(ageText);
    if (!age) {
        log().warning("Age must be a valid number.");
        startSequence(ShowGuideMessage("Age must be a valid number"));
        return;
    }
    // An age of 100 still passes; 101 is refused.
    if (*age > kOldestAge) {
        startSequence(ShowGuideMessage("Please enter your real age"));
        return;
    }

    log().infof("Player Name: {0}, Age: {1}, Gender: {2}", name, *age, gender);
    AdLoadingCanvas::showIfPresent();
    object().setActive(false);
    stored(runtime()).set(key::playerProfileSet, 1);
}

// Takes the message by value so the coroutine holds its own copy: OnSubmit passes temporaries that
// are gone once startSequence returns.
Sequence PlayerProfileForm::ShowGuideMessage(std::string message) {
    message = upperCase(std::move(message));
    log().info(message);
    if (guideText) guideText->text = message;
    setActive(guidePopUpAnimator, true);
    co_await waitSeconds(3);
    setActive(guidePopUpAnimator, false);
}

// Any caption other than these two leaves both icons as they are.
void DropDownValueCheck::CheckLable() {
    if (!Lable) return;
    if (Lable->text == "Female") {
        setActive(Male, false);
        setActive(FeMale, true);
    } else if (Lable->text == "Male") {
        setActive(Male, true);
        setActive(FeMale, false);
    }
}

HAULAGE_REGISTER(PlayerProfileForm);
HAULAGE_REGISTER(DropDownValueCheck);

}  // namespace haulage::game
