/*
 * Replaces the stored truck selection on certain levels and puts it back when the component is
 * disabled. Both substitution classes read the selection into TruckIndex before the store is
 * changed, and problemFound tells onDisabled whether there is anything to undo.
 */
#include "frontend/truck_substitution.h"

#include "platform/runtime/runtime.h"
#include "state/stored_keys.h"

namespace haulage::game {

namespace {
/// Swaps the selection for truck 0 when `substitute` holds; returns whether it did. The caller
/// keeps the selection it read, for the restore.
bool substituteTruck(Behaviour& self, bool substitute) {
    if (!substitute) return false;
    stored(self.runtime()).set(key::truck, 0);
    self.log().info("proc reached");
    return true;
}

// Writes nothing unless a swap took place, so an ordinary level leaves the stored selection alone.
void restoreTruck(Behaviour& self, bool problemFound, std::int32_t truckIndex) {
    if (problemFound) stored(self.runtime()).set(key::truck, truckIndex);
}
}  // namespace

void truckIndexHeavy::onFirstFrame() {
    Stored s = stored(runtime());
    TruckIndex = s.get(key::truck);
    // With truck 6 on level 7 the store goes to 0 while TruckIndex stays 6, and onDisabled writes
    // that 6 back.
    if (substituteTruck(*this, TruckIndex == 6 && s.get(key::heavyMode) == 7)) problemFound = true;
}

void truckIndexHeavy::onDisabled() { restoreTruck(*this, problemFound, TruckIndex); }

void truckIndexOil::onCreated() {
    Stored s = stored(runtime());
    TruckIndex = s.get(key::truck);
    const std::int32_t level = s.get(key::oilTankerMode);
    // The pairs are exact: truck 6 is swapped on level 1 but not on level 6.
    if (substituteTruck(*this, (TruckIndex == 6 && level == 1) || (TruckIndex == 3 && level == 6)))
        problemFound = true;
}

void truckIndexOil::onDisabled() { restoreTruck(*this, problemFound, TruckIndex); }

void Truck4Configs::onCreated() { truck4 = world().findWithTag("truck4tag"); }

void Truck4Configs::onFirstFrame() {
    if (truck4 && truck4->activeInHierarchy()) log().info("Truck 4 is act");
}

HAULAGE_REGISTER(truckIndexHeavy);
HAULAGE_REGISTER(truckIndexOil);
HAULAGE_REGISTER(Truck4Configs);

}  // namespace haulage::game
