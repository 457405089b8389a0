/*
 * Helpers over the stored settings that build a truck's unlock key, repair the selected truck
 * index and map a game mode to its world scene.
 */
#include "state/stored_keys.h"

#include "platform/core/log.h"
#include "platform/runtime/runtime.h"

namespace haulage::game {

// The store pointer is dereferenced unchecked, so the runtime must already have its store.
Stored stored(Runtime& runtime) { return Stored(*runtime.store()); }

std::string truckUnlockKey(int truckNumber) { return "truck" + std::to_string(truckNumber) + "unlock"; }

std::int32_t storedTruck(Stored stored, Log& log) {
    const std::int32_t truck = stored.get(key::truck);
    if (truck >= 0 && truck <= kLastTruckIndex) return truck;
    log.warningf("The stored truck {} is not one of the trucks 0 to 9: truck 0 is selected", truck);
    // Writing 0 back lets the next call find a valid index and return without warning again.
    stored.set(key::truck, 0);
    return 0;
}

int worldSceneForMode(int gameMode) {
    switch (gameMode) {
        case mode::kHeavyVehicle: return scene::kHeavyVehicleWorld;
        case mode::kCargo: return scene::kCargoWorld;
        case mode::kOilTanker: return scene::kOilTankerWorld;
        default: return -1;
    }
}

}  // namespace haulage::game
