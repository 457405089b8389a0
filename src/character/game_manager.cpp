#include "character/game_manager.h"

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/runtime/runtime.h"

namespace haulage::game {

HAULAGE_REGISTER(GameManager);

void GameManager::onCreated() {
    // A later copy removes itself at the end of the frame; the steps below still run for it.
    if (!instace) instace = this;
    else object().destroy();
    mobileCanvas = world().findByName("MobileInput");
    // The cursor is the controller's to lock, and only while the player walks: a level's opening
    // panels must stay clickable.
    if (Object* canvas = mobileCanvas.get()) canvas->setActive(mobileControl);
}

void GameManager::everyFrame() {
    if (instace.get() != this || mobileControl || !runtime().input().touchScreenSeen()) return;
    mobileControl = true;
    if (Object* canvas = mobileCanvas.get()) canvas->setActive(true);
}

void GameManager::switchAnim() {
    if (Animator* a = animator.get()) a->setBool("IsLifting", true);
}

void GameManager::mainAnim() {
    if (Animator* a = animator.get()) a->setBool("IsLifting", false);
}

}  // namespace haulage::game
