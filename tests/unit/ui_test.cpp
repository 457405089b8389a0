// The widget model: presses, values, captions and the canvas a widget belongs to.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "recorder.h"

namespace haulage::testing {
namespace {

/// A behaviour whose described operation writes a line: the target of the scene bindings here.
class UiProbe : public Behaviour {
    HAULAGE_CLASS(UiProbe)
public:
    // Null unless a test sets it; Note then drops its line silently.
    Journal* journal = nullptr;
    void Note(std::string line) {
        if (journal) journal->lines.push_back(std::move(line));
    }
    // Makes Note callable by its name, which is how the BoundCall made by Stage::note() reaches
    // it.
    static void describe(Describe<UiProbe>& d) { d.HL_OP(Note); }
};
HAULAGE_REGISTER(UiProbe);

/// A canvas with a probe on it, and the ways the tests journal what ran.
struct Stage {
    Journal journal;  // before the runtime: outlives it
    Runtime rt{quietRuntime()};
    // The members are initialised from top to bottom: the runtime must exist before the root, and
    // the root before the probe added to it.
    Object& root = rt.world().create("Canvas");
    UiProbe& probe = root.addComponent<UiProbe>();

    Stage() {
        root.addComponent<Canvas>();
        probe.journal = &journal;
    }
    template <class W>
    W& widget(const char* name, Object* parent = nullptr) {
        // Without a parent the widget hangs directly under the canvas object.
        return rt.world().create(name, &(parent ? *parent : root).transform()).addComponent<W>();
    }
    /// A scene binding to the probe's Note operation.
    BoundCall note(std::string line) const { return BoundCall{Ref{probe.trackId()}, "Note", {Value(std::move(line))}}; }
    /// A code listener writing a line.
    std::function<void()> write(std::string line) {
        // The listener keeps the address of this Stage, so it must not be run after the Stage is
        // gone. The text is copied into it, so one listener can write it many times.
        return [this, line] { journal.lines.push_back(line); };
    }
};

// ---- buttons -------------------------------------------------------------------------------

struct PressCase {
    // One state of the button and whether a press gets through. The setup runs when both handlers
    // are already attached, just before the press.
    const char* name;
    std::function<void(Button&)> setup;
    bool pressed;
};

const PressCase kPressCases[] = {
    {"ActiveAndInteractable", [](Button&) {}, true},
    {"NotInteractable", [](Button& b) { b.interactable = false; }, false},
    {"ItsObjectInactive", [](Button& b) { b.object().setActive(false); }, false},
    {"AnAncestorInactive", [](Button& b) { b.transform().parent()->object().setActive(false); }, false},
};

class UiButtonPress : public ::testing::TestWithParam<PressCase> {};

TEST_P(UiButtonPress, RunsOnlyWhenActiveInTheHierarchyAndInteractable) {
    Stage s;
    Object& panel = s.rt.world().create("Panel", &s.root.transform());
    // Placed under a panel of its own so that the last case can switch off an ancestor while the
    // button's own active flag stays on.
    Button& b = s.widget<Button>("Play", &panel);
    b.onClick.calls = {s.note("scene")};
    b.addListener(s.write("code"));
    GetParam().setup(b);
    // The return value tells whether the press was accepted, and the journal has to agree with it.
    EXPECT_EQ(b.click(), GetParam().pressed);
    EXPECT_EQ(s.journal.joined(), GetParam().pressed ? "scene code" : "");
}

INSTANTIATE_TEST_SUITE_P(Widget, UiButtonPress, ::testing::ValuesIn(kPressCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UiButton, SceneBindingsRunBeforeCodeListenersEachInTheirOrder) {
    Stage s;
    Button& b = s.widget<Button>("Play");
    b.addListener(s.write("code1"));
    // Assigned after the first code listener was added, and yet these run first: the kind of
    // handler decides, not the time it was attached.
    b.onClick.calls = {s.note("scene1"), s.note("scene2")};
    // Sits between two listeners that stay, so its removal also shows that the others keep their
    // order.
    const ListenerId dropped = b.addListener(s.write("dropped"));
    b.addListener(s.write("code2"));
    EXPECT_TRUE(b.removeListener(dropped));
    // The id is used up by the first removal, and a second attempt reports that there was nothing
    // to remove.
    EXPECT_FALSE(b.removeListener(dropped));

    // Pressed as a scene binding or a script presses it: through the class description.
    const OperationInfo* press = Button::staticClassInfo().operation("click");
    // Asserted rather than expected, because the pointer is used on the next line.
    ASSERT_NE(press, nullptr);
    EXPECT_EQ(press->invoke(b, {}), "");
    EXPECT_EQ(s.journal.take(), "scene1 scene2 code1 code2");

    // Clears the code listeners alone; the scene's bindings belong to the widget's data and
    // remain.
    b.removeAllListeners();
    b.click();
    EXPECT_EQ(s.journal.take(), "scene1 scene2");
}

TEST(UiButton, AListenerDeactivatingTheButtonDoesNotCutThePressShort) {
    Stage s;
    Button& b = s.widget<Button>("Quit");
    // The first binding already deactivates the button, so everything after it runs on an inactive
    // one.
    b.onClick.calls = {BoundCall{Ref{b.object().trackId()}, "Deactivate", {}}, s.note("scene")};
    // This listener empties the very list it is being called from. code2 must still run in the
    // same press, which means that the press works through the listeners as they stood when it
    // began.
    b.addListener([&] {
        s.journal.lines.push_back("code1");
        b.object().setActive(false);
        b.removeAllListeners();  // from the next press on
    });
    b.addListener(s.write("code2"));

    EXPECT_TRUE(b.click());
    EXPECT_EQ(s.journal.take(), "scene code1 code2");
    EXPECT_FALSE(b.object().activeInHierarchy());
    // Now the inactive state does count: it is examined when a press starts, not between its
    // handlers.
    EXPECT_FALSE(b.click());
    EXPECT_EQ(s.journal.take(), "");

    // Active again, the button accepts a press, but just the scene bindings are left. The first of
    // them switches it off once more, and "scene" is still written.
    b.object().setActive(true);
    EXPECT_TRUE(b.click());
    EXPECT_EQ(s.journal.take(), "scene");
    EXPECT_EQ(s.rt.log().countLevel(LogLevel::Error), 0u);
}

TEST(UiButton, AnInstantiatedCopyKeepsItsBindingsButNotTheOriginalsCodeListeners) {
    Stage s;
    Object& row = s.rt.world().createTemplate("Row");
    Button& original = row.addComponent<Button>();
    UiProbe& rowProbe = row.addComponent<UiProbe>();
    rowProbe.journal = &s.journal;
    // Bound to the probe on the row itself, so that copying has a reference inside the copied
    // object to deal with.
    original.onClick.calls = {BoundCall{Ref{rowProbe.trackId()}, "Note", {Value(std::string("row"))}}};
    original.addListener(s.write("original's listener"));

    Object& copy = s.rt.world().instantiate(row);
    Button& copied = *copy.getComponent<Button>();
    ASSERT_EQ(copied.onClick.calls.size(), 1u);
    // The target must have been redirected to the copy's own probe; a plain copy of the id would
    // still point at the original row.
    EXPECT_EQ(copied.onClick.calls[0].target.id, copy.getComponent<UiProbe>()->trackId());
    EXPECT_TRUE(copied.click());
    // The line arrives through the copy's probe, so the copy carries the journal pointer too,
    // although describe() does not list it. The original's code listener stays silent.
    EXPECT_EQ(s.journal.take(), "row");
}

// ---- sliders -------------------------------------------------------------------------------

struct SliderCase {
    // One action on a slider that stands at 4 in a range from 0 to 10, with the value and the
    // notices it must lead to.
    const char* name;
    std::function<void(Slider&)> act;
    float value;
    const char* told;  ///< what the scene binding and the code listener wrote
};

const SliderCase kSliderCases[] = {
    {"InRange", [](Slider& s) { s.setValue(7.5f); }, 7.5f, "scene code:7.5"},
    {"AboveTheRangeClampsToTheMaximum", [](Slider& s) { s.setValue(12); }, 10, "scene code:10"},
    {"BelowTheRangeClampsToTheMinimum", [](Slider& s) { s.setValue(-3); }, 0, "scene code:0"},
    {"TheSameValueTellsNoOne", [](Slider& s) { s.setValue(4); }, 4, ""},
    {"ClampedBackToWhereItIsTellsNoOne",
     [](Slider& s) {
         // Moved to the maximum silently first. The 99 is then clamped to 10, which is no change,
         // so nobody is told.
         s.setValueWithoutNotify(10);
         s.setValue(99);
     },
     10, ""},
    {"WithoutNotify", [](Slider& s) { s.setValueWithoutNotify(6); }, 6, ""},
    {"ANaNIsIgnored", [](Slider& s) { s.setValue(std::nanf("")); }, 4, ""},
    {"WholeNumbersRound",
     [](Slider& s) {
         // Turning this on tells no one here, as 4 is already whole; the single notice comes from
         // 6.6 being rounded to 7.
         s.setWholeNumbers(true);
         s.setValue(6.6f);
     },
     7, "scene code:7"},
    {"WholeNumbersRoundingToTheSameValueTellsNoOne",
     [](Slider& s) {
         // 4.2 rounds back to 4. The comparison with the old value is therefore made after
         // rounding, not before.
         s.setWholeNumbers(true);
         s.setValue(4.2f);
     },
     4, ""},
    {"ShrinkingTheRangePullsTheValueIn", [](Slider& s) { s.setMaxValue(2); }, 2, "scene code:2"},
    {"AValueASceneWroteOutOfRangeIsBroughtInSilentlyOnActivation",
     [](Slider& s) {
         // Written through the class description while inactive, 25 gets past the range check of
         // setValue. Activation then has to pull it back to 10 without a notice.
         s.object().setActive(false);
         EXPECT_EQ(Slider::staticClassInfo().field("value")->set(&s, Value(25.0f)), "");
         s.object().setActive(true);
     },
     10, ""},
};

class UiSlider : public ::testing::TestWithParam<SliderCase> {};

TEST_P(UiSlider, KeepsItsValueInRangeAndNotifiesOnlyOnChange) {
    Stage s;
    Slider& slider = s.widget<Slider>("Volume");
    // Only the upper end is set; the row that sends -3 and expects 0 relies on the minimum being 0
    // by default.
    slider.setMaxValue(10);
    // Set before any handler is attached, so the journal holds nothing but what the case itself
    // causes.
    slider.setValueWithoutNotify(4);
    slider.onValueChanged.calls = {s.note("scene")};
    slider.addListener([&](float v) { s.journal.lines.push_back(fmt::format("code:{}", v)); });
    GetParam().act(slider);
    EXPECT_EQ(slider.value(), GetParam().value);
    EXPECT_EQ(s.journal.joined(), GetParam().told);
}

INSTANTIATE_TEST_SUITE_P(Widget, UiSlider, ::testing::ValuesIn(kSliderCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- drop-downs ----------------------------------------------------------------------------

TEST(UiDropdown, TheCaptionFollowsTheValueWhichStaysWithinTheOptions) {
    Stage s;
    Object& box = s.rt.world().create("Difficulty", &s.root.transform());
    // Inactive while it is filled, so that the options, the value and the caption reference are
    // all there when activation brings them into line.
    box.setActive(false);
    Text& label = s.rt.world().create("Label", &box.transform()).addComponent<Text>();
    Dropdown& d = box.addComponent<Dropdown>();

    // Filled as a scene file fills it, with an index past the options.
    const ClassInfo& info = Dropdown::staticClassInfo();
    EXPECT_EQ(info.field("options")->set(&d, Value(ValueList{Value(std::string("Easy")), Value(std::string("Normal")),
                                                             Value(std::string("Hard"))})),
              "");
    // Index 5 with three options is brought to the last one, 2, when the box is activated in the
    // first step below.
    EXPECT_EQ(info.field("value")->set(&d, Value(std::int32_t{5})), "");
    EXPECT_EQ(info.field("captionText")->set(&d, Value(Ref{label.trackId()})), "");
    d.onValueChanged.calls = {s.note("scene")};
    d.addListener([&](std::int32_t i) { s.journal.lines.push_back(fmt::format("code:{}", i)); });

    // One action and the state it must leave. The steps run on the same drop-down, so each starts
    // from the result of the one before.
    struct Step {
        const char* what;
        std::function<void()> act;
        std::int32_t value;
        const char* caption;
        const char* told;
    };
    // Handlers hear of a change made by setValue alone. When the options shrink, the value drops
    // from 1 to 0 and the caption changes, but no one is told; -4 clamps to the current 0 and is
    // no change either.
    const Step steps[] = {
        {"activation", [&] { box.setActive(true); }, 2, "Hard", ""},
        {"set 0", [&] { d.setValue(0); }, 0, "Easy", "scene code:0"},
        {"set below the options", [&] { d.setValue(-4); }, 0, "Easy", ""},
        {"set past the options", [&] { d.setValue(9); }, 2, "Hard", "scene code:2"},
        {"set without notify", [&] { d.setValueWithoutNotify(1); }, 1, "Normal", ""},
        {"fewer options", [&] { d.setOptions({"Only"}); }, 0, "Only", ""},
        {"no options", [&] { d.clearOptions(); }, 0, "", ""},
        {"options again", [&] { d.addOptions({"Day", "Night"}); }, 0, "Day", ""},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(d.value(), step.value);
        EXPECT_EQ(label.text, step.caption);
        // Taking the lines also empties the journal, so a step is not charged with the notices of
        // an earlier one.
        EXPECT_EQ(s.journal.take(), step.told);
    }
}

// ---- input fields --------------------------------------------------------------------------

TEST(UiInputField, TextIsCutToTheLimitAndEachEventTellsTheSceneThenCode) {
    Stage s;
    InputField& f = s.widget<InputField>("PlayerName");
    // Counted in characters and not in bytes, as the first text below shows.
    f.characterLimit = 4;
    f.onValueChanged.calls = {s.note("changed")};
    f.onEndEdit.calls = {s.note("ended")};
    f.addValueChangedListener([&](const std::string& t) { s.journal.lines.push_back("code:" + t); });
    const ListenerId onEnd = f.addEndEditListener([&](const std::string& t) { s.journal.lines.push_back("end:" + t); });

    // Four characters, five bytes: the cut never splits one.
    f.setText("\u00D6l-Laster");
    // The first letter takes two bytes in UTF-8, so a cut after four bytes would have lost the
    // last character.
    EXPECT_EQ(f.text(), "\u00D6l-L");
    EXPECT_EQ(s.journal.take(), "changed code:\u00D6l-L");
    f.setText("\u00D6l-Lkw");  // the same once cut
    EXPECT_EQ(s.journal.take(), "");

    // Entering text counts as typing and finishing: the change is reported first, to the scene and
    // then to code, and the end of the edit follows in the same order.
    EXPECT_TRUE(f.enterText("Ola"));
    EXPECT_EQ(s.journal.take(), "changed code:Ola ended end:Ola");
    // Blocks the player's input but not the program's: enterText is refused without touching the
    // text, while setText goes through and reports the change.
    f.interactable = false;
    EXPECT_FALSE(f.enterText("Bo"));
    EXPECT_EQ(f.text(), "Ola");
    f.setText("Bo");  // code still sets it
    EXPECT_EQ(s.journal.take(), "changed code:Bo");

    // An id from the end-edit listeners is accepted by the same removal call. The scene's binding
    // is not affected, and ending the edit without a new text reports no change.
    EXPECT_TRUE(f.removeListener(onEnd));
    f.endEdit();
    EXPECT_EQ(s.journal.take(), "ended");
}

// ---- canvases, layout, selection -----------------------------------------------------------

TEST(UiCanvas, AboveFindsTheNearestCanvasOnTheObjectOrItsAncestors) {
    Runtime rt(quietRuntime());
    Object& hud = rt.world().create("Hud");
    Canvas& outer = hud.addComponent<Canvas>();
    Object& panel = rt.world().create("Panel", &hud.transform());
    Object& popup = rt.world().create("Popup", &panel.transform());
    // A canvas inside another one: from here downwards it hides the outer canvas from the search.
    Canvas& inner = popup.addComponent<Canvas>();
    Object& ok = rt.world().create("Ok", &popup.transform());
    Object& loose = rt.world().create("Loose");
    hud.setActive(false);  // activity plays no part

    // The search begins with the object itself, so an object carrying a canvas finds its own;
    // without one on the whole way up, as for the loose object, the result is null.
    EXPECT_EQ(Canvas::above(hud), &outer);
    EXPECT_EQ(Canvas::above(panel), &outer);
    EXPECT_EQ(Canvas::above(popup), &inner);
    EXPECT_EQ(Canvas::above(ok), &inner);
    EXPECT_EQ(Canvas::above(loose), nullptr);
}

// Compares the corner with the smallest x and y, and the size. In this space y grows upwards, so
// that corner is the bottom-left one.
void expectRect(const RectTransform::Rect& r, Vec2 min, Vec2 size) {
    EXPECT_FLOAT_EQ(r.min.x, min.x);
    EXPECT_FLOAT_EQ(r.min.y, min.y);
    EXPECT_FLOAT_EQ(r.size.x, size.x);
    EXPECT_FLOAT_EQ(r.size.y, size.y);
}

TEST(UiRectTransform, RectanglesNestInTheirCanvasSpace) {
    Runtime rt(quietRuntime());
    Object& hud = rt.world().create("Hud");
    hud.addComponent<Canvas>();
    RectTransform& screen = hud.addComponent<RectTransform>();
    screen.width = 800;
    screen.height = 600;

    // Stretched over the whole canvas, 10 pixels in on the sides and 20 at top and bottom.
    Object& panel = rt.world().create("Panel", &hud.transform());
    RectTransform& p = panel.addComponent<RectTransform>();
    p.anchorMin = {0, 0};
    p.anchorMax = {1, 1};
    p.width = -20;
    p.height = -40;
    // With the anchors spread over the parent, width and height are added to its size: 800 - 20 =
    // 780 and 600 - 40 = 560. The pivot in the middle divides what is missing evenly, giving 10 at
    // the left and 20 at the bottom.
    expectRect(p.rectInCanvas(), {10, 20}, {780, 560});

    // Pinned by its bottom-right corner near the panel's, through an object with no rectangle.
    Object& group = rt.world().create("Group", &panel.transform());
    RectTransform& ok = rt.world().create("Ok", &group.transform()).addComponent<RectTransform>();
    ok.anchorMin = ok.anchorMax = ok.pivot = {1, 0};
    ok.anchoredPosition = {-5, 5};
    ok.width = 100;
    ok.height = 30;
    // The panel's bottom-right corner is at (10 + 780, 20) = (790, 20), and the offset moves it to
    // (785, 25). As the pivot is the button's own bottom-right corner, its left edge is at 785 -
    // 100 = 685. The group in between has no effect on the result.
    expectRect(ok.rectInCanvas(), {685, 25}, {100, 30});

    // Centred defaults, raised.
    RectTransform& title = rt.world().create("Title", &hud.transform()).addComponent<RectTransform>();
    title.anchoredPosition = {0, 100};
    title.width = 200;
    title.height = 50;
    // Anchors and pivot default to the middle: (400, 300) raised by 100 is (400, 400), and taking
    // off half the size, 100 and 25, gives (300, 375).
    expectRect(title.rectInCanvas(), {300, 375}, {200, 50});
}

TEST(UiEventSystem, TheCurrentOneIsTheFirstLiveOneAndASelectionReadsEmptyOnceDestroyed) {
    Runtime rt(quietRuntime());
    Object& first = rt.world().create("First");
    EventSystem& a = first.addComponent<EventSystem>();
    // The earlier event system is switched off before the second one is made, so the first lookup
    // has to pass over it.
    first.setActive(false);
    EventSystem& b = rt.world().create("Second").addComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(rt.world()), &b);
    first.setActive(true);
    // Back in use, the first one takes over again although it was activated last: the order of
    // creation decides, not that of activation.
    EXPECT_EQ(EventSystem::current(rt.world()), &a);

    Object& field = rt.world().create("NameField");
    a.setSelected(&field);
    EXPECT_EQ(a.selected(), &field);
    field.destroy();
    // A frame runs between the destroy call and the reading, so the object is gone by then.
    rt.frame();
    // The selection has to read as null and must not return the address of the destroyed object.
    EXPECT_EQ(a.selected(), nullptr);
}

}  // namespace
}  // namespace haulage::testing
