#pragma once
// The services behind the game, as they run here: a simulated ad network with its consent
// service and mediation adapters, analytics, the mobile backend, the device, the browser, local
// notifications, the store review flow and the random source of game code.
//
// `Simulation` is the simulated outside world: the knobs scripts and tests turn (fill, latency,
// the viewer, failures, device facts) and the records they inspect (what is on screen, what
// was sent). One Simulation belongs to a session and outlives its runtimes, so a relaunch
// meets the same world. `Services` is one runtime's view of it: it implements every service
// interface and delivers their completions and events at frame step 1, in the order they were
// scheduled, never inside the call that caused them.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/frame_system.h"
#include "platform/services/ads_sdk.h"
#include "platform/services/analytics.h"
#include "platform/services/consent.h"
#include "platform/services/device.h"
#include "platform/services/notifications.h"
#include "platform/services/random.h"
#include "platform/services/review.h"

namespace haulage {

class RuntimeCore;

enum class AdFormat { Banner, Mrec, Interstitial, Rewarded, AppOpen };
inline constexpr std::array<AdFormat, 5> kAdFormats = {AdFormat::Banner, AdFormat::Mrec, AdFormat::Interstitial,
                                                       AdFormat::Rewarded, AdFormat::AppOpen};
/// "banner", "mrec", "interstitial", "rewarded", "appopen".
const char* toString(AdFormat format);
std::optional<AdFormat> parseAdFormat(std::string_view name);
bool isFullScreen(AdFormat format);

/// What the simulated viewer does with a rewarded video.
enum class Viewer { Watch, Close };

class Simulation {
public:
    Simulation();

    // ---- The outside world's knobs -------------------------------------------------------

    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;

    struct FormatKnobs {
        bool fill = true;
        AdValue paid;  ///< sent with each impression
    };
    FormatKnobs& format(AdFormat f) { return formats_[static_cast<std::size_t>(f)]; }
    const FormatKnobs& format(AdFormat f) const { return formats_[static_cast<std::size_t>(f)]; }

    double loadLatency = 0.5;     ///< real seconds an ad load takes
    double dwell = 2.0;           ///< real seconds the viewer spends on a full-screen ad
    Viewer viewer = Viewer::Watch;
    Reward reward{"coins", 1};    ///< what a watched rewarded video earns
    /// Real seconds the SDK start, consent, backend, analytics start and ad inspector take
    /// (0: the next frame boundary).
    double serviceLatency = 0;
    AdapterStatusMap adapters;    ///< what the SDK reports when it starts

    /// The services that can be made to fail. A failure carries a code; without one the
    /// service's default code is used (defaultFailureCode). What each one does:
    ///   AdsInit        the SDK starts with every adapter NotReady
    ///   AdsInspector   the ad inspector closes with an error
    ///   ConsentInfo    the consent information update completes with an error
    ///   ConsentForm    the form step completes with an error (form required or not)
    ///   Tavora         setting a Tavora Ads consent value fails
    ///   Backend        the dependency check reports 1 disabled, 2 invalid, 3 missing, else other
    ///   AnalyticsInit  analytics' start completes with the code
    ///   ReviewRequest, ReviewLaunch  for the store review flow
    enum class Service {
        AdsInit,
        AdsInspector,
        ConsentInfo,
        ConsentForm,
        Tavora,
        Backend,
        AnalyticsInit,
        ReviewRequest,
        ReviewLaunch,
    };
    static constexpr std::size_t kServiceCount = 9;
    /// "ads-init", "consent-info", ... (the names of the console's fail and heal).
    static const char* serviceName(Service service);
    static std::optional<Service> parseService(std::string_view name);
    /// Every service name, in declaration order.
    static const std::vector<std::string>& serviceNames();
    static int defaultFailureCode(Service service);

    void fail(Service service, std::optional<int> code = std::nullopt);
    void heal(Service service) { failures_[static_cast<std::size_t>(service)].reset(); }
    void healAll() { failures_.fill(std::nullopt); }
    /// The failure code while `service` is failing.
    std::optional<int> failure(Service service) const { return failures_[static_cast<std::size_t>(service)]; }
    /// The same by name; a name that is not a service's throws std::invalid_argument.
    void fail(const std::string& service, std::optional<int> code = std::nullopt) { fail(serviceNamed(service), code); }
    void heal(const std::string& service) { heal(serviceNamed(service)); }
    std::optional<int> failure(const std::string& service) const { return failure(serviceNamed(service)); }

    bool consentFormRequired = false;
    /// What the consent service answers before any form has been completed.
    bool canRequestAds = true;

    int systemMemoryMB = 4096;
    PlatformKind platform = PlatformKind::Android;
    /// The local clock: set to a time, it moves on with the real time of the runs.
    void setLocalTime(LocalTime t);
    LocalTime localTime() const;
    /// Real time passes (the services call this each frame).
    void advanceRealTime(double seconds) { realElapsed_ += seconds; }

    /// The browser only records what it is asked to open (scripted runs); otherwise it also
    /// hands the address to the desktop's opener.
    bool browserRecordsOnly = true;

    /// A message the device shows over the game for a while (a played game's window draws it),
    /// such as a platform problem the player should know about; empty when there is none.
    std::string deviceNotice;

    /// What the user answers when the game asks for a permission.
    bool grantsPermissions = true;
    /// Due notifications are also handed to the desktop's notification service (a played
    /// game); otherwise they are only recorded.
    bool desktopNotifications = false;
    /// Real seconds a review request or launch takes to complete.
    double reviewLatency = 0.05;

    /// Seeds the random source of game code (scripted runs use a fixed seed).
    void seedRandom(std::uint32_t seed) { random_.seed(seed); }
    std::mt19937& randomEngine() { return random_; }

    // ---- Records -----------------------------------------------------------------------

    /// The full-screen ad on screen.
    std::optional<AdFormat> showing;
    struct BannerRecord {
        std::string adUnitId;
        AdFormat format = AdFormat::Banner;
        AdPosition position = AdPosition::Bottom;
        bool loaded = false;
        bool visible = false;
    };
    /// The live banner views, in creation order.
    std::vector<BannerRecord> banners;
    bool bannerVisible(AdFormat format) const;

    bool consentObtained = false;  ///< a consent form was completed (survives relaunch)
    int consentInfoRequests = 0;
    int consentFormsShown = 0;
    /// Every Tavora consent value set, in order.
    std::vector<std::pair<std::string, bool>> tavoraConsent;
    std::optional<bool> appLovinConsent;
    int adsInitializations = 0;
    int adInspectorOpens = 0;

    std::vector<std::string> openedUrls;

    int analyticsPreInitializations = 0;
    struct AnalyticsInit {
        bool logEnabled = false;
        int code = 0;  ///< what the initialisation completed (or will complete) with
    };
    std::vector<AnalyticsInit> analyticsInits;
    /// Every ad-revenue record sent, in order.
    std::vector<AdImpressionRecord> analyticsRecords;
    /// A record as one line of JSON (the form of the analytics file).
    static std::string toJsonLine(const AdImpressionRecord& record);

    int backendChecks = 0;

    int permissionRequests = 0;
    /// Every notification that fell due with the permission granted, in order.
    std::vector<ScheduledNotification> shownNotifications;
    int reviewRequests = 0;
    /// Review flows launched with a good ticket (the store decides whether it prompts).
    int reviewLaunches = 0;

    int sleepTimeout = Device::kSystemSleep;  ///< as set by the game
    int qualityLevel = 0;                      ///< as set by the game

private:
    std::array<FormatKnobs, kAdFormats.size()> formats_;
    static Service serviceNamed(const std::string& name);

    std::array<std::optional<int>, kServiceCount> failures_;
    LocalTime clockSetTo_;
    double clockSetAt_ = 0;  // realElapsed_ when the clock was set
    double realElapsed_ = 0;
    std::mt19937 random_;
};

namespace services_detail {
struct Core;
class SimulatedAds;
class SimulatedConsent;
class SimulatedMediation;
class SimulatedAnalytics;
class SimulatedBackend;
class SimulatedDevice;
class SimulatedBrowser;
class SimulatedNotifications;
class SimulatedReview;
class SimulatedRandom;
}  // namespace services_detail

class Services : public FrameSystem {
public:
    Services(RuntimeCore& runtime, std::shared_ptr<Simulation> simulation);
    ~Services() override;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    AdsSdk& ads();
    ConsentService& consent();
    MediationConsent& mediation();
    Analytics& analytics();
    Backend& backend();
    Device& device();
    Browser& browser();
    Notifications& notifications();
    ReviewFlow& review();
    RandomSource& random();
    Simulation& simulation();

    /// Switches to another simulated world (a session's, shared by its runtimes). Meant for
    /// a fresh runtime: anything already scheduled is dropped.
    void useSimulation(std::shared_ptr<Simulation> simulation);

    /// Completions and events scheduled and not yet delivered.
    std::size_t pendingEvents() const;

    /// Frame step 1: delivers every completion and event that is due, in schedule order.
    void platformEvents() override;

private:
    std::shared_ptr<services_detail::Core> core_;
    std::unique_ptr<services_detail::SimulatedAds> ads_;
    std::unique_ptr<services_detail::SimulatedConsent> consent_;
    std::unique_ptr<services_detail::SimulatedMediation> mediation_;
    std::unique_ptr<services_detail::SimulatedAnalytics> analytics_;
    std::unique_ptr<services_detail::SimulatedBackend> backend_;
    std::unique_ptr<services_detail::SimulatedDevice> device_;
    std::unique_ptr<services_detail::SimulatedBrowser> browser_;
    std::unique_ptr<services_detail::SimulatedNotifications> notifications_;
    std::unique_ptr<services_detail::SimulatedReview> review_;
    std::unique_ptr<services_detail::SimulatedRandom> random_;
};

}  // namespace haulage
