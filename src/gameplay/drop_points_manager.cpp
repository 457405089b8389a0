/*
 * Checks the markers every frame and stops at the first active one; when none is left it reports
 * the win to the Cargo level manager.
 */
#include "gameplay/drop_points_manager.h"

#include "levels/level_manager_cargo_mode.h"
#include "platform/core/log.h"

namespace haulage::game {

HAULAGE_REGISTER(DropPointsManager);

void DropPointsManager::everyFrame() {
    for (const Handle<Object>& marker : dropPositions) {
        if (marker && marker->activeSelf()) {
            allIactive = false;
            log().info("Are All drop Pos Active: False");
            return;
        }
        allIactive = true;  // a marker that is gone counts as used
    }
    if (!allIactive) return;
    // Without a manager the component stays enabled and tries again next frame.
    if (LevelManagerCargoMode* manager = LevelManagerCargoMode::Instance.get()) {
        manager->LevelWon();
        setEnabled(false);  // won exactly once
    }
}

}  // namespace haulage::game
