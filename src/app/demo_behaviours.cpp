// The runtime's demo scene behaviours: they exercise the lifecycle, a timed sequence, a button
// binding, a stored setting and a trigger volume. assets/scenes/demo.json puts them together;
// the game's own scenes replace the demo at build index 0.

#include "platform/core/class_info.h"
#include "platform/core/runtime.h"
#include "platform/store/settings_store.h"
#include "platform/ui/text.h"

namespace haulage::demo {

/// Counts runs and button presses in stored settings, and ends the run after a while.
class DemoDirector : public Behaviour {
    HAULAGE_CLASS(DemoDirector)
public:
    float runSeconds = 4.0f;
    Handle<Text> pressesText;

    static void describe(Describe<DemoDirector>& d) { d.HL_FIELD(runSeconds).HL_FIELD(pressesText).HL_OP(Press); }

    void onCreated() override { log().info("Demo: director created"); }

    void onFirstFrame() override {
        if (SettingsStore* store = runtime().store()) {
            const int runs = store->getInt("demo.runs") + 1;
            store->setInt("demo.runs", runs);
            log().infof("Demo: run number {}", runs);
        }
        showPresses();
        startSequence(finish());
    }

    /// Bound to the demo's button.
    void Press() {
        if (SettingsStore* store = runtime().store()) store->setInt("demo.presses", store->getInt("demo.presses") + 1);
        log().info("Demo: button pressed");
        showPresses();
    }

private:
    void showPresses() {
        const int presses = runtime().store() ? runtime().store()->getInt("demo.presses") : 0;
        if (pressesText) pressesText->text = "Presses: " + std::to_string(presses);
    }

    Sequence finish() {
        co_await waitSeconds(runSeconds);
        log().infof("Demo: {} s of game time passed, quitting", runSeconds);
        runtime().quit();
    }
};
HAULAGE_REGISTER(DemoDirector);

/// Blinks its lamp on and off with a timed sequence.
class Beacon : public Behaviour {
    HAULAGE_CLASS(Beacon)
public:
    float interval = 1.0f;
    Handle<Object> lamp;

    static void describe(Describe<Beacon>& d) { d.HL_FIELD(interval).HL_FIELD(lamp); }

    void onEnabled() override { startSequence(blink()); }

private:
    Sequence blink() {
        while (lamp) {
            co_await waitSeconds(interval);
            if (!lamp) break;
            lamp->setActive(!lamp->activeSelf());
            log().infof("Demo: lamp {}", lamp->activeSelf() ? "on" : "off");
        }
    }
};
HAULAGE_REGISTER(Beacon);

/// Reports what passes through its trigger volume.
class Gate : public Behaviour {
    HAULAGE_CLASS(Gate)
public:
    static void describe(Describe<Gate>&) {}
    void onTriggerEnter(Object& other) override { log().infof("Demo: {} entered the gate", other.name()); }
    void onTriggerLeave(Object& other) override { log().infof("Demo: {} left the gate", other.name()); }
};
HAULAGE_REGISTER(Gate);

}  // namespace haulage::demo
