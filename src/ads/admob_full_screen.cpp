// The ad manager's full-screen formats: the interstitial, the rewarded video and the app-open ad.
//
// Load states of the interstitial (iAdStatus) and the rewarded video (rAdStatus):
//   NotLoaded / Loaded / NoInventory --request while online, none ready--> Loading
//   Loading --an ad--> Loaded;  Loading --an error, or nothing--> NoInventory
//   any --the held ad opens or closes (rewarded also: records an impression)--> NotLoaded
// A show request starts a load only from NotLoaded, so after a failed load the format stays
// unavailable for the rest of the run.
//
// The app-open gate, CanShowAppOpenAd, keeps an app-open ad from showing on top of or right
// after another full-screen ad:
//   set by the manager's first frame, an app-open load, and 3 s of game time after an
//   interstitial or rewarded video closes or an app-open ad is shown on resume;
//   cleared by ShowInterstitial past its load-only branch, every ShowRewardedAd, a rewarded
//   video opening or closing, and every app-open show.

#include "ads/admob_ads_manager.h"
#include "ads/solar_engine_manager.h"
#include "platform/runtime/runtime.h"
#include "platform/services/services.h"

namespace haulage::game {

namespace {

void reportRevenue(const AdValue& value, AdType format, const std::string& adUnit) {
    if (SolarEngineManager::Instance)
        SolarEngineManager::Instance->ReportRevenue_Admob_SE(value, format, SolarEngineManager::AdmobImpressionData(adUnit));
}

const char* trueFalse(bool b) { return b ? "True" : "False"; }

}  // namespace

void AdmobAdsManager::reportPaid(std::string_view what, const AdValue& value, AdType format, const std::string& adUnit) {
    log().info(fmt::format("{0} (currency: {1}, value: {2}", what, value.currencyCode, value.valueMicros));
    reportRevenue(value, format, adUnit);
}

// ---- interstitial ----------------------------------------------------------------------------

void AdmobAdsManager::LoadInterstitial() {
    if (IsInterstitialAdReady() || iAdStatus == AdLoadingStatus::Loading || !isAdmobInitialized) return;
    if (!online()) return;
    log().info("GG >> Admob:iad:LoadRequest");
    iAdStatus = AdLoadingStatus::Loading;
    LoadInterAd(ADMOB_ID.ADMOB_INTERTITIAL_AD_ID);
}

void AdmobAdsManager::LoadInterAd(const std::string& ID) {
    const Handle<AdmobAdsManager> self(this);
    services().ads().loadInterstitial(ID, [self, ID](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
        if (!self) return;
        AdmobAdsManager& m = *self;
        if (error) {
            iAdStatus = AdLoadingStatus::NoInventory;
            m.log().info("GG >> Admob:iad failed to load with error: " + error->message);
            return;
        }
        if (!ad) {
            iAdStatus = AdLoadingStatus::NoInventory;
            m.log().info("GG >> Admob:iad failed to load.");
            return;
        }
        iAdStatus = AdLoadingStatus::Loaded;
        m.log().info("GG >> Admob:iad:loaded.");
        m.interstitialAd = ad;
        // The handlers hold the manager by handle and the ad not at all (the ad owns them); the
        // ad's address only tells its on-screen entry apart.
        const FullScreenAd* raw = ad.get();
        AdEvents& e = ad->events;
        e.onOpened = [self, raw] {
            if (!self) return;
            self->shownAdOpened(raw);
            iAdStatus = AdLoadingStatus::NotLoaded;
            self->log().info("GG >> Admob:iad:open");
        };
        e.onClosed = [self, raw] {
            if (!self) return;
            self->shownAdClosed(raw);
            iAdStatus = AdLoadingStatus::NotLoaded;
            self->log().info("GG >> Admob:iad:closed.");
            self->LoadInterstitial();
            self->startSequence(self->Openappad());
            self->log().info(std::string("canshowappopen is :") + trueFalse(self->CanShowAppOpenAd));
        };
        e.onImpression = [self] {
            if (self) self->log().info("GG >> Admob:iad:recorded an impression.");
        };
        e.onClicked = [self] {
            if (self) self->log().info("GG >> Admob:iad:recorded a click.");
        };
        e.onFailedToShow = [self, raw](const AdError& err) {
            if (!self) return;
            self->shownAdFailed(raw);
            self->log().info("GG >> Admob:iad:failed to show with error: " + err.message);
        };
        e.onPaid = [self, ID](const AdValue& value) {
            if (self) self->reportPaid("Interstitial ad received a paid event.", value, AdType::Interstitial, ID);
        };
    });
}

void AdmobAdsManager::ShowInterstitial() {
    if ((!IsInterstitialAdReady() && iAdStatus == AdLoadingStatus::NotLoaded) || !isAdmobInitialized) {
        LoadInterstitial();
        return;
    }
    // Offline changes nothing here: a held interstitial still shows.
    log().info(online() ? "GG >> Admob:iad:ShowCall" : "GG >> Admob:iad:ShowCall:Offline");
    if (interstitialAd && interstitialAd->canShow()) {
        log().info("GG >> Admob:iad:WillDisplay");
        startSequence(ShowIAd2());
    } else {
        log().info("GG >> Admob:Interstitial Ad No Inventory.");
    }
    CanShowAppOpenAd = false;
}

Sequence AdmobAdsManager::ShowIAd2() {
    co_await waitRealSeconds(0.5);
    if (!interstitialAd) co_return;
    keepUntilClosed(interstitialAd);
    interstitialAd->show();  // a second show of the same ad is the SDK's to refuse
}

void AdmobAdsManager::DestroyInterstitialAd() {
    if (!interstitialAd) return;
    shownAdClosed(interstitialAd.get());  // a destroyed ad raises nothing more, its close included
    interstitialAd->destroy();
    interstitialAd.reset();
    log().info("GG >> Admob:Interstitial Ad Destroyed.");
}

// ---- rewarded ----------------------------------------------------------------------------------

void AdmobAdsManager::LoadRewardedVideo() {
    if (IsRewardedAdReady() || rAdStatus == AdLoadingStatus::Loading || !isAdmobInitialized) return;
    if (!online()) return;
    log().info("GG >> Admob:rad:LoadRequest");
    rAdStatus = AdLoadingStatus::Loading;
    LoadRewardedAd(ADMOB_ID.ADMOB_REWARDED_AD_ID);
}

void AdmobAdsManager::LoadRewardedAd(const std::string& ID) {
    const Handle<AdmobAdsManager> self(this);
    services().ads().loadRewarded(ID, [self, ID](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
        if (!self) return;
        AdmobAdsManager& m = *self;
        if (error) {
            rAdStatus = AdLoadingStatus::NoInventory;
            m.log().info("GG >> Admob:rad:noinventory" + error->message);
            return;
        }
        if (!ad) {
            rAdStatus = AdLoadingStatus::NoInventory;
            m.log().info("GG >> Admob:rad:noinventory");
            return;
        }
        m.log().info("GG >> Admob:rad:Loaded.");
        rAdStatus = AdLoadingStatus::Loaded;
        m.rewardedAd = ad;
        const FullScreenAd* raw = ad.get();
        AdEvents& e = ad->events;
        e.onOpened = [self, raw] {
            if (!self) return;
            self->shownAdOpened(raw);
            rAdStatus = AdLoadingStatus::NotLoaded;
            self->log().info("GG >> Admob:rad:opened");
            self->CanShowAppOpenAd = false;
        };
        e.onClosed = [self, raw] {
            if (!self) return;
            self->shownAdClosed(raw);
            rAdStatus = AdLoadingStatus::NotLoaded;
            self->log().info("GG >> Admob:rad:closed");
            self->LoadRewardedVideo();
            self->CanShowAppOpenAd = false;
            self->startSequence(self->Openappad());
        };
        e.onImpression = [self] {
            if (!self) return;
            rAdStatus = AdLoadingStatus::NotLoaded;
            self->log().info("GG >> Admob: Rewarded Ad recorded an impression.");
        };
        e.onClicked = [self] {
            if (self) self->log().info("GG >> Admob: Rewarded Ad recorded a click.");
        };
        e.onFailedToShow = [self, raw](const AdError& err) {
            if (!self) return;
            self->shownAdFailed(raw);
            self->log().info("GG >> Admob:rad:noinventory" + err.message);
        };
        e.onPaid = [self, ID](const AdValue& value) {
            if (self) self->reportPaid("Rewarded ad received a paid event.", value, AdType::Rewarded, ID);
        };
    });
}

void AdmobAdsManager::ShowRewardedVideo(RewardUserDelegate _delegate) {
    if (!(IsRewardedAdReady() && isAdmobInitialized)) {
        if (rAdStatus == AdLoadingStatus::Loading) return;
        if (rAdStatus == AdLoadingStatus::NotLoaded) {
            LoadRewardedVideo();
            return;
        }
        // Loaded or NoInventory: go on, and find nothing to show below.
    }
    if (!online()) return;
    log().info("GG >> Admob:rad:ShowCall");
    NotifyReward = std::move(_delegate);
    if (rewardedAd && rewardedAd->canShow()) {
        log().info("GG >> Admob:rad:willdisplay");
        startSequence(ShowRad2());
    } else {
        log().info("GG >> Admob:rad:noinventory");
    }
}

Sequence AdmobAdsManager::ShowRad2() {
    co_await waitRealSeconds(0.5);
    if (!rewardedAd) co_return;
    keepUntilClosed(rewardedAd);
    const Handle<AdmobAdsManager> self(this);
    rewardedAd->show([self](const Reward&) {
        if (!self) return;
        self->log().info("GG >> Admob:rad:rewardgiven");
        // The latest notification: a request made while this video was up decides the reward.
        if (NotifyReward) NotifyReward();
    });
}

void AdmobAdsManager::DestroyRewardedlAd() {
    if (!rewardedAd) return;
    shownAdClosed(rewardedAd.get());
    rewardedAd->destroy();
    rewardedAd.reset();
    log().info("GG >> Admob: Rewarded Ad Destroyed.");
}

// ---- ads on screen ------------------------------------------------------------------------------

void AdmobAdsManager::keepUntilClosed(const std::shared_ptr<FullScreenAd>& ad) {
    for (const OnScreen& s : onScreen_)
        if (s.ad == ad) return;
    onScreen_.push_back({ad});
}

void AdmobAdsManager::shownAdOpened(const FullScreenAd* ad) {
    for (OnScreen& s : onScreen_)
        if (s.ad.get() == ad) s.opened = true;
}

void AdmobAdsManager::shownAdFailed(const FullScreenAd* ad) {
    // A second show of an ad already up fails too; that ad stays kept until it closes.
    std::erase_if(onScreen_, [ad](const OnScreen& s) { return s.ad.get() == ad && !s.opened; });
}

void AdmobAdsManager::shownAdClosed(const FullScreenAd* ad) {
    std::erase_if(onScreen_, [ad](const OnScreen& s) { return s.ad.get() == ad; });
}

// ---- app-open ----------------------------------------------------------------------------------

bool AdmobAdsManager::IsOpenAppAdAvailable() const {
    return appOpenAd && appOpenAd->canShow() && services().device().localTime() < _expireTime;
}

void AdmobAdsManager::LoadAppOpenAd() {
    if (appOpenAd) {
        appOpenAd->destroy();
        appOpenAd.reset();
    }
    const Handle<AdmobAdsManager> self(this);
    services().ads().loadAppOpen(ADMOB_ID.ADMOB_AppOpen_AD_ID,
                                 [self](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
                                     if (self) self->adLoadCallback(std::move(ad), std::move(error));
                                 });
}

void AdmobAdsManager::adLoadCallback(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
    if (!ad || error) {
        // Not retried: app-open ads end for the run.
        log().info("app open ad failed to load an ad with error : " + (error ? error->text() : std::string()));
        return;
    }
    log().info("App open ad loaded with response : " + ad->responseInfo());
    _expireTime = services().device().localTime().plusSeconds(APPOPEN_TIMEOUT);
    appOpenAd = ad;
    RegisterEventHandlers(*ad);
    CanShowAppOpenAd = true;
    if (firstLaunch) {
        ShowAppOpenAd();  // the run's first app-open ad shows the moment it loads
        firstLaunch = false;
    }
}

void AdmobAdsManager::RegisterEventHandlers(FullScreenAd& ad) {
    const Handle<AdmobAdsManager> self(this);
    ad.events.onPaid = [self](const AdValue& value) {
        if (!self) return;
        self->log().info(fmt::format("App open ad paid {} {}.", value.valueMicros, value.currencyCode));
        reportRevenue(value, AdType::AppOpen, self->ADMOB_ID.ADMOB_AppOpen_AD_ID);
    };
    ad.events.onClosed = [self] {
        if (!self) return;
        self->log().info("App open ad full screen content closed.");
        self->LoadAppOpenAd();
    };
    ad.events.onFailedToShow = [self](const AdError& error) {
        if (!self) return;
        self->log().info("App open ad failed to open full screen content with error : " + error.text());
        self->LoadAppOpenAd();
    };
}

void AdmobAdsManager::ShowAppOpenAd() {
    // The expiry is not tested here; the resume path tests it.
    if (!CanShowAppOpenAd || !appOpenAd) return;
    appOpenAd->show();
    CanShowAppOpenAd = false;
}

void AdmobAdsManager::onApplicationPause(bool pauseStatus) {
    if (pauseStatus) return;
    if (Instance && IsOpenAppAdAvailable() && CanShowAppOpenAd) {
        ShowAppOpenAd();
        startSequence(Openappad());
    }
}

Sequence AdmobAdsManager::Openappad() {
    co_await waitSeconds(3);
    CanShowAppOpenAd = true;
}

}  // namespace haulage::game
