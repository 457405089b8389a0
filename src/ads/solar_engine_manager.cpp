#include "ads/solar_engine_manager.h"

#include <string_view>

#include "platform/runtime/runtime.h"
#include "platform/services/services.h"

namespace haulage::game {

namespace {

/// What the analytics SDK's initialisation codes mean; other codes get no second line.
std::string_view initOutcome(int code) {
    switch (code) {
        case 0: return "Initialization success";
        case 101: return "Initialization failed, as pre-initialization is not called";
        case 102: return "Initialization failed, due to illegal appkey";
        case 103: return "Initialization failed, due to null context (Android only)";
        case 104: return "Initialization failed, due to missing distinct_id (Android only)";
        default: return {};
    }
}

}  // namespace

void SolarEngineManager::onCreated() {
    // The first reporter serves the whole run; a copy brought in by a later scene goes away.
    if (_instance) {
        if (_instance.get() != this) object().destroy();
        return;
    }
    _instance = this;
    Instance = this;
    world().keepAcrossLoads(object());
}

void SolarEngineManager::onFirstFrame() {
    if (_instance.get() != this) return;  // a later copy, removed at the end of this frame
    Analytics& analytics = runtime().services().analytics();
    analytics.preInitialize(appkey);
    AnalyticsConfig config;
    config.logEnabled = true;
    const Handle<SolarEngineManager> self(this);
    analytics.initialize(appkey, config, [self](int code) {
        if (self) self->onInitCallback(code);
    });
}

void SolarEngineManager::onInitCallback(int code) {
    log().info("code:" + std::to_string(code));
    if (const std::string_view outcome = initOutcome(code); !outcome.empty()) log().info(outcome);
}

void SolarEngineManager::ReportRevenue_Admob_SE(const AdValue& admobAd, AdType format, const AdmobImpressionData& data) {
    AdImpressionRecord record;
    record.adNetwork = "admob";
    record.mediationPlatform = "admob";
    record.adAppId = std::nullopt;
    record.adUnitId = data.adUnit();
    record.adType = static_cast<int>(format);
    // The paid value is in millionths of the currency unit: per mille impressions, that is
    // the value divided by 1000.
    record.ecpm = static_cast<double>(admobAd.valueMicros) / 1000.0;
    record.currency = admobAd.currencyCode;
    record.rendered = true;
    runtime().services().analytics().trackAdImpression(record);
}

HAULAGE_REGISTER(SolarEngineManager);

}  // namespace haulage::game
