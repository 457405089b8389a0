#pragma once
// A key that presses the button beside it: when the input key of this name goes down, the
// Button on the same object is pressed as a click would press it (only while it is active and
// interactable). A scene gives its on-screen buttons their keys this way, so the keyboard and a
// gamepad reach them by the player's bindings. (It belongs to neither the widgets nor the input,
// knowing both.)

#include <string>

#include "platform/core/class_info.h"

namespace haulage::game {

class KeyShortcut : public Behaviour {
    HAULAGE_CLASS(KeyShortcut)
public:
    /// The input key that presses it ("L", "V", ...).
    std::string key;

    static void describe(Describe<KeyShortcut>& d) { d.HL_FIELD(key); }

    void everyFrame() override;
};

}  // namespace haulage::game
