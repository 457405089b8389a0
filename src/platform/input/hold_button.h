#pragma once
// An on-screen button that is held, not clicked: a pedal or an arrow. A touch (the mouse is
// touch 0) that begins inside its rectangle takes it; it is held while that touch stays inside
// and lets go when the touch lifts or slides out (the same touch does not take it again). While
// held, the input key of its name is held down, so game code reads it as a key ("Gas" held,
// "Brake" went up this frame). Another touch beginning inside it while it is held does nothing.
//
// It reads the touches once per frame, in its every-frame call or at the first held() of the
// frame, whichever comes first.

#include <cstdint>
#include <string>

#include "platform/core/class_info.h"
#include "platform/input/touch_pointer.h"

namespace haulage {

class HoldButton : public Behaviour {
    HAULAGE_CLASS(HoldButton)
public:
    /// The key it holds ("Gas", "SteerLeft", ...).
    std::string buttonName;
    /// The reading: a touch holds it now.
    bool pressed = false;

    static void describe(Describe<HoldButton>& d) { d.HL_FIELD(buttonName).HL_FIELD(pressed).HL_OP(release); }

    /// Whether a touch holds it this frame.
    bool held();
    /// Lets go of the touch holding it (and of its key).
    void release();

    void everyFrame() override { refresh(); }
    void onDisabled() override;

private:
    void refresh();
    void holdKey(bool down);

    TouchPointer pointer_;
    std::uint64_t readFrame_ = 0;
};

}  // namespace haulage
