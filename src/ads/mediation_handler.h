#pragma once
// The ad facade every screen asks for ads through: the operations an ad manager implements, and
// the load state of each ad format, shared by the whole game (scripts read them as
// MediationHandler.rAdStatus and so on).
//
// The class is abstract: a scene puts AdmobAdsManager on its object, never this.

#include <functional>
#include <string_view>

#include "ads/ad_types.h"
#include "platform/core/class_info.h"

namespace haulage::game {

class MediationHandler : public Behaviour {
    HAULAGE_ABSTRACT_CLASS(MediationHandler)
public:
    /// The shared statuses; the class itself cannot be placed in a scene.
    static void describe(Describe<MediationHandler>& d) { describeStatuses(d); }

    /// Told that the user earned the reward of the rewarded video being shown.
    using RewardUserDelegate = std::function<void()>;

    // Load state of each format, all NotLoaded at program start. Only iAdStatus, smallBannerStatus,
    // mediumBannerStatus and rAdStatus are kept up to date; the others stay NotLoaded.
    static inline AdLoadingStatus iAdStatus = AdLoadingStatus::NotLoaded;  ///< the interstitial
    static inline AdLoadingStatus iAdSet2Status = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus iAdStatusStatic = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus smallBannerStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus smallAdaptiveBannerStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus smallSmartBannerStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus mediumBannerStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus vAdStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus rAdStatus = AdLoadingStatus::NotLoaded;  ///< the rewarded video
    static inline AdLoadingStatus riAdStatus = AdLoadingStatus::NotLoaded;
    static inline AdLoadingStatus aoAdStatus = AdLoadingStatus::NotLoaded;  ///< the app-open ad keeps none

    /// Adds the shared statuses to a class description (this one's and the managers').
    template <class D>
    static void describeStatuses(D& d) {
        d.HL_FIELD(iAdStatus).HL_FIELD(iAdSet2Status).HL_FIELD(iAdStatusStatic).HL_FIELD(smallBannerStatus)
            .HL_FIELD(smallAdaptiveBannerStatus).HL_FIELD(smallSmartBannerStatus).HL_FIELD(mediumBannerStatus)
            .HL_FIELD(vAdStatus).HL_FIELD(rAdStatus).HL_FIELD(riAdStatus).HL_FIELD(aoAdStatus);
    }

    virtual bool IsRewardedAdReady() = 0;
    virtual bool IsMediumBannerReady() = 0;
    virtual bool IsSmallBannerReady() = 0;
    virtual bool IsInterstitialAdReady() = 0;
    virtual void LoadSmallBanner() = 0;
    virtual void LoadMediumBanner() = 0;
    virtual void LoadInterstitial() = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowSmallBanner() = 0;
    virtual void ShowMediumBanner() = 0;
    virtual void HideSmallBannerEvent() = 0;
    virtual void HideMediumBannerEvent() = 0;
    /// Shows the held rewarded video if it can; `_delegate` runs when the user earns the reward.
    virtual void ShowRewardedVideo(RewardUserDelegate _delegate) = 0;

    /// Hides the medium rectangle (HideMediumBannerEvent), nothing more.
    void hideMediumBanner() { HideMediumBannerEvent(); }
};

}  // namespace haulage::game
