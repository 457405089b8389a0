#pragma once
// The start of a driving level: on its first frame the selected truck (the stored "Truck") is
// spawned at this object's pose as the player vehicle, engine running, and the level's trailer
// is set in line behind it and coupled. It runs on the level's first frame, after the level's
// truck substitution (at its creation) has had its say.

#include "platform/core/class_info.h"

namespace haulage {
class TrailerLink;
}

namespace haulage::game {

class LevelStartTruck : public Behaviour {
    HAULAGE_CLASS(LevelStartTruck)
public:
    Handle<TrailerLink> trailer;  ///< coupled to the truck at the start; may be absent

    static void describe(Describe<LevelStartTruck>& d) { d.HL_FIELD(trailer).HL_OP(spawnTruck).HL_OP(hitchTrailer); }

    void onFirstFrame() override;

    /// Spawns the stored truck here and couples the trailer to it.
    void spawnTruck();
    /// Sets the trailer in line behind the player vehicle and couples it (after a truck swap
    /// has left the trailer standing uncoupled).
    void hitchTrailer();
};

}  // namespace haulage::game
