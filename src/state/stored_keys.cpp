#include "state/stored_keys.h"

namespace haulage::game {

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
