/*
 * Calls reStoreDefault on the current LevelNo1 when an object tagged "Player" enters, then
 * deactivates its own object.
 */
#include "gameplay/char_entry.h"

#include "gameplay/level_no1.h"

namespace haulage::game {

HAULAGE_REGISTER(charEntry);

void charEntry::onTriggerEnter(Object& other) {
    if (other.tag() != "Player") return;
    if (LevelNo1* level = LevelNo1::Instance.get()) level->reStoreDefault();
    object().setActive(false);
}

}  // namespace haulage::game
