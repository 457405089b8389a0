#pragma once
// The garage: browsing the ten trucks, buying locked ones with coins, and showing the play
// button only for a truck that is unlocked. "Truck" holds the truck on display at every step.

#include <cstdint>
#include <vector>

#include "platform/core/class_info.h"

namespace haulage::game {

class Garage : public Behaviour {
    HAULAGE_CLASS(Garage)
public:
    std::vector<Handle<Object>> Trucks;           ///< display models, entry = truck index
    std::vector<Handle<Object>> TruckUnlockBtns;  ///< entry k - 1 is the unlock button of truck index k
    Handle<Object> playBtn;
    Handle<Object> leftArrow, rightArrow;
    Handle<Object> unlockFailPanel;  ///< the not-enough-coins message

    static void describe(Describe<Garage>& d) {
        d.HL_FIELD(Trucks).HL_FIELD(TruckUnlockBtns).HL_FIELD(selectTruckRight).HL_FIELD(selectTruckLeft)
            .HL_FIELD(selectedTruck).HL_FIELD(playBtn).HL_FIELD(leftArrow).HL_FIELD(rightArrow)
            .HL_FIELD(unlockFailPanel).HL_OP(RightButton).HL_OP(LeftButton).HL_OP(SelectedTruck)
            .HL_OP(UnlockTruck2).HL_OP(UnlockTruck3).HL_OP(UnlockTruck4).HL_OP(UnlockTruck5).HL_OP(UnlockTruck6)
            .HL_OP(UnlockTruck7).HL_OP(UnlockTruck8).HL_OP(UnlockTruck9).HL_OP(UnlockTruck10);
    }

    /// The coin price of truck number 2 to 10; 0 for any other number.
    static std::int32_t priceOf(int truckNumber);

    void onEnabled() override;
    void everyFrame() override { SelectedTruck(); }

    void RightButton();
    void LeftButton();
    /// Play button for an unlocked truck, its own unlock button for a locked one.
    void SelectedTruck();
    void UnlockTruck2() { unlockTruck(2); }
    void UnlockTruck3() { unlockTruck(3); }
    void UnlockTruck4() { unlockTruck(4); }
    void UnlockTruck5() { unlockTruck(5); }
    void UnlockTruck6() { unlockTruck(6); }
    void UnlockTruck7() { unlockTruck(7); }
    void UnlockTruck8() { unlockTruck(8); }
    void UnlockTruck9() { unlockTruck(9); }
    void UnlockTruck10() { unlockTruck(10); }

private:
    std::int32_t selectTruckRight = 0;
    std::int32_t selectTruckLeft = 0;
    std::int32_t selectedTruck = 0;

    void unlockTruck(int truckNumber);
    void showOnlyUnlockButton(std::int32_t truckIndex);
    void setTruckShown(std::int32_t truckIndex, bool shown);
};

}  // namespace haulage::game
