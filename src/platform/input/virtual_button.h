#pragma once
// An on-screen virtual button: pressing it presses the input key of its name for one frame, so
// game code reads it exactly like a desktop key ("went down this frame"). A scene binds its
// widget's click to `Press`.

#include <string>

#include "platform/core/class_info.h"

namespace haulage {

class VirtualButton : public Behaviour {
    HAULAGE_CLASS(VirtualButton)
public:
    /// The key it presses ("Jump", "Aim", ...).
    std::string buttonName;

    static void describe(Describe<VirtualButton>& d) { d.HL_FIELD(buttonName).HL_OP(Press); }

    /// Presses the key: down next frame, up the frame after.
    void Press();
};

}  // namespace haulage
