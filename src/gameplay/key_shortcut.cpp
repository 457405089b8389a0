/*
 * Polls one named key each frame and passes its press to the Button on the same object; an empty
 * name is ignored.
 */
#include "gameplay/key_shortcut.h"

#include "platform/runtime/runtime.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"

namespace haulage::game {

HAULAGE_REGISTER(KeyShortcut);

void KeyShortcut::everyFrame() {
    if (key.empty() || !runtime().input().keyDown(key)) return;
    if (Button* button = object().getComponent<Button>()) button->click();
}

}  // namespace haulage::game
