#pragma once
// On a Cargo level that begins on foot, the truck waits parked with its engine off.

#include "platform/core/class_info.h"

namespace haulage::game {

class cargoLEvel1Start : public Behaviour {
    HAULAGE_CLASS(cargoLEvel1Start)
public:
    static void describe(Describe<cargoLEvel1Start>&) {}

    void onCreated() override;
};

}  // namespace haulage::game
