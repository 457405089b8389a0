// The simulated analytics SDK and mobile backend.
//
// Analytics records what it is sent: each ad-revenue record in the simulation and as one JSON
// line in analytics.jsonl beside the stored settings, so a run's reports can be inspected. The
// application key is taken and never kept or written anywhere.

#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/core/runtime_core.h"
#include "platform/services/services_internal.h"
#include "platform/store/settings_store.h"

namespace haulage {

const char* toString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

std::string Simulation::toJsonLine(const AdImpressionRecord& r) {
    nlohmann::ordered_json j;
    j["adNetwork"] = r.adNetwork;
    j["mediationPlatform"] = r.mediationPlatform;
    j["adAppId"] = r.adAppId ? nlohmann::ordered_json(*r.adAppId) : nlohmann::ordered_json(nullptr);
    j["adUnitId"] = r.adUnitId;
    j["adType"] = r.adType;
    j["ecpm"] = r.ecpm;
    j["currency"] = r.currency;
    j["rendered"] = r.rendered;
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace services_detail {

namespace {
// The SDK's own codes for a start that went wrong.
constexpr int kNotPreInitialized = 101;
constexpr int kIllegalAppKey = 102;
}  // namespace

void SimulatedAnalytics::preInitialize(const std::string& /*appKey*/) { ++core_->sim->analyticsPreInitializations; }

void SimulatedAnalytics::initialize(const std::string& appKey, const AnalyticsConfig& config, std::function<void(int)> done) {
    Simulation& sim = *core_->sim;
    int code = 0;
    if (auto failing = sim.failure(Simulation::Service::AnalyticsInit)) code = *failing;
    else if (sim.analyticsPreInitializations == 0) code = kNotPreInitialized;
    else if (appKey.empty()) code = kIllegalAppKey;
    sim.analyticsInits.push_back({config.logEnabled, code});
    core_->after(sim.serviceLatency, [code, done = std::move(done)] {
        if (done) done(code);
    });
}

void SimulatedAnalytics::trackAdImpression(const AdImpressionRecord& record) {
    core_->sim->analyticsRecords.push_back(record);
    SettingsStore* store = core_->runtime.store();
    if (!store) return;  // no data directory: the records stay in memory
    const auto file = store->file().parent_path() / "analytics.jsonl";
    std::ofstream out(file, std::ios::app);
    out << Simulation::toJsonLine(record) << '\n';
    out.flush();
    if (!out && !warnedUnwritable_) {
        warnedUnwritable_ = true;
        core_->runtime.log().warningf("Analytics records cannot be written to {}", file.string());
    }
}

void SimulatedBackend::checkAndFixDependencies(std::function<void(DependencyStatus)> done) {
    Simulation& sim = *core_->sim;
    ++sim.backendChecks;
    DependencyStatus status = DependencyStatus::Available;
    if (auto code = sim.failure(Simulation::Service::Backend)) {
        switch (*code) {
            case 1: status = DependencyStatus::UnavailableDisabled; break;
            case 2: status = DependencyStatus::UnavailableInvalid; break;
            case 3: status = DependencyStatus::UnavailableMissing; break;
            default: status = DependencyStatus::UnavailableOther; break;
        }
    }
    core_->after(sim.serviceLatency, [this, status, done = std::move(done)] {
        if (status == DependencyStatus::Available) resolved_ = true;
        if (done) done(status);
    });
}

std::string SimulatedBackend::defaultApp() const { return resolved_ ? "[DEFAULT]" : ""; }

}  // namespace services_detail
}  // namespace haulage
