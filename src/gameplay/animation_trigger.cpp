/*
 * Reveals its objects and fires the scene's calls on an accepted entry, then switches off its box
 * collider.
 */
#include "gameplay/animation_trigger.h"

#include "gameplay/vehicle_contact.h"
#include "platform/physics/colliders.h"

namespace haulage::game {

HAULAGE_REGISTER(AnimationTrigger);

void AnimationTrigger::onTriggerEnter(Object& other) {
    // A rejected entry returns before the collider is switched off, so the trigger stays ready.
    if (trucksOnly && !isPlayerTruckOrTrailer(other)) return;
    for (const Handle<Object>& o : tiresAndStuff)
        if (o) o->transform().setLocalScale(Vec3(1, 1, 1));
    enterEvent.invoke(log());
    if (auto* volume = object().getComponent<BoxCollider>()) volume->enabled = false;  // one shot
}

}  // namespace haulage::game
