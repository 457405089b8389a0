#pragma once
// The backend starter: once enabled (the ad start gate enables it when the device first has a
// network connection), it asks the backend SDK to check and fix its dependencies.

#include <string>

#include "platform/core/class_info.h"

namespace haulage::game {

class FirebaseInit : public Behaviour {
    HAULAGE_CLASS(FirebaseInit)
public:
    std::string app;  ///< the backend's default application, once its dependencies are resolved

    static void describe(Describe<FirebaseInit>& d) { d.HL_FIELD(app); }

    void onFirstFrame() override;
};

}  // namespace haulage::game
