/*
 * Queues a one-frame tap of the named key in Input, or only logs a warning when the name is empty.
 */
#include "platform/input/virtual_button.h"

#include "platform/core/runtime_core.h"
#include "platform/input/input.h"

namespace haulage {

HAULAGE_REGISTER(VirtualButton);

void VirtualButton::Press() {
    if (buttonName.empty()) {
        log().warningf("{}: a virtual button without a name presses nothing", object().path());
        return;
    }
    core().system<Input>().tapKey(buttonName);
}

}  // namespace haulage
