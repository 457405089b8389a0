/*
 * Compares the garage panel's state with the last one applied each frame, and on a change switches
 * the backdrop's camera rig and the sky material together.
 */
#include "frontend/menu_backdrop.h"

#include "platform/runtime/runtime.h"
#include "platform/media/media_system.h"

namespace haulage::game {

HAULAGE_REGISTER(MenuBackdrop);

void MenuBackdrop::everyFrame() {
    const bool shown = !garageOpen();
    if (static_cast<int>(shown) != shown_) show(shown);
}

void MenuBackdrop::show(bool shown) {
    shown_ = shown ? 1 : 0;
    if (view && view->activeSelf() != shown) view->setActive(shown);
    runtime().media().setSkyMaterial(shown ? sky : std::string());
}

}  // namespace haulage::game
