#pragma once
// A button handler that opens a cross-promotion address. The address comes from the button's
// binding, so one handler serves every in-house ad button.

#include <string>

#include "platform/core/class_info.h"

namespace haulage::game {

class InhouseAd : public Behaviour {
    HAULAGE_CLASS(InhouseAd)
public:
    static void describe(Describe<InhouseAd>& d) { d.HL_OP(inHouseAds); }

    /// Opens `url` in the device's browser: through the browser service only, which takes
    /// http and https addresses and never uses a shell.
    void inHouseAds(std::string url);
};

}  // namespace haulage::game
