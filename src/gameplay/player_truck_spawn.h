#pragma once
// The start of a level at the wheel: on its first frame the selected truck ("Truck") is put at
// this object's world pose as the player vehicle, controllable, with its engine running. It
// reads the selection then, so a truck substitution made when the world starts is honoured.

#include "platform/core/class_info.h"

namespace haulage::game {

class PlayerTruckSpawn : public Behaviour {
    HAULAGE_CLASS(PlayerTruckSpawn)
public:
    static void describe(Describe<PlayerTruckSpawn>&) {}

    void onFirstFrame() override;
};

}  // namespace haulage::game
