// The ad manager's two banner placements. Each gets one view per run: created and loaded once,
// hidden at once, then shown and hidden on request. A failed load is not retried; the view
// stays held and a later show shows it empty.

#include <exception>

#include "ads/admob_ads_manager.h"
#include "ads/solar_engine_manager.h"
#include "platform/runtime/runtime.h"
#include "platform/services/services.h"

namespace haulage::game {

namespace {

/// The texts and state one placement's events write.
struct Placement {
    const char* name;  ///< "smallBanner" or "mediumBanner", as the logs spell it
    const char* paidText;
    AdType format;
    AdLoadingStatus* status;
    bool* loaded;
};

const Placement kSmall{"smallBanner", "Banner ad received a paid event.", AdType::Banner,
                       &MediationHandler::smallBannerStatus, &AdmobAdsManager::isSmallBannerLoaded};
const Placement kMedium{"mediumBanner", "mediumBanner received a paid event.", AdType::RectBanner,
                        &MediationHandler::mediumBannerStatus, &AdmobAdsManager::isMediumBannerLoaded};

/// Sets every event of a fresh view. The handlers hold the manager by handle and the view not
/// at all (the view owns them).
void subscribe(BannerView& view, const Placement& p, Handle<AdmobAdsManager> self, const std::string& adUnit) {
    const std::string name = p.name;
    view.onLoaded = [self, p, name] {
        if (!self) return;
        self->log().info("GG >> Admob:" + name + ":Loaded.");
        *p.status = AdLoadingStatus::Loaded;
        *p.loaded = true;
    };
    view.onLoadFailed = [self, p, name](const AdError& error) {
        if (!self) return;
        self->log().info("GG >> Admob:" + name + ":NoInventory :: " + error.message);
        *p.status = AdLoadingStatus::NoInventory;
        *p.loaded = false;
    };
    view.events.onImpression = [self, name] {
        if (self) self->log().info("GG >> Admob:" + name + ":Displayed");
    };
    view.events.onClicked = [self, name] {
        if (self) self->log().info("GG >> Admob:" + name + " : Click.");
    };
    view.events.onOpened = [self, name] {
        if (self) self->log().info("GG >> Admob:" + name + " : Opening.");
    };
    view.events.onClosed = [self, name] {
        if (self) self->log().info("GG >> Admob:" + name + " : Closed.");
    };
    view.events.onPaid = [self, p, adUnit](const AdValue& value) {
        if (!self) return;
        self->log().info(fmt::format("{0} (currency: {1}, value: {2}", p.paidText, value.currencyCode, value.valueMicros));
        if (SolarEngineManager::Instance)
            SolarEngineManager::Instance->ReportRevenue_Admob_SE(value, p.format, SolarEngineManager::AdmobImpressionData(adUnit));
    };
}

}  // namespace

void AdmobAdsManager::HideAllAds() {
    HideSmallBannerEvent();
    HideMediumBannerEvent();
}

// ---- the small banner ------------------------------------------------------------------------

void AdmobAdsManager::LoadSmallBanner() {
    if (!isAdmobInitialized || IsSmallBannerReady() || smallBannerStatus == AdLoadingStatus::Loading) return;
    if (!online()) return;
    log().info("GG >> Admob:smallBanner:LoadRequest");
    smallBannerStatus = AdLoadingStatus::Loading;
    LoadBannerAd(ADMOB_ID.ADMOB_BANNER_AD_ID);
}

void AdmobAdsManager::LoadBannerAd(const std::string& ID) {
    banner = services().ads().createBanner(ID, bannerSize, bannerPos);  // a view held before is dropped
    subscribe(*banner, kSmall, Handle<AdmobAdsManager>(this), ID);
    banner->load();
    banner->hide();  // hidden until ShowSmallBanner
}

void AdmobAdsManager::ShowSmallBanner() {
    if (!isAdmobBannerInitialized || !isAdmobInitialized) return;
    try {
        if (!online()) return;
        log().info("GG >> Admob:smallBanner:ShowCall");
        if (banner) {
            log().info("GG >> Admob:smallBanner:WillDisplay");
            banner->show();  // a view still loading shows once its load completes
            banner->setPosition(bannerPos);
        }
    } catch (const std::exception& e) {
        log().info(std::string("Small Banner Error: ") + e.what());
    }
}

void AdmobAdsManager::HideSmallBannerEvent() {
    if (!banner) return;
    log().info("GG >> Admob:smallBanner:Hide");
    banner->hide();
}

void AdmobAdsManager::DestroyBannerAd() {
    if (!banner) return;
    log().info("GG >> Admob:smallBanner : Destroyed");
    banner->destroy();
    banner.reset();
    // isSmallBannerLoaded and the status stay as they are, so no new view is requested.
}

// ---- the medium rectangle --------------------------------------------------------------------

void AdmobAdsManager::LoadMediumBanner() {
    if (IsMediumBannerReady() || mediumBannerStatus == AdLoadingStatus::Loading || !isAdmobInitialized) return;
    if (!online()) return;
    log().info("GG >> Admob:mediumBanner:LoadRequest");
    mediumBannerStatus = AdLoadingStatus::Loading;
    LoadMediumBannerAd(ADMOB_ID.ADMOB_MEDIUMBANNER_AD_ID);
}

void AdmobAdsManager::LoadMediumBannerAd(const std::string& ID) {
    if (isMediumBannerLoaded) return;
    mediumbanner = services().ads().createBanner(ID, AdSize::mediumRectangle(), mediumBannerPos);
    subscribe(*mediumbanner, kMedium, Handle<AdmobAdsManager>(this), ID);
    mediumbanner->load();
    mediumbanner->hide();
}

void AdmobAdsManager::ShowMediumBanner() {
    if (!isAdmobBannerInitialized || !isAdmobInitialized || isMediumBannerShowing) return;
    try {
        if (!online()) return;
        log().info("GG >> Admob:MediumBanner:ShowCall");
        if (mediumbanner) {
            log().info("GG >> Admob:MediumBanner:WillDisplay");
            mediumbanner->show();
            isMediumBannerShowing = true;
            mediumbanner->setPosition(mediumBannerPos);
        } else {
            // The first load was skipped (offline): request one; a later show shows it.
            log().info("GG >> Admob: MediumBanner: No Ad Loaded");
            LoadMediumBanner();
        }
    } catch (const std::exception& e) {
        log().info(std::string("Medium Banner Error: ") + e.what());
    }
}

void AdmobAdsManager::HideMediumBannerEvent() {
    if (mediumbanner) {
        if (isMediumBannerShowing) log().info("GG >> Admob:mediumbanner:Hide");
        mediumbanner->hide();
    }
    isMediumBannerShowing = false;
}

void AdmobAdsManager::DestroyMediumBannerAd() {
    if (!mediumbanner) return;
    log().info("GG >> Admob: Medium Banner Ad Destroyed.");
    mediumbanner->destroy();
    mediumbanner.reset();
}

}  // namespace haulage::game
