/*
 * Watches one box each frame until it is carried, then enables the next box's PickUp and disables
 * itself.
 */
#include "gameplay/pickup_fix.h"

namespace haulage::game {

HAULAGE_REGISTER(PickupFix);

void PickupFix::everyFrame() {
    const PickUp* previous = dropBtnPress.get();
    if (!previous || !previous->isCarrying) return;
    if (Object* next = pickUp.get())
        if (PickUp* box = next->getComponent<PickUp>()) box->setEnabled(true);
    setEnabled(false);
}

}  // namespace haulage::game
