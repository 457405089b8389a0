/*
 * Keeps the coin balance in the stored settings: the free functions read it, change it and write
 * it back through Stored, while the Coins component rereads it every frame to fill its counters.
 */
#include "state/coins.h"

#include <algorithm>
#include <limits>

#include "platform/runtime/runtime.h"

namespace haulage::game {

std::int32_t addCoins(Stored stored, std::int32_t amount) {
    // Earning stops at the largest balance a 32-bit integer holds rather than wrapping negative.
    const std::int64_t sum = std::int64_t{stored.get(key::coins)} + amount;
    // The sum is 64-bit, so the clamp sees its true value: 2147483000 + 1000 gives 2147484000,
    // stored as 2147483647.
    const auto total = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    stored.set(key::coins, total);
    return total;
}

bool spendCoins(Stored stored, std::int32_t price) {
    const std::int32_t balance = stored.get(key::coins);
    // A price equal to the balance is paid and leaves 0.
    if (balance < price) return false;
    stored.set(key::coins, balance - price);
    return true;
}

bool grantFirstRun(Stored stored) {
    if (stored.get(key::firstRun) != 0) return false;
    // Replaces any balance already stored rather than adding to it.
    stored.set(key::coins, 2000);
    stored.set(key::firstRun, 1);
    return true;
}

std::int32_t Coins::balance() const {
    SettingsStore* store = runtime().store();
    return store ? Stored(*store).get(key::coins) : 0;
}

void Coins::onCreated() {
    if (!instance) {
        instance = this;
        Instance = this;
    }
    if (coinsMain) coinsMain->text = std::to_string(balance());
}

void Coins::everyFrame() {
    // Counters with no live text are skipped, so a scene needs only some of them.
    for (const Handle<Text>* counter : {&coinsMain, &coinsModeSelection, &coinsCargoMode, &coinsOilTankerMode,
                                        &coinsHeavyVehicleMode, &coinsGarageMenu})
        if (*counter) (*counter)->text = std::to_string(balance());
}

HAULAGE_REGISTER(Coins);

}  // namespace haulage::game
