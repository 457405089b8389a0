#pragma once
// Reserved for the iOS tracking-permission prompt. This build has no iOS target, so the
// controller does nothing; a scene may carry it all the same.

#include "platform/core/class_info.h"

namespace haulage::game {

class IOSATTController : public Behaviour {
    HAULAGE_CLASS(IOSATTController)
public:
    static void describe(Describe<IOSATTController>&) {}

    void onCreated() override {}
};

}  // namespace haulage::game
