#pragma once
// The in-level toggle between the two on-screen driving layouts. Its face always shows the
// other style, the one a press switches to. While active it writes the choice to "Controller"
// and to the scene's vehicle controls every frame, so the two never drift apart.

#include "platform/core/class_info.h"

namespace haulage::game {

class UIControllerSwitch : public Behaviour {
    HAULAGE_CLASS(UIControllerSwitch)
public:
    Handle<Object> SteeringControlSprite;  ///< shown while touch buttons are in use
    Handle<Object> ButtonControlSprite;    ///< shown while the steering wheel is in use

    static void describe(Describe<UIControllerSwitch>& d) {
        d.HL_FIELD(SteeringControlSprite).HL_FIELD(ButtonControlSprite).HL_FIELD(value).HL_OP(OnControllerClick);
    }

    /// Takes the stored style, and shows the face for the controls' current style.
    void onFirstFrame() override;
    /// Stores the style `value` names and applies it to the vehicle controls.
    void everyFrame() override;
    /// The toggle's button: the other style from the next frame on.
    void OnControllerClick() { value = !value; }

private:
    bool value = false;  ///< true: touch buttons; false: steering wheel
};

}  // namespace haulage::game
