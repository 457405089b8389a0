#pragma once
// The ad start gate: sits enabled on the ad object beside the disabled ad manager and backend
// starter, and enables both the first frame the device has a network connection.

#include "platform/core/class_info.h"

namespace haulage::game {

class Ads_Active : public Behaviour {
    HAULAGE_CLASS(Ads_Active)
public:
    bool Active = false;  ///< the gate has fired

    static void describe(Describe<Ads_Active>& d) { d.HL_FIELD(Active); }

    /// Polls the network every frame until it is reachable, then opens the gate and disables itself.
    void everyFrame() override;
};

}  // namespace haulage::game
