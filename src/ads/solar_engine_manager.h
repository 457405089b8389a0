#pragma once
// The revenue reporter: starts the analytics SDK with the game's application key and forwards
// every paid ad impression to it as an ad-revenue record. The ad code calls
// SolarEngineManager::Instance->ReportRevenue_Admob_SE from its paid-event handlers.

#include <string>

#include "ads/ad_types.h"
#include "platform/core/class_info.h"
#include "platform/services/ads_sdk.h"

namespace haulage::game {

class SolarEngineManager : public Behaviour {
    HAULAGE_CLASS(SolarEngineManager)
public:
    /// The ad unit id of a paid impression.
    class AdmobImpressionData {
    public:
        explicit AdmobImpressionData(std::string adUnit) : adUnit_(std::move(adUnit)) {}
        const std::string& adUnit() const { return adUnit_; }

    private:
        std::string adUnit_;
    };

    std::string appkey;  ///< the analytics application key; set from the game's configuration, never logged

    static inline Handle<SolarEngineManager> Instance;  ///< the reporter that the ad code calls

    static void describe(Describe<SolarEngineManager>& d) { d.HL_FIELD(appkey).HL_FIELD(Instance); }

    void onCreated() override;
    void onFirstFrame() override;

    /// Sends one ad-revenue record for a paid event of `format`.
    void ReportRevenue_Admob_SE(const AdValue& admobAd, AdType format, const AdmobImpressionData& data);

private:
    void onInitCallback(int code);
    static inline Handle<SolarEngineManager> _instance;  // the first reporter created
};

}  // namespace haulage::game
