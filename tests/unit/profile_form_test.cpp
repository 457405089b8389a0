// The profile form's checks of what the player typed, and the gender icon switch.

#include <gtest/gtest.h>

#include "frontend/player_profile_form.h"
#include "game_fixture.h"

namespace haulage::game {
namespace {

// Builds a small form by hand, with name, age and gender fields and a pop-up under one parent, and
// drives it through submit(). A table of entries then goes through one parameterized test that
// tells acceptance from rejection by what is visible, stored and logged. Another test submits
// twice on one fixture to check the pop-up's timing. The last test uses the fixture only for its
// world and checks the icon switch on objects of its own.
struct ProfileForm : testing::GameWorld {
    Object& form = rt.world().create("ProfileForm");
    Object& popUp = rt.world().create("GuidePopUp", &form.transform());
    PlayerProfileForm* profile = nullptr;
    InputField* name = nullptr;
    InputField* age = nullptr;
    Text* guide = nullptr;

    ProfileForm() {
        // The form stays inactive until its references are wired, because adding a component to an
        // active object can run its lifecycle calls at once, before the fields are set.
        form.setActive(false);
        popUp.setActive(false);
        profile = &form.addComponent<PlayerProfileForm>();
        name = &rt.world().create("Name", &form.transform()).addComponent<InputField>();
        age = &rt.world().create("Age", &form.transform()).addComponent<InputField>();
        auto& gender = rt.world().create("Gender", &form.transform()).addComponent<Dropdown>();
        gender.setOptions({"Male", "Female"});
        // Index 1 picks "Female" from the options above, which is why the full log lines in the
        // table end in "Gender: Female".
        gender.setValueWithoutNotify(1);
        guide = &popUp.addComponent<Text>();
        profile->nameInput = *name;
        profile->ageInput = *age;
        profile->genderDropdown = gender;
        profile->guidePopUpAnimator = popUp;
        profile->guideText = *guide;
        form.setActive(true);
    }

    void submit(const std::string& typedName, const std::string& typedAge) {
        name->setText(typedName);
        age->setText(typedAge);
        profile->OnSubmit();
    }
};

struct Entry {
    const char* name;
    const char* typedName;
    const char* typedAge;
    const char* guide;    ///< the pop-up's text; empty when the entry is accepted
    // Holds a short tag, not the log text: "empty" and "number" each select one of the two
    // warnings checked in the test. The age 101 entry leaves it blank, so both warnings must be
    // absent.
    const char* warning;  ///< the warning logged; empty for none
    const char* logged;   ///< the line logged when accepted
};

class ProfileEntries : public ProfileForm, public ::testing::WithParamInterface<Entry> {};

TEST_P(ProfileEntries, AcceptsOnlyANameAndAWholeAgeUpToAHundred) {
    const Entry e = GetParam();
    stored.set(key::coins, 2000);
    // Taken before submitting, so the log checks below see only lines written from here on.
    const std::size_t mark = rt.log().mark();
    submit(e.typedName, e.typedAge);
    const bool accepted = std::string(e.guide).empty();
    EXPECT_EQ(form.activeSelf(), !accepted);
    EXPECT_EQ(popUp.activeSelf(), !accepted);
    if (accepted) {
        EXPECT_EQ(stored.get(key::playerProfileSet), 1);
        EXPECT_TRUE(rt.log().contains(e.logged, mark)) << e.logged;
    } else {
        // Looks for the key itself rather than its value, so even a stored zero would fail a
        // rejected entry.
        EXPECT_FALSE(store.hasKey(key::playerProfileSet.name));
        EXPECT_EQ(guide->text, e.guide);
        EXPECT_TRUE(rt.log().contains(e.guide, mark));
        // Comparing two booleans checks both directions: the warning must appear for its own tag
        // and must not appear for the others.
        EXPECT_EQ(rt.log().contains("Please fill in both Name and Age.", mark), std::string(e.warning) == "empty");
        EXPECT_EQ(rt.log().contains("Age must be a valid number.", mark), std::string(e.warning) == "number");
        EXPECT_FALSE(rt.log().contains("Player Name:", mark));
    }
    EXPECT_EQ(stored.get(key::coins), 2000);
}

constexpr const char* kEmpty = "PLEASE FILL IN BOTH NAME AND AGE";
constexpr const char* kNotANumber = "AGE MUST BE A VALID NUMBER";
constexpr const char* kNotReal = "PLEASE ENTER YOUR REAL AGE";

// The limits are tested in pairs: 100 passes and 101 does not, while 2147483648 is one past the
// 32-bit range and so counts as not a number instead of too old. Outer blanks are trimmed, but "4
// 2" is refused. The comma ending a partial line such as "Age: 0," pins the last digit. Names
// become test name suffixes, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileEntries,
    ::testing::Values(Entry{"Plain", "Sam", "42", "", "", "Player Name: Sam, Age: 42, Gender: Female"},
                      Entry{"Trimmed", "  Sam Lee\t", " 42 ", "", "", "Player Name: Sam Lee, Age: 42, Gender: Female"},
                      Entry{"Hundred", "Sam", "100", "", "", "Age: 100,"},
                      Entry{"Negative", "Sam", "-3", "", "", "Age: -3,"},
                      Entry{"Zero", "Sam", "0", "", "", "Age: 0,"},
                      Entry{"PlusSign", "Sam", "+7", "", "", "Age: 7,"},
                      Entry{"LowestInteger", "Sam", "-2147483648", "", "", "Age: -2147483648,"},
                      Entry{"NameOfSpaces", "   ", "42", kEmpty, "empty", ""},
                      Entry{"NoAge", "Sam", "", kEmpty, "empty", ""},
                      Entry{"AgeOfSpaces", "Sam", "  ", kEmpty, "empty", ""},
                      Entry{"HundredAndOne", "Sam", "101", kNotReal, "", ""},
                      Entry{"HighestInteger", "Sam", "2147483647", kNotReal, "", ""},
                      Entry{"DigitAndLetter", "Sam", "4a", kNotANumber, "number", ""},
                      Entry{"Decimal", "Sam", "4.5", kNotANumber, "number", ""},
                      Entry{"SpaceInside", "Sam", "4 2", kNotANumber, "number", ""},
                      Entry{"SignOnly", "Sam", "-", kNotANumber, "number", ""},
                      Entry{"TwoSigns", "Sam", "+-3", kNotANumber, "number", ""},
                      Entry{"Over32Bits", "Sam", "2147483648", kNotANumber, "number", ""},
                      Entry{"Under32Bits", "Sam", "-2147483649", kNotANumber, "number", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProfileForm, TheFirstOfTwoOverlappingMessagesHidesThePopUp) {
    submit("", "42");
    // These 60 frames are the one second between the messages, leaving 3 - 1 = 2 seconds on the
    // first countdown. If the second message restarted it, the wait would be about 3 and miss the
    // 0.05 tolerance.
    rt.frames(60);
    submit("Sam", "101");
    EXPECT_EQ(guide->text, kNotReal);
    // Three seconds after the first rejection, although the second was shown a second later.
    EXPECT_NEAR(gameSecondsUntil([&] { return !popUp.activeSelf(); }), 2.0, 0.05);
    EXPECT_TRUE(form.activeSelf());
}

TEST_F(ProfileForm, TheGenderIconFollowsTheCaption) {
    Object& o = rt.world().create("GenderDropdown");
    Object& male = rt.world().create("Male");
    Object& female = rt.world().create("FeMale");
    auto& check = o.addComponent<DropDownValueCheck>();
    auto& caption = o.addComponent<Text>();
    check.Lable = caption;
    check.Male = male;
    check.FeMale = female;
    // The order of steps matters, since a caption that is neither "Male" nor "Female" leaves the
    // icons as they were. "Other" keeps the female icon from the step before, and lowercase
    // "female" keeps the male one, which also shows that the match is case-sensitive.
    const struct {
        const char* caption;
        bool male, female;
    } steps[] = {{"Female", false, true}, {"Other", false, true}, {"Male", true, false}, {"female", true, false}};
    for (const auto& s : steps) {
        caption.text = s.caption;
        check.CheckLable();
        EXPECT_EQ(male.activeSelf(), s.male) << s.caption;
        EXPECT_EQ(female.activeSelf(), s.female) << s.caption;
    }
}

}  // namespace
}  // namespace haulage::game
