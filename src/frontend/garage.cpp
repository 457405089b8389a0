/*
 * Steps through the truck models, sells locked ones and keeps the play and unlock buttons in line
 * with the stored state. The arrow handlers and onEnabled() change the stored truck index and the
 * models, while unlockTruck() writes an unlock flag and spends coins; none of them touches the
 * play or unlock buttons. SelectedTruck(), run every frame, reads the index and the flag back from
 * the store and sets those buttons, so the store is what links the methods. Indexes count from 0,
 * while prices and unlock flags go by truck number, which is one higher.
 */
#include "frontend/garage.h"

#include <array>

#include "frontend/main_menu.h"
#include "platform/runtime/runtime.h"
#include "state/coins.h"
#include "state/stored_keys.h"

namespace haulage::game {

namespace {
constexpr int kLastTruck = kLastTruckIndex;
/// Prices of truck numbers 2 to 10.
constexpr std::array<std::int32_t, 9> kPrices{10000, 50000, 75000, 100000, 125000, 150000, 200000, 300000, 500000};

}  // namespace

std::int32_t Garage::priceOf(int truckNumber) {
    // Number 2 sits at entry 0, so number 5 reads entry 3 and costs 100000.
    return truckNumber >= 2 && truckNumber <= 10 ? kPrices[static_cast<std::size_t>(truckNumber - 2)] : 0;
}

void Garage::setTruckShown(std::int32_t truckIndex, bool shown) {
    // A stored index outside the ten trucks shows nothing rather than reaching past the list.
    if (truckIndex >= 0 && static_cast<std::size_t>(truckIndex) < Trucks.size())
        setActive(Trucks[static_cast<std::size_t>(truckIndex)], shown);
}

void Garage::onEnabled() {
    Stored s = stored(runtime());
    if (!s.has(key::truck.name)) {
        s.set(key::truck, 0);
        setTruckShown(0, true);
        setActive(leftArrow, false);
        return;
    }
    setActive(leftArrow, true);
    const std::int32_t truck = storedTruck(s, log());
    s.set(key::truck, truck);
    setTruckShown(truck, true);
    if (truck == kLastTruck) setActive(rightArrow, false);
}

void Garage::SelectedTruck() {
    selectedTruck = stored(runtime()).get(key::truck);
    const std::int32_t k = selectedTruck;
    if (k == 0) {
        setActive(playBtn, true);
        for (const Handle<Object>& b : TruckUnlockBtns) setActive(b, false);
        return;
    }
    if (k < 1 || k > kLastTruck) return;
    const std::int32_t unlocked = runtime().store()->getInt(truckUnlockKey(k + 1));
    if (unlocked == 1) {
        setActive(playBtn, true);
        for (const Handle<Object>& b : TruckUnlockBtns) setActive(b, false);
    } else if (unlocked == 0) {
        setActive(playBtn, false);
        showOnlyUnlockButton(k);
    }
    // Any other stored value is neither locked nor unlocked: the buttons stay as they are.
}

void Garage::showOnlyUnlockButton(std::int32_t truckIndex) {
    // Entry i belongs to truck index i + 1: for index 3 only entry 2 is shown and the others are
    // hidden.
    for (std::size_t i = 0; i < TruckUnlockBtns.size(); ++i)
        setActive(TruckUnlockBtns[i], static_cast<std::int32_t>(i) == truckIndex - 1);
}

void Garage::RightButton() {
    Stored s = stored(runtime());
    selectTruckRight = s.get(key::truck);
    const std::int32_t k = selectTruckRight;
    if (k < 0 || k >= kLastTruck) return;
    // k + 2 is the number of the truck moved to: going from index 3 to index 4 logs "Truck 5".
    log().infof("Truck {}", k + 2);
    setTruckShown(k, false);
    setTruckShown(k + 1, true);
    setActive(leftArrow, true);
    setActive(rightArrow, k + 1 != kLastTruck);
    s.set(key::truck, k + 1);
}

void Garage::LeftButton() {
    Stored s = stored(runtime());
    selectTruckLeft = s.get(key::truck);
    const std::int32_t k = selectTruckLeft;
    if (k < 1 || k > kLastTruck) return;
    setTruckShown(k, false);
    setTruckShown(k - 1, true);
    setActive(rightArrow, true);
    setActive(leftArrow, k - 1 != 0);
    s.set(key::truck, k - 1);
}

void Garage::unlockTruck(int truckNumber) {
    Stored s = stored(runtime());
    const std::int32_t price = priceOf(truckNumber);
    // Coins equal to the price are enough; the failure path returns before anything is stored or
    // spent.
    if (s.get(key::coins) < price) {
        setActive(unlockFailPanel, true);
        return;
    }
    log().infof("Truck {} Unlocked", truckNumber);
    s.store().setInt(truckUnlockKey(truckNumber), 1);
    spendCoins(s, price);
    if (MainMenu::Instance) setActive(MainMenu::Instance->truckCelebration, true);
    log().info(std::to_string(s.get(key::coins)));
}

HAULAGE_REGISTER(Garage);

}  // namespace haulage::game
