#pragma once
// The worlds' truck substitution: on the few levels where the selected truck may not be used,
// the stored selection is swapped for truck 0 while the level runs and restored afterwards.
// Truck4Configs is a diagnostic that notes whether truck 4's object is active.

#include "platform/core/class_info.h"

namespace haulage::game {

/// In the Heavy Vehicle world: truck 6 is not used on level 7.
class truckIndexHeavy : public Behaviour {
    HAULAGE_CLASS(truckIndexHeavy)
public:
    static void describe(Describe<truckIndexHeavy>& d) { d.HL_FIELD(problemFound).HL_FIELD(TruckIndex); }
    void onFirstFrame() override;
    void onDisabled() override;

    bool problemFound = false;  ///< the substitution was applied
    std::int32_t TruckIndex = 0;  ///< the player's selection, to restore
};

/// In the Oil Tanker world: truck 6 is not used on level 1, nor truck 3 on level 6.
class truckIndexOil : public Behaviour {
    HAULAGE_CLASS(truckIndexOil)
public:
    static void describe(Describe<truckIndexOil>& d) { d.HL_FIELD(problemFound).HL_FIELD(TruckIndex); }
    void onCreated() override;
    void onDisabled() override;

    bool problemFound = false;
    std::int32_t TruckIndex = 0;
};

class Truck4Configs : public Behaviour {
    HAULAGE_CLASS(Truck4Configs)
public:
    static void describe(Describe<Truck4Configs>& d) { d.HL_FIELD(truck4); }
    void onCreated() override;
    void onFirstFrame() override;

    Handle<Object> truck4;  ///< the object tagged "truck4tag"
};

}  // namespace haulage::game
