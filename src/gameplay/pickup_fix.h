#pragma once
// Arms the next box of a level once the previous one has been lifted.

#include "gameplay/pick_up.h"
#include "platform/core/class_info.h"

namespace haulage::game {

class PickupFix : public Behaviour {
    HAULAGE_CLASS(PickupFix)
public:
    /// The previous box.
    Handle<PickUp> dropBtnPress;
    /// The object whose box carrying is switched on.
    Handle<Object> pickUp;

    static void describe(Describe<PickupFix>& d) { d.HL_FIELD(dropBtnPress).HL_FIELD(pickUp); }

    void everyFrame() override;
};

}  // namespace haulage::game
