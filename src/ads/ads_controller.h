#pragma once
// The self-contained ads controller: a scene may carry it in place of, or beside, the ad
// manager. When created it sets the Tavora Ads consent values, starts the ads SDK and loads
// every format itself. It reloads a full-screen format after every close or failed show, uses
// the network's test units in test mode, blocks app-open ads for 15 seconds of game time after
// each interstitial or rewarded video, and reports rewards through its events (listeners grant
// them; the controller grants nothing itself).
//
// Nothing else in the game calls it: its operations are bound to buttons or called by a host
// screen.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ads/ad_types.h"
#include "platform/core/class_info.h"
#include "platform/services/ads_sdk.h"
#include "platform/ui/listeners.h"

namespace haulage::game {

class Ads : public Behaviour {
    HAULAGE_CLASS(Ads)
public:
    enum class BannerAdSize : std::int32_t { BANNER = 0, MEDIUM_RECTANGLE = 1, FULL_BANNER = 2, LEADERBOARD = 3, ADAPTIVE = 4 };
    enum class BannerAdPosition : std::int32_t {
        Top = 0,
        Bottom = 1,
        TopLeft = 2,
        TopRight = 3,
        BottomLeft = 4,
        BottomRight = 5,
        Center = 6
    };

    /// How long app-open ads stay blocked after an interstitial or a rewarded video, in game time.
    static constexpr double kAppOpenBlockSeconds = 15.0;

    static inline Handle<Ads> Instance;  ///< the live controller: the first one created

    bool isTestMode = true;  ///< use the network's test units instead of the production ones

    // Production units, set in the scene; an empty id skips its format silently.
    std::string bannerAdUnitId;
    std::string mrecAdUnitId;
    std::string interstitialAdUnitId;
    std::string rewardedAdUnitId;
    std::string appOpenAdUnitId;

    // The network's test units. Only the Android ones are chosen in this build.
    std::string testAppOpenAdIdAndroid = "ca-app-pub-3940256099942544/3419835294";
    std::string testAppOpenAdIdIos = "ca-app-pub-3940256099942544/5662855259";
    std::string testBannerIdAndroid = "ca-app-pub-3940256099942544/6300978111";
    std::string testBannerIdIos = "ca-app-pub-3940256099942544/2934735716";
    std::string testMrecIdAndroid = "ca-app-pub-3940256099942544/6300978111";  // the banner test unit
    std::string testMrecIdIos = "ca-app-pub-3940256099942544/2934735716";
    std::string testInterstitialIdAndroid = "ca-app-pub-3940256099942544/1033173712";
    std::string testInterstitialIdIos = "ca-app-pub-3940256099942544/4411468910";
    std::string testRewardedIdAndroid = "ca-app-pub-3940256099942544/5224354917";
    std::string testRewardedIdIos = "ca-app-pub-3940256099942544/1712485313";

    BannerAdSize bannerSize = BannerAdSize::BANNER;
    BannerAdPosition bannerPosition = BannerAdPosition::Bottom;

    std::shared_ptr<BannerView> bannerView;  ///< the small banner placement, or none
    std::shared_ptr<BannerView> mrecView;    ///< the medium rectangle placement, or none
    std::shared_ptr<FullScreenAd> interstitialAd;
    std::shared_ptr<FullScreenAd> rewardedAd;
    std::shared_ptr<FullScreenAd> appOpenAd;

    bool isAppOpenAdLoading = false;
    bool isAppOpenAdShowing = false;
    std::int32_t currentRewardId = -1;  ///< the id passed with the latest rewarded request

    /// Raised when a rewarded video grants its reward.
    Listeners<> OnUserEarnedReward;
    /// Raised when a rewarded video closes.
    Listeners<> OnRewardedAdClosed;
    /// Raised with an error message when a rewarded video fails to load or to show.
    Listeners<const std::string&> OnRewardedAdFailedToLoadOrShow;

    bool isAppOpenAdBlocked = false;      ///< set while the block timer runs
    SequenceHandle appOpenAdBlockTimer;   ///< the running block timer, or none

    /// Defined beside the enumerations' descriptions (ads_controller.cpp).
    static void describe(Describe<Ads>& d);

    void onCreated() override;

    /// Opens the ads SDK's ad inspector; its closing result is ignored.
    void OnButtonClick();

    void RequestBanner();
    void ShowBanner();
    void HideBanner();

    void RequestMrec();
    void ShowMrec();
    void HideMrec();

    void LoadInterstitial();
    void ShowInterstitial();

    void LoadRewardedAd();
    void ShowRewardedAd(std::int32_t RewardID);

    void ShowAppOpenAd();

protected:
    // Load completions and the earned-reward handler. Protected rather than private so that a
    // completion the simulated network never sends (an error without a message) can be driven.
    void OnInterstitialLoaded(std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error, std::string adUnit);
    void OnRewardedLoaded(std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error, std::string adUnit);
    void OnAppOpenLoaded(std::shared_ptr<FullScreenAd> ad, const std::optional<AdError>& error, std::string adUnit);
    void OnUserEarnedRewardHandler(const Reward& reward);

private:
    AdSize ConvertBannerSize(BannerAdSize size) const;
    static AdPosition ConvertBannerPosition(BannerAdPosition position);

    const std::string& GetBannerAdUnitId() const;
    const std::string& GetMrecAdUnitId() const;
    const std::string& GetInterstitialAdUnitId() const;
    const std::string& GetRewardedAdUnitId() const;
    const std::string& GetAppOpenAdUnitId() const;

    void SetTavoraConsent();
    void OnAdsInitialized();
    void LoadAppOpenAd();

    /// Paid events go to the revenue reporter, when there is one.
    static void ReportPaid(AdEvents& events, AdType format, std::string adUnit);

    /// Shows or creates a banner placement; shared by the banner and the medium rectangle.
    void RequestPlacement(std::shared_ptr<BannerView>& view, const std::string& adUnit, AdSize size, AdPosition position,
                          AdType format, std::string_view requestedLog);

    void StartAppOpenBlockTimer();
    Sequence AppOpenBlockTimerRoutine();
};

}  // namespace haulage::game

namespace haulage {
template <>
struct EnumDescription<game::Ads::BannerAdSize> {
    using E = game::Ads::BannerAdSize;
    static constexpr std::pair<E, std::string_view> entries[] = {{E::BANNER, "BANNER"},
                                                                 {E::MEDIUM_RECTANGLE, "MEDIUM_RECTANGLE"},
                                                                 {E::FULL_BANNER, "FULL_BANNER"},
                                                                 {E::LEADERBOARD, "LEADERBOARD"},
                                                                 {E::ADAPTIVE, "ADAPTIVE"}};
};
template <>
struct EnumDescription<game::Ads::BannerAdPosition> {
    using E = game::Ads::BannerAdPosition;
    static constexpr std::pair<E, std::string_view> entries[] = {
        {E::Top, "Top"},           {E::Bottom, "Bottom"},           {E::TopLeft, "TopLeft"}, {E::TopRight, "TopRight"},
        {E::BottomLeft, "BottomLeft"}, {E::BottomRight, "BottomRight"}, {E::Center, "Center"}};
};
}  // namespace haulage
