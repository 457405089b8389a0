/*
 * Turns a held touch into a held input key: a refresh follows the pointer, drops a touch that has
 * left the rectangle, and tells Input only when the held state changes.
 */
#include "platform/input/hold_button.h"

#include "platform/core/object.h"
#include "platform/core/runtime_core.h"
#include "platform/input/input.h"
#include "platform/ui/rect_transform.h"

namespace haulage {

HAULAGE_REGISTER(HoldButton);

void HoldButton::refresh() {
    const bool was = pointer_.held();
    // Only a touch that begins inside is taken, so one that slid out is not taken again.
    RectTransform::Rect area;
    if (!pointer_.followFor(*this, readFrame_, area)) return;
    if (pointer_.held() && !area.contains(pointer_.position())) pointer_.release();
    pressed = pointer_.held();
    // Sent on changes only, so a steady hold queues nothing more; the key stays down in Input
    // until an up is queued.
    if (pressed != was) holdKey(pressed);
}

bool HoldButton::held() {
    if (isLive()) refresh();
    return pressed;
}

void HoldButton::holdKey(bool down) {
    if (buttonName.empty()) {
        if (down) log().warningf("{}: a hold button without a name holds nothing", object().path());
        return;
    }
    core().system<Input>().setKey(buttonName, down);
}

void HoldButton::release() {
    pointer_.release();
    // Without this a released button would leave its key down.
    if (pressed) holdKey(false);
    pressed = false;
}

void HoldButton::onDisabled() {
    release();
    readFrame_ = 0;
}

}  // namespace haulage
