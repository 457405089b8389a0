#pragma once
// Steers the free-look camera rig around the walking character by a touch field's drag.

#include "gameplay/touch_feild.h"
#include "platform/core/class_info.h"
#include "platform/input/free_look_rig.h"

namespace haulage::game {

class CineTouch : public Behaviour {
    HAULAGE_CLASS(CineTouch)
public:
    Handle<FreeLookRig> cineCam;
    Handle<TouchFeild> touchField;
    float SenstivityX = 2;
    float SenstivityY = 2;

    static void describe(Describe<CineTouch>& d) {
        d.HL_FIELD(cineCam).HL_FIELD(touchField).HL_FIELD(SenstivityX).HL_FIELD(SenstivityY);
    }

    void everyFrame() override;
};

}  // namespace haulage::game
