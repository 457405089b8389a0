#pragma once
// The unloading bay of an on-foot Cargo level: the character shows the drop button by walking
// in, and the drop closes the doors and puts the player back at the wheel 3 seconds later.
// Stays armed: every entry shows the button again.

#include "platform/core/class_info.h"
#include "platform/media/animator.h"

namespace haulage::game {

class L1NewMission : public Behaviour {
    HAULAGE_CLASS(L1NewMission)
public:
    Handle<Animator> doorsAnimator;      ///< the truck's doors: trigger "closeDoors"
    Handle<Object> DropButton;           ///< shown while the character is in the bay
    Handle<Object> dubba;                ///< the box in the character's hands
    Handle<Object> dubba2;               ///< the box shown loaded
    Handle<Animator> PlayerAnimator;     ///< the character: boolean "IsLifting"
    Handle<Object> PlayerControlCanvas;  ///< the on-foot controls
    Handle<Object> Destination;          ///< the delivery marker, shown once back at the wheel

    static void describe(Describe<L1NewMission>& d) {
        d.HL_FIELD(doorsAnimator).HL_FIELD(DropButton).HL_FIELD(dubba).HL_FIELD(dubba2).HL_FIELD(PlayerAnimator)
            .HL_FIELD(PlayerControlCanvas).HL_FIELD(Destination)
            .HL_OP(onDropPress);
    }

    void onTriggerEnter(Object& other) override;
    void onTriggerLeave(Object& other) override;
    /// The drop button's click.
    void onDropPress();

private:
    Sequence handleAnimGap();
};

}  // namespace haulage::game
