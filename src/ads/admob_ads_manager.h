#pragma once
// The ad manager: the one implementation of the ad facade, reached through
// AdmobAdsManager::Instance. It keeps the small banner and the medium rectangle, and holds one
// interstitial, one rewarded video and one app-open ad at a time.
//
// Start-up: the manager sits disabled on the ad object with the start gate (Ads_Active), which
// enables it once the device first has a network connection. Its first frame starts the ads SDK
// one second of game time later; when the SDK reports the ad network's own adapter ready, the
// five formats are requested one after another (LoadDelayedAds). The first manager's object
// survives scene loads; a later copy removes its own object.
//
// Every SDK completion and event arrives at a frame boundary. The handlers set on ads hold the
// manager by handle and do nothing once it is gone.
//
// Timing: LoadDelayedAds, the one-second start delay and Openappad wait in game time (they halt
// while the time scale is 0); ShowIAd2 and ShowRad2 wait in real time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/admob_id.h"
#include "ads/mediation_handler.h"
#include "platform/services/ads_sdk.h"
#include "platform/services/device.h"

namespace haulage {
class Services;
}

namespace haulage::game {

class AdmobAdsManager : public MediationHandler {
    HAULAGE_CLASS(AdmobAdsManager)
public:
    /// The small banner's size choice, set in the scene.
    enum class BannerSize : std::int32_t { Small = 0, Smart = 1, LeaderBoard = 2, Adaptive = 3 };

    /// Seconds an app-open ad is offered on resume after it loaded.
    static constexpr std::int64_t APPOPEN_TIMEOUT = 4 * 60 * 60;

    // ---- banners -----------------------------------------------------------------------------
    AdPosition bannerPos = AdPosition::Top;        ///< where the small banner sits
    AdPosition mediumBannerPos = AdPosition::Top;  ///< where the medium rectangle sits
    BannerSize _BannerSize = BannerSize::Small;
    AdSize bannerSize;  ///< chosen from _BannerSize when the manager is created

    // ---- unit ids and start-up ---------------------------------------------------------------
    AdmobId AndroidAdmob_ID;  ///< the unit ids set in the scene
    AdmobId ADMOB_ID;         ///< the record in use: AndroidAdmob_ID from creation on
    bool isAdmobInitialized = false;        ///< the SDK reported itself ready; nothing loads or shows before
    bool isAdmobBannerInitialized = false;  ///< set together with isAdmobInitialized

    std::shared_ptr<BannerView> banner;  ///< the small banner view, once created
    static inline bool isSmallBannerLoaded = false;
    std::shared_ptr<BannerView> mediumbanner;  ///< the medium rectangle view, once created
    static inline bool isMediumBannerLoaded = false;
    static inline bool isMediumBannerShowing = false;

    // ---- full-screen ads ---------------------------------------------------------------------
    std::shared_ptr<FullScreenAd> interstitialAd;
    std::shared_ptr<FullScreenAd> rewardedAd;
    std::shared_ptr<FullScreenAd> appOpenAd;
    LocalTime _expireTime;  ///< the held app-open ad is offered on resume until then (local clock)

    // ---- the facade ------------------------------------------------------------------------
    static inline Handle<AdmobAdsManager> Instance;  ///< the one live manager
    std::int32_t rewardType = -1;                     ///< the type of the latest ShowRewardedAd request
    /// Runs when the rewarded video being shown grants its reward; replaced by every show.
    static inline RewardUserDelegate NotifyReward;
    bool CanShowAppOpenAd = false;  ///< an app-open ad may be shown now (the gate: admob_full_screen.cpp)
    bool firstLaunch = true;        ///< the next app-open ad to load is shown as soon as it loads

    static void describe(Describe<AdmobAdsManager>& d);

    /// Online as the ad code counts it: reachable through carrier data or a local network.
    static bool isOnline(const Device& device);

    // ---- lifecycle ---------------------------------------------------------------------------
    void onCreated() override;
    void onFirstFrame() override;
    void onApplicationPause(bool pauseStatus) override;

    // ---- start-up ----------------------------------------------------------------------------
    /// Starts the ads SDK; its completion logs each adapter and passes consent on.
    void Init();
    /// Per ready adapter: the ad network's own marks the manager ready and starts the first
    /// loads; AppLovin's is told the user consents.
    void MediationAdapterConsent(const std::string& AdapterClassname);
    /// The staggered first loads: app-open, small banner, medium banner, interstitial, rewarded,
    /// 1, 2, 3, 4 and 5 s of game time apart.
    Sequence LoadDelayedAds();

    // ---- the facade's operations ---------------------------------------------------------------
    /// Shows the held rewarded video if it can and grants the reward of type `x` when earned.
    void ShowRewardedAd(int x);
    bool IsRewardedAdAvailable() const { return rewardedReady(); }
    /// Hides both banners.
    void HideAllAds();

    // ---- banners -----------------------------------------------------------------------------
    bool IsBannerAdAvailable() const { return banner != nullptr; }
    bool IsSmallBannerReady() override { return isSmallBannerLoaded; }
    void LoadSmallBanner() override;
    void LoadBannerAd(const std::string& ID);
    void ShowSmallBanner() override;
    void HideSmallBannerEvent() override;
    void DestroyBannerAd();

    bool IsMediumBannerAdAvailable() const { return mediumbanner != nullptr; }
    bool IsMediumBannerReady() override { return isMediumBannerLoaded; }
    void LoadMediumBanner() override;
    void LoadMediumBannerAd(const std::string& ID);
    void ShowMediumBanner() override;
    void HideMediumBannerEvent() override;
    void DestroyMediumBannerAd();

    // ---- interstitial ------------------------------------------------------------------------
    bool IsInterstitialAdAvailable() const { return interstitialReady(); }
    bool IsInterstitialAdReady() override { return interstitialReady(); }
    void LoadInterstitial() override;
    void LoadInterAd(const std::string& ID);
    /// Shows the held interstitial half a second of real time later; with none held and
    /// nothing loading, requests one instead.
    void ShowInterstitial() override;
    void DestroyInterstitialAd();

    // ---- rewarded ----------------------------------------------------------------------------
    bool IsRewardedAdReady() override { return rewardedReady(); }
    void LoadRewardedVideo() override;
    void LoadRewardedAd(const std::string& ID);
    void ShowRewardedVideo(RewardUserDelegate _delegate) override;
    void DestroyRewardedlAd();

    // ---- app-open ----------------------------------------------------------------------------
    /// A held app-open ad that can be shown and has not expired.
    bool IsOpenAppAdAvailable() const;
    void LoadAppOpenAd();
    void adLoadCallback(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error);
    void RegisterEventHandlers(FullScreenAd& ad);
    /// Shows the held app-open ad when app-open showing is allowed now; otherwise nothing.
    void ShowAppOpenAd();
    /// Allows app-open showing again 3 s of game time later.
    Sequence Openappad();

    /// An empty ad request: no keywords, no extras. The SDK here loads every ad with one.
    struct AdRequest {};
    static AdRequest CreateAdRequest() { return {}; }

private:
    Services& services() const;
    bool online() const;
    bool interstitialReady() const { return interstitialAd && interstitialAd->canShow(); }
    bool rewardedReady() const { return rewardedAd && rewardedAd->canShow(); }

    /// The earned-reward notification of ShowRewardedAd: grants by rewardType.
    void GiveReward();
    /// Logs a paid event and reports its revenue.
    void reportPaid(std::string_view what, const AdValue& value, AdType format, const std::string& adUnit);

    Sequence initLater();
    Sequence ShowIAd2();
    Sequence ShowRad2();

    // The SDK raises an ad's events only while the game holds the ad, and a reload replaces the
    // held interstitial or rewarded video, possibly while it is still on screen. So an ad handed
    // to show() is also kept here until it closes (or fails to show without having opened), and
    // its close, and a rewarded video's reward, still arrive.
    struct OnScreen {
        std::shared_ptr<FullScreenAd> ad;
        bool opened = false;
    };
    std::vector<OnScreen> onScreen_;
    void keepUntilClosed(const std::shared_ptr<FullScreenAd>& ad);
    void shownAdOpened(const FullScreenAd* ad);
    void shownAdFailed(const FullScreenAd* ad);
    void shownAdClosed(const FullScreenAd* ad);
};

/// The live ad manager, or null when no scene has created one.
inline AdmobAdsManager* ads() { return AdmobAdsManager::Instance.get(); }

}  // namespace haulage::game

namespace haulage {
template <>
struct EnumDescription<game::AdmobAdsManager::BannerSize> {
    using E = game::AdmobAdsManager::BannerSize;
    static constexpr std::pair<E, std::string_view> entries[] = {
        {E::Small, "Small"}, {E::Smart, "Smart"}, {E::LeaderBoard, "LeaderBoard"}, {E::Adaptive, "Adaptive"}};
};
/// The ads SDK's banner positions, by name in scene files.
template <>
struct EnumDescription<AdPosition> {
    static constexpr std::pair<AdPosition, std::string_view> entries[] = {
        {AdPosition::Top, "Top"},           {AdPosition::Bottom, "Bottom"},
        {AdPosition::TopLeft, "TopLeft"},   {AdPosition::TopRight, "TopRight"},
        {AdPosition::BottomLeft, "BottomLeft"}, {AdPosition::BottomRight, "BottomRight"},
        {AdPosition::Center, "Center"}};
};

}  // namespace haulage
