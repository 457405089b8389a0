/*
 * Passes the address unchanged to the runtime's browser service; no state is kept here.
 */
#include "ads/inhouse_ad.h"

#include "platform/runtime/runtime.h"
#include "platform/services/services.h"

namespace haulage::game {

void InhouseAd::inHouseAds(std::string url) { runtime().services().browser().open(url); }

HAULAGE_REGISTER(InhouseAd);

}  // namespace haulage::game
