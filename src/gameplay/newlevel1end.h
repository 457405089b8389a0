#pragma once
// The level end of an on-foot Cargo level: the truck arriving here stops dead, and a second
// later the driving camera goes off and the level completes. Stays armed.

#include "platform/core/class_info.h"

namespace haulage::game {

class newlevel1end : public Behaviour {
    HAULAGE_CLASS(newlevel1end)
public:
    Handle<Object> DrvCamera;  ///< the driving camera object, switched off at the end

    static void describe(Describe<newlevel1end>& d) { d.HL_FIELD(DrvCamera); }

    void onTriggerEnter(Object& other) override;

private:
    Sequence oneSecdelay();
};

}  // namespace haulage::game
