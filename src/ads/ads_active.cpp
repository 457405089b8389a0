/*
 * Holds back FirebaseInit and AdmobAdsManager on this object until the device is online, then
 * enables whichever are present, FirebaseInit first.
 */
#include "ads/ads_active.h"

#include "ads/admob_ads_manager.h"
#include "ads/firebase_init.h"
#include "platform/runtime/runtime.h"
#include "platform/services/services.h"

namespace haulage::game {

void Ads_Active::everyFrame() {
    if (Active || !AdmobAdsManager::isOnline(runtime().services().device())) return;
    Active = true;
    if (auto* backend = object().getComponent<FirebaseInit>()) backend->setEnabled(true);
    if (auto* manager = object().getComponent<AdmobAdsManager>()) manager->setEnabled(true);
    // Ends the polling; Active stays set as the record.
    setEnabled(false);
}

HAULAGE_REGISTER(Ads_Active);

}  // namespace haulage::game
