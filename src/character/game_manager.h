#pragma once
// The scene's control style for the on-foot character (touch or desktop) and the switch of
// its lifting animation. The first one created is the one every controller reads. A player
// who plays by touch (a finger on a touch screen, or a run told it is on a phone) gets the touch
// controls whatever the scene says.

#include "platform/core/class_info.h"
#include "platform/media/animator.h"

namespace haulage::game {

class GameManager : public Behaviour {
    HAULAGE_CLASS(GameManager)
public:
    static inline Handle<GameManager> instace;

    Handle<Animator> animator;
    /// Touch controls (the on-screen joystick and buttons) rather than keyboard and mouse.
    bool mobileControl = false;

    static void describe(Describe<GameManager>& d) {
        d.HL_FIELD(instace).HL_FIELD(animator).HL_FIELD(mobileControl).HL_FIELD(mobileCanvas)
            .HL_OP(switchAnim).HL_OP(mainAnim);
    }

    void switchAnim();
    void mainAnim();

    void onCreated() override;
    void everyFrame() override;

private:
    Handle<Object> mobileCanvas;  ///< the object named "MobileInput"
};

}  // namespace haulage::game
