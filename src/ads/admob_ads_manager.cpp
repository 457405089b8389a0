// The ad manager's creation, start-up, rewarded request and reward routing. Banners are in
// admob_banners.cpp, the interstitial, rewarded video and app-open ad in admob_full_screen.cpp.

#include "ads/admob_ads_manager.h"

#include "ads/reward_receivers.h"
#include "ads/solar_engine_manager.h"
#include "platform/runtime/runtime.h"
#include "platform/services/services.h"
#include "state/stored_keys.h"

namespace haulage::game {

namespace {

// The device reports no screen size; full-width banners are made for the game's landscape width.
constexpr int kScreenWidth = 1280;

AdSize sizeFor(AdmobAdsManager::BannerSize choice) {
    switch (choice) {
        case AdmobAdsManager::BannerSize::Small: return AdSize::banner();
        case AdmobAdsManager::BannerSize::Smart: return AdSize::smart(kScreenWidth);
        case AdmobAdsManager::BannerSize::LeaderBoard: return AdSize::leaderboard();
        case AdmobAdsManager::BannerSize::Adaptive: return AdSize::adaptive(kScreenWidth);
    }
    return AdSize::banner();
}

/// Index into the game's quality settings list, by the device's memory.
int qualityLevelFor(int systemMemoryMB) {
    if (systemMemoryMB > 2048) return systemMemoryMB <= 4096 ? 1 : 2;
    return 0;
}

}  // namespace

void AdmobAdsManager::describe(Describe<AdmobAdsManager>& d) {
    d.HL_FIELD(bannerPos).HL_FIELD(mediumBannerPos).HL_FIELD(_BannerSize)
        .HL_FIELD(AndroidAdmob_ID).HL_FIELD(ADMOB_ID).HL_FIELD(isAdmobInitialized).HL_FIELD(isAdmobBannerInitialized)
        .HL_FIELD(isSmallBannerLoaded).HL_FIELD(isMediumBannerLoaded).HL_FIELD(isMediumBannerShowing)
        .HL_FIELD(Instance).HL_FIELD(rewardType).HL_FIELD(CanShowAppOpenAd).HL_FIELD(firstLaunch);
    describeStatuses(d);
    // What screens, buttons and scripts may call.
    d.HL_OP(ShowRewardedAd).HL_OP(ShowInterstitial).HL_OP(ShowAppOpenAd).HL_OP(ShowSmallBanner)
        .HL_OP(HideSmallBannerEvent).HL_OP(ShowMediumBanner).HL_OP(HideMediumBannerEvent).HL_OP(hideMediumBanner)
        .HL_OP(HideAllAds).HL_OP(Init).HL_OP(MediationAdapterConsent).HL_OP(LoadSmallBanner).HL_OP(LoadBannerAd)
        .HL_OP(LoadMediumBanner).HL_OP(LoadMediumBannerAd).HL_OP(LoadInterstitial).HL_OP(LoadInterAd)
        .HL_OP(LoadRewardedVideo).HL_OP(LoadRewardedAd).HL_OP(LoadAppOpenAd).HL_OP(DestroyBannerAd)
        .HL_OP(DestroyMediumBannerAd).HL_OP(DestroyInterstitialAd).HL_OP(DestroyRewardedlAd);
}

bool AdmobAdsManager::isOnline(const Device& device) {
    const NetworkReachability r = device.reachability();
    return r == NetworkReachability::ReachableViaCarrierDataNetwork || r == NetworkReachability::ReachableViaLocalAreaNetwork;
}

Services& AdmobAdsManager::services() const { return runtime().services(); }

bool AdmobAdsManager::online() const { return isOnline(services().device()); }

// ---- lifecycle ---------------------------------------------------------------------------------

void AdmobAdsManager::onCreated() {
    Device& device = services().device();
    device.setSleepTimeout(Device::kNeverSleep);

    if (Instance) {
        // The manager of the first scene serves the whole run; this copy goes with its object.
        if (Instance.get() != this) world().destroy(object());
    } else {
        Instance = this;
        NotifyReward = nullptr;  // nothing of an earlier run's manager is left to notify
        world().keepAcrossLoads(object());
    }

    ADMOB_ID = AndroidAdmob_ID;
    bannerSize = sizeFor(_BannerSize);
    device.setQualityLevel(qualityLevelFor(device.systemMemoryMB()));
}

void AdmobAdsManager::onFirstFrame() {
    startSequence(initLater());
    CanShowAppOpenAd = true;
}

Sequence AdmobAdsManager::initLater() {
    co_await waitSeconds(1);
    Init();
}

// ---- start-up ------------------------------------------------------------------------------------

void AdmobAdsManager::Init() {
    log().info("GG >> Admob:Initializing");
    const Handle<AdmobAdsManager> self(this);
    services().ads().initialize([self](const AdapterStatusMap& adapters) {
        if (!self) return;
        self->log().info("GG >> Admob:Initialized");
        for (const auto& [className, status] : adapters) {
            if (!self) return;  // a handler below may have ended the manager's run
            if (status.state == AdapterState::NotReady) {
                self->log().info("GG >> Adapter: " + status.description + " not ready.Name=" + className);
            } else {
                self->log().info("GG >> Adapter: " + className + " is initialized.");
                self->MediationAdapterConsent(className);
            }
        }
    });
}

void AdmobAdsManager::MediationAdapterConsent(const std::string& AdapterClassname) {
    if (AdapterClassname.find("MobileAds") != std::string::npos) {
        log().info("GG >> Admob consent is send");
        isAdmobInitialized = true;
        isAdmobBannerInitialized = true;
        startSequence(LoadDelayedAds());
    }
    if (AdapterClassname.find("AppLovin") != std::string::npos) {
        services().mediation().setAppLovinConsent(true);
        log().info("GG >> AppLovin Consent is sent");
    }
}

Sequence AdmobAdsManager::LoadDelayedAds() {
    // Widening pauses keep the first requests from going out all at once.
    co_await waitSeconds(1);
    LoadAppOpenAd();
    co_await waitSeconds(2);
    LoadSmallBanner();
    co_await waitSeconds(3);
    LoadMediumBanner();
    co_await waitSeconds(4);
    LoadInterstitial();
    co_await waitSeconds(5);
    LoadRewardedVideo();
}

// ---- rewarded request and reward routing ---------------------------------------------------------

void AdmobAdsManager::ShowRewardedAd(int x) {
    rewardType = x;
    const Handle<AdmobAdsManager> self(this);
    ShowRewardedVideo([self] {
        if (self) self->GiveReward();
    });
    CanShowAppOpenAd = false;  // whether or not a video goes up
}

void AdmobAdsManager::GiveReward() {
    log().info("GG >> Admob: Rewarded Ad granted a reward: ");
    log().info("GiveRewards");
    // The type of the latest request decides, even when an earlier request's video is the one
    // that paid out.
    switch (rewardType) {
        case reward_type::kNone:
            break;  // the caller granted its own reward when it asked
        case reward_type::kRemainingAdsText:
            if (SettingsStore* store = runtime().store()) {
                Stored stored(*store);
                stored.set(key::adCountReq, stored.get(key::adCountReq, 0) - 1);
            }
            RewardReceivers::grant(rewardType, log());
            break;
        case reward_type::kFinishUnlockByAds:
            RewardReceivers::grant(rewardType, log());
            log().info("GG >> Admob: unlock-by-ads finishing step called");
            break;
        case reward_type::kFreeTruck:
            RewardReceivers::grant(rewardType, log());
            break;
        case reward_type::kMultiplier:
            // The reward multiplier notices it on its next frame and pays out.
            if (SettingsStore* store = runtime().store()) Stored(*store).set(key::extraReward, "yes");
            break;
        default:
            applyChosenSky(log());  // type 9, and every type the game does not name
            break;
    }
}

HAULAGE_REGISTER(AdmobAdsManager);

}  // namespace haulage::game
