/*
 * Runs every ad format from one controller that survives scene loads. Creation sets the Tavora
 * consent values and starts the SDK, whose completion requests all five formats. Each full-screen
 * format then cycles: a load stores the ad and attaches its handlers, a show uses it up, and the
 * close or failed-show handler requests the next one. Banner and medium rectangle views are
 * created hidden and then only shown or hidden. Interstitials and rewarded videos share one block
 * timer that holds back app-open ads.
 */
#include "ads/ads_controller.h"

#include <fmt/format.h>

#include "ads/solar_engine_manager.h"
#include "platform/runtime/runtime.h"
#include "platform/services/services.h"

namespace haulage::game {

namespace {

/// The width, in pixels, that a full-width (adaptive) banner spans in this build.
constexpr int kScreenWidth = 1280;

/// The controller's opening consent values for the Tavora Ads adapter, in the order they are set.
constexpr std::pair<const char*, bool> kTavoraConsent[] = {
    {"gdpr.consent", true}, {"privacy.consent", true}, {"privacy.useroverage", true}, {"privacy.do_not_sell", false}};

// An absent error gives an empty text, so a load that brings neither an ad nor an error still logs
// its failure line, with nothing after the colon.
std::string textOf(const std::optional<AdError>& error) { return error ? error->text() : std::string(); }

}  // namespace

// The ad objects, the listener lists and the timer handle are not described, only settings, plain
// run state and operations.
void Ads::describe(Describe<Ads>& d) {
    d.HL_FIELD(Instance)
        .HL_FIELD(isTestMode)
        .HL_FIELD(bannerAdUnitId)
        .HL_FIELD(mrecAdUnitId)
        .HL_FIELD(interstitialAdUnitId)
        .HL_FIELD(rewardedAdUnitId)
        .HL_FIELD(appOpenAdUnitId)
        .HL_FIELD(testAppOpenAdIdAndroid)
        .HL_FIELD(testAppOpenAdIdIos)
        .HL_FIELD(testBannerIdAndroid)
        .HL_FIELD(testBannerIdIos)
        .HL_FIELD(testMrecIdAndroid)
        .HL_FIELD(testMrecIdIos)
        .HL_FIELD(testInterstitialIdAndroid)
        .HL_FIELD(testInterstitialIdIos)
        .HL_FIELD(testRewardedIdAndroid)
        .HL_FIELD(testRewardedIdIos)
        .HL_FIELD(bannerSize)
        .HL_FIELD(bannerPosition)
        // Run state, described so scripts can read it.
        .HL_FIELD(isAppOpenAdLoading)
        .HL_FIELD(isAppOpenAdShowing)
        .HL_FIELD(currentRewardId)
        .HL_FIELD(isAppOpenAdBlocked)
        .HL_OP(OnButtonClick)
        .HL_OP(RequestBanner)
        .HL_OP(ShowBanner)
        .HL_OP(HideBanner)
        .HL_OP(RequestMrec)
        .HL_OP(ShowMrec)
        .HL_OP(HideMrec)
        .HL_OP(LoadInterstitial)
        .HL_OP(ShowInterstitial)
        .HL_OP(LoadRewardedAd)
        .HL_OP(ShowRewardedAd)
        .HL_OP(ShowAppOpenAd);
}

// ---- creation ----------------------------------------------------------------------------------

void Ads::onCreated() {
    // One controller per run: a copy brought in by a later scene goes away with its object.
    if (Instance && Instance.get() != this) {
        // The copy returns before it touches consent or the SDK, so the first controller's ads and
        // state are left alone.
        object().destroy();
        return;
    }
    Instance = this;
    world().keepAcrossLoads(object());

    // Consent goes in before the SDK starts, because the start's completion sends the first ad
    // requests.
    SetTavoraConsent();

    // The handle tests false once the controller is gone, so a late completion does nothing. The
    // load callbacks and ad handlers below use the same guard.
    const Handle<Ads> self(this);
    runtime().services().ads().initialize([self](const AdapterStatusMap&) {
        if (self) self->OnAdsInitialized();
    });
}

// Stops at the first refused value: if "privacy.consent" is refused, "gdpr.consent" stays set, the
// two after it are not sent, and the success line is not logged.
void Ads::SetTavoraConsent() {
    MediationConsent& mediation = runtime().services().mediation();
    for (const auto& [key, value] : kTavoraConsent) {
        if (auto failure = mediation.setTavoraConsent(key, value)) {
            log().warning("Failed to set Tavora Ads metadata: " + *failure);
            return;
        }
    }
    log().info("Tavora Ads consent metadata set.");
}

// Requests are sent only from here on, once the SDK reports that it has started. A format whose
// unit id is empty drops out inside its own load.
void Ads::OnAdsInitialized() {
    log().info("Mobile Ads SDK initialized.");
    LoadInterstitial();
    LoadAppOpenAd();
    RequestBanner();
    RequestMrec();
    LoadRewardedAd();
}

void Ads::OnButtonClick() {
    runtime().services().ads().openAdInspector([](std::optional<AdError>) {});
}

// ---- unit ids, sizes and positions -------------------------------------------------------------

// Test mode takes the Android test units; the iOS ones are never chosen in this build.
const std::string& Ads::GetBannerAdUnitId() const { return isTestMode ? testBannerIdAndroid : bannerAdUnitId; }
const std::string& Ads::GetMrecAdUnitId() const { return isTestMode ? testMrecIdAndroid : mrecAdUnitId; }
const std::string& Ads::GetInterstitialAdUnitId() const {
    return isTestMode ? testInterstitialIdAndroid : interstitialAdUnitId;
}
const std::string& Ads::GetRewardedAdUnitId() const { return isTestMode ? testRewardedIdAndroid : rewardedAdUnitId; }
const std::string& Ads::GetAppOpenAdUnitId() const { return isTestMode ? testAppOpenAdIdAndroid : appOpenAdUnitId; }

// FULL_BANNER gives the same standard banner as BANNER; only ADAPTIVE uses the screen width
// constant.
AdSize Ads::ConvertBannerSize(BannerAdSize size) const {
    switch (size) {
        case BannerAdSize::BANNER:
        case BannerAdSize::FULL_BANNER: return AdSize::banner();
        case BannerAdSize::MEDIUM_RECTANGLE: return AdSize::mediumRectangle();
        case BannerAdSize::LEADERBOARD: return AdSize::leaderboard();
        case BannerAdSize::ADAPTIVE: return AdSize::adaptive(kScreenWidth);
    }
    // Reached only by a number outside the enumeration, such as 7, which then counts as a standard
    // banner.
    return AdSize::banner();
}

AdPosition Ads::ConvertBannerPosition(BannerAdPosition position) {
    switch (position) {
        case BannerAdPosition::Top: return AdPosition::Top;
        case BannerAdPosition::Bottom: return AdPosition::Bottom;
        case BannerAdPosition::TopLeft: return AdPosition::TopLeft;
        case BannerAdPosition::TopRight: return AdPosition::TopRight;
        case BannerAdPosition::BottomLeft: return AdPosition::BottomLeft;
        case BannerAdPosition::BottomRight: return AdPosition::BottomRight;
        case BannerAdPosition::Center: return AdPosition::Center;
    }
    // A number outside the enumeration lands here and gives the bottom edge, which is also the
    // default of bannerPosition.
    return AdPosition::Bottom;
}

// The handler keeps its own copies of format and unit, since payment can arrive long after the
// load call has returned. It looks up the revenue reporter at payment time, so a reporter created
// after the ad still gets the value; with none, the payment goes unreported.
void Ads::ReportPaid(AdEvents& events, AdType format, std::string adUnit) {
    events.onPaid = [format, adUnit = std::move(adUnit)](const AdValue& value) {
        if (SolarEngineManager::Instance)
            SolarEngineManager::Instance->ReportRevenue_Admob_SE(value, format, SolarEngineManager::AdmobImpressionData(adUnit));
    };
}

// ---- banner and medium rectangle ---------------------------------------------------------------

void Ads::RequestPlacement(std::shared_ptr<BannerView>& view, const std::string& adUnit, AdSize size,
                           AdPosition position, AdType format, std::string_view requestedLog) {
    // The old view goes before the id is checked, so a request with an empty id leaves no view at
    // all rather than a stale one.
    if (view) {
        view->destroy();
        view.reset();
    }
    if (adUnit.empty()) return;
    view = runtime().services().ads().createBanner(adUnit, size, position);
    // Attached before the load, so no paid event can come before its handler.
    ReportPaid(view->events, format, adUnit);
    view->load();
    view->hide();  // loaded out of sight; Show puts it up
    log().info(requestedLog);
}

void Ads::RequestBanner() {
    RequestPlacement(bannerView, GetBannerAdUnitId(), ConvertBannerSize(bannerSize), ConvertBannerPosition(bannerPosition),
                     AdType::Banner, "[Banner] Banner requested.");
}

void Ads::ShowBanner() {
    // Creates the view on first use. The second test is needed because the request leaves the view
    // null when the unit id is empty.
    if (!bannerView) RequestBanner();
    if (bannerView) bannerView->show();
}

void Ads::HideBanner() {
    // The view is kept, so the next ShowBanner puts the same one back up without a new request.
    if (bannerView) bannerView->hide();
}

void Ads::RequestMrec() {
    // Size and corner are fixed here; bannerSize and bannerPosition affect only the small banner.
    RequestPlacement(mrecView, GetMrecAdUnitId(), AdSize::mediumRectangle(), AdPosition::BottomLeft, AdType::RectBanner,
                     "[MREC] MREC requested.");
}

void Ads::ShowMrec() {
    if (!mrecView) RequestMrec();
    if (mrecView) mrecView->show();
}

void Ads::HideMrec() {
    if (mrecView) mrecView->hide();
}

// ---- interstitial -----------------------------------------------------------------------------

void Ads::LoadInterstitial() {
    // The held ad is dropped before the new request, so until the completion arrives
    // ShowInterstitial finds nothing to show.
    if (interstitialAd) {
        interstitialAd->destroy();
        interstitialAd.reset();
    }
    // A copy, not the getter's reference: the completion reports revenue under the unit that was
    // requested, even if isTestMode changes meanwhile.
    const std::string adUnit = GetInterstitialAdUnitId();
    if (adUnit.empty()) return;
    const Handle<Ads> self(this);
    runtime().services().ads().loadInterstitial(adUnit, [self, adUnit](std::shared_ptr<FullScreenAd> ad,
                                                                       std::optional<AdError> error) {
        if (self) self->OnInterstitialLoaded(std::move(ad), error, adUnit);
    });
}

void Ads::OnInterstitialLoaded(std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error, std::string adUnit) {
    // A failed load is not retried here. The next ShowInterstitial finds no ad and sends a new
    // request.
    if (!ad || error) {
        log().error("[Interstitial] Failed to load: " + textOf(error));
        return;
    }
    interstitialAd = std::move(ad);
    const Handle<Ads> self(this);
    // The handlers belong to this one ad object, so each newly loaded ad needs them attached again
    // before it is shown.
    AdEvents& events = interstitialAd->events;
    events.onClosed = [self] {
        if (!self) return;
        self->log().info("[Interstitial] Closed. Loading next...");
        self->LoadInterstitial();
    };
    events.onFailedToShow = [self](const AdError& e) {
        if (!self) return;
        self->log().error("[Interstitial] Failed to show: " + e.text());
        self->LoadInterstitial();
    };
    ReportPaid(events, AdType::Interstitial, std::move(adUnit));
    log().info("[Interstitial] Loaded successfully.");
}

// Shows the ad if one is ready. Otherwise it only starts a load: the request is not remembered,
// and the caller must ask again later.
void Ads::ShowInterstitial() {
    if (interstitialAd && interstitialAd->canShow()) {
        interstitialAd->show();
        log().info("[Interstitial] Shown.");
        StartAppOpenBlockTimer();
        return;
    }
    log().info("[Interstitial] Not ready, loading now.");
    LoadInterstitial();
}

// ---- rewarded video ---------------------------------------------------------------------------

void Ads::LoadRewardedAd() {
    if (rewardedAd) {
        rewardedAd->destroy();
        rewardedAd.reset();
    }
    const std::string adUnit = GetRewardedAdUnitId();
    if (adUnit.empty()) return;
    const Handle<Ads> self(this);
    runtime().services().ads().loadRewarded(adUnit, [self, adUnit](std::shared_ptr<FullScreenAd> ad,
                                                                   std::optional<AdError> error) {
        if (self) self->OnRewardedLoaded(std::move(ad), error, adUnit);
    });
}

void Ads::OnRewardedLoaded(std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error, std::string adUnit) {
    if (!ad || error) {
        const std::string message = error ? error->message : std::string();
        log().error("[Rewarded] Failed to load: " + message);
        // Listeners always get a non-empty text from a failed load: with no error, or an error
        // without a message, they receive "Unknown error" while the log line ends at the colon.
        OnRewardedAdFailedToLoadOrShow.notify(message.empty() ? std::string("Unknown error") : message);
        return;
    }
    rewardedAd = std::move(ad);
    const Handle<Ads> self(this);
    AdEvents& events = rewardedAd->events;
    events.onClosed = [self] {
        if (!self) return;
        self->log().info("[Rewarded] Closed. Loading next...");
        // Listeners hear of the close before the next load begins, while the finished ad is still
        // held.
        self->OnRewardedAdClosed.notify();
        if (self) self->LoadRewardedAd();  // a listener may have removed the controller
    };
    events.onFailedToShow = [self](const AdError& e) {
        if (!self) return;
        self->log().error("[Rewarded] Failed to show: " + e.message);
        // The SDK's message is passed on unchanged here, without the "Unknown error" fallback used
        // for loads.
        self->OnRewardedAdFailedToLoadOrShow.notify(e.message);
        if (self) self->LoadRewardedAd();
    };
    ReportPaid(events, AdType::Rewarded, std::move(adUnit));
    log().info("[Rewarded] Loaded successfully.");
}

void Ads::ShowRewardedAd(std::int32_t RewardID) {
    // Stored before the readiness test, so the id changes even when no video is ready and only a
    // load follows.
    currentRewardId = RewardID;
    if (rewardedAd && rewardedAd->canShow()) {
        const Handle<Ads> self(this);
        rewardedAd->show([self](const Reward& reward) {
            if (self) self->OnUserEarnedRewardHandler(reward);
        });
        log().info("[Rewarded] Shown.");
        StartAppOpenBlockTimer();
        return;
    }
    log().info("[Rewarded] Not ready, loading now.");
    LoadRewardedAd();
}

void Ads::OnUserEarnedRewardHandler(const Reward& reward) {
    log().info(fmt::format("[Rewarded] Reward: {}, Amount: {}", reward.type, reward.amount));
    // The event carries no arguments; a listener that must know which reward was asked for can
    // read currentRewardId.
    OnUserEarnedReward.notify();
    // Listeners grant the reward; these lines only say which one the screen asked for.
    if (currentRewardId == 2) log().info("[Rewarded] Reward 2 granted.");
    else if (currentRewardId == 1) log().info("[Rewarded] Reward 1 granted.");
}

// ---- app-open ad ------------------------------------------------------------------------------

void Ads::LoadAppOpenAd() {
    // Unlike the other loads, this one keeps an ad it already holds and lets a pending request
    // finish, so at most one app-open ad is held or on its way.
    if (isAppOpenAdLoading || appOpenAd) return;
    const std::string adUnit = GetAppOpenAdUnitId();
    if (adUnit.empty()) return;
    isAppOpenAdLoading = true;
    const Handle<Ads> self(this);
    runtime().services().ads().loadAppOpen(adUnit, [self, adUnit](std::shared_ptr<FullScreenAd> ad,
                                                                  std::optional<AdError> error) {
        if (self) self->OnAppOpenLoaded(std::move(ad), error, adUnit);
    });
}

void Ads::OnAppOpenLoaded(std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error, std::string adUnit) {
    // Cleared before the result is examined, so a failure does not leave the loading flag set.
    isAppOpenAdLoading = false;
    if (!ad || error) {
        // Not retried: no further app-open ad is loaded in this run.
        log().error("[AppOpen] Failed to load: " + textOf(error));
        return;
    }
    appOpenAd = std::move(ad);
    const Handle<Ads> self(this);
    AdEvents& events = appOpenAd->events;
    events.onClosed = [self] {
        if (!self) return;
        self->log().info("[AppOpen] Closed. Loading next...");
        self->isAppOpenAdShowing = false;
        // The used ad must be released first, because LoadAppOpenAd returns at once while
        // appOpenAd is set.
        self->appOpenAd.reset();
        self->LoadAppOpenAd();
    };
    events.onFailedToShow = [self](const AdError& e) {
        if (!self) return;
        self->log().error("[AppOpen] Failed to show: " + e.text());
        self->isAppOpenAdShowing = false;
        self->appOpenAd.reset();
        self->LoadAppOpenAd();
    };
    ReportPaid(events, AdType::AppOpen, std::move(adUnit));
    log().info("[AppOpen] Loaded successfully.");
}

void Ads::ShowAppOpenAd() {
    // With no ad held, this does nothing and starts no load, unlike ShowInterstitial and
    // ShowRewardedAd.
    if (!appOpenAd || isAppOpenAdShowing || isAppOpenAdBlocked) return;
    appOpenAd->show();
    isAppOpenAdShowing = true;
    log().info("[AppOpen] Shown.");
}

// Restarts the full block rather than adding to it. With ads shown at 0 and 10 seconds, the first
// timer is stopped and the block ends at 25; left running, it would lift the block at 15.
void Ads::StartAppOpenBlockTimer() {
    if (appOpenAdBlockTimer) stopSequence(appOpenAdBlockTimer);
    appOpenAdBlockTimer = startSequence(AppOpenBlockTimerRoutine());
}

Sequence Ads::AppOpenBlockTimerRoutine() {
    isAppOpenAdBlocked = true;
    co_await waitSeconds(kAppOpenBlockSeconds);
    isAppOpenAdBlocked = false;
    // Clears the handle so that the next start does not try to stop a finished sequence.
    appOpenAdBlockTimer = {};
}

HAULAGE_REGISTER(Ads);

}  // namespace haulage::game
