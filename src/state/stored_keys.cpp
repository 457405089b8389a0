#include "state/stored_keys.h"

#include "platform/core/runtime.h"

namespace haulage::game {

Stored stored(Runtime& runtime) { return Stored(*runtime.store()); }

std::string truckUnlockKey(int truckNumber) { return "truck" + std::to_string(truckNumber) + "unlock"; }

int worldSceneForMode(int gameMode) {
    switch (gameMode) {
        case mode::kHeavyVehicle: return scene::kHeavyVehicleWorld;
        case mode::kCargo: return scene::kCargoWorld;
        case mode::kOilTanker: return scene::kOilTankerWorld;
        default: return -1;
    }
}

}  // namespace haulage::game
