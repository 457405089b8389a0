#include "ads/ad_loading_canvas.h"

#include "ads/admob_ads_manager.h"

namespace haulage::game {

void AdLoadingCanvas::onCreated() { _instance = this; }

void AdLoadingCanvas::Show_Ad_WithLoadingPannel() { startSequence(ShowAdWithPannel()); }

Sequence AdLoadingCanvas::ShowAdWithPannel() {
    if (adLoadingPannel) adLoadingPannel->setActive(true);
    co_await waitRealSeconds(2);
    // With no interstitial held this only starts a load; the panel shows all the same.
    if (AdmobAdsManager::Instance) AdmobAdsManager::Instance->ShowInterstitial();
    co_await waitRealSeconds(0.5);
    if (adLoadingPannel) adLoadingPannel->setActive(false);
}

HAULAGE_REGISTER(AdLoadingCanvas);

}  // namespace haulage::game
