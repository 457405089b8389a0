#pragma once
// The ad unit ids the ad manager loads with, set in the scene (the prefab takes them from the
// game's configuration). Every member is empty when the record is made.

#include <string>
#include <string_view>

#include "platform/core/class_info.h"

namespace haulage::game {

struct AdmobId {
    std::string ADMOB_APP_ID;  ///< the ad network's application id; the SDK reads its own copy from the build
    std::string ADMOB_BANNER_AD_ID;
    std::string ADMOB_MEDIUMBANNER_AD_ID;
    std::string ADMOB_INTERTITIAL_AD_ID;
    std::string ADMOB_REWARDED_AD_ID;
    std::string ADMOB_AppOpen_AD_ID;
};

}  // namespace haulage::game

namespace haulage {
template <>
struct RecordDescription<game::AdmobId> {
    using Self = game::AdmobId;
    static constexpr std::string_view name = "AdmobId";
    static void describe(RecordFields<Self>& r) {
        r.HL_FIELD(ADMOB_APP_ID).HL_FIELD(ADMOB_BANNER_AD_ID).HL_FIELD(ADMOB_MEDIUMBANNER_AD_ID)
            .HL_FIELD(ADMOB_INTERTITIAL_AD_ID).HL_FIELD(ADMOB_REWARDED_AD_ID).HL_FIELD(ADMOB_AppOpen_AD_ID);
    }
};
}  // namespace haulage
