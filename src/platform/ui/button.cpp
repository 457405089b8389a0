#include "platform/ui/button.h"

#include "platform/core/object.h"
#include "platform/core/runtime_core.h"

namespace haulage {

HAULAGE_REGISTER(Button);

bool Button::click() {
    if (!attached() || !object().activeInHierarchy() || !interactable) return false;
    ++presses_;
    // Destruction is deferred to the end of the frame, so this button outlives the press even
    // when a listener destroys it; both lists are walked on snapshots.
    onClick.invoke(core().log());
    clicked_.notify();
    return true;
}

}  // namespace haulage
