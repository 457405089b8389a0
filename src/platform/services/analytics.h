#pragma once
// The analytics SDK (ad-revenue records) and the mobile backend SDK.

#include <functional>
#include <optional>
#include <string>

namespace haulage {

struct AnalyticsConfig {
    bool logEnabled = false;
};

/// One ad impression with its revenue.
struct AdImpressionRecord {
    std::string adNetwork;
    std::string mediationPlatform;
    std::optional<std::string> adAppId;
    std::string adUnitId;
    int adType = 0;
    double ecpm = 0;
    std::string currency;
    bool rendered = true;
};

class Analytics {
public:
    virtual ~Analytics() = default;
    virtual void preInitialize(const std::string& appKey) = 0;
    /// `done` receives the SDK's initialisation code (0 is success) at a frame boundary.
    virtual void initialize(const std::string& appKey, const AnalyticsConfig& config, std::function<void(int code)> done) = 0;
    virtual void trackAdImpression(const AdImpressionRecord& record) = 0;
};

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableInvalid, UnavailableMissing, UnavailableOther };
/// "Available", "UnavailableMissing", ...
const char* toString(DependencyStatus status);

class Backend {
public:
    virtual ~Backend() = default;
    /// Checks and fixes the SDK's dependencies; `done` runs on the main thread.
    virtual void checkAndFixDependencies(std::function<void(DependencyStatus)> done) = 0;
    /// The default application object's name, once dependencies are resolved ("[DEFAULT]").
    virtual std::string defaultApp() const = 0;
};

}  // namespace haulage
