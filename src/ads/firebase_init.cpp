/*
 * Checks the backend's dependencies on the first frame and stores its default application once
 * they are available; any other status is logged and leaves app unchanged.
 */
#include "ads/firebase_init.h"

#include "platform/runtime/runtime.h"
#include "platform/services/services.h"

namespace haulage::game {

void FirebaseInit::onFirstFrame() {
    const Handle<FirebaseInit> self(this);
    Log* gameLog = &log();  // the runtime's log outlives its services' completions
    runtime().services().backend().checkAndFixDependencies([self, gameLog](DependencyStatus status) {
        if (status != DependencyStatus::Available) {
            gameLog->errorf("Could not resolve all Firebase dependencies: {}", toString(status));
            return;
        }
        // The component may be gone by now, hence the test.
        if (self) self->app = self->runtime().services().backend().defaultApp();
    });
}

HAULAGE_REGISTER(FirebaseInit);

}  // namespace haulage::game
