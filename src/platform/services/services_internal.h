#pragma once
// Inside the simulated services: the shared core (the delivery queue, what is on screen) and
// the classes that implement each service interface. Ads hold the core weakly, so an ad the
// game keeps after its runtime has gone does nothing.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/services/services.h"

namespace haulage {
class RuntimeCore;
}

namespace haulage::services_detail {

class SimBanner;

/// Days from 1970-01-01 to the given date of the proleptic Gregorian calendar.
std::int64_t daysFromCivil(std::int64_t year, int month, int day);

struct Core {
    Core(RuntimeCore& rt, std::shared_ptr<Simulation> simulation) : runtime(rt), sim(std::move(simulation)) {}

    RuntimeCore& runtime;
    std::shared_ptr<Simulation> sim;

    /// The real clock of the runtime.
    double now() const;
    /// Runs `run` at the first frame boundary at least `seconds` of real time from now (and
    /// never inside the current call).
    void after(double seconds, std::function<void()> run);
    /// Runs everything due, in the order it was scheduled; what it schedules waits for a
    /// later boundary.
    void deliverDue();

    struct Event {
        double due = 0;
        std::function<void()> run;
    };
    std::vector<Event> pending;  // in schedule order
    double lastRealClock = 0;    // for the simulation's local clock

    /// The full-screen ad that has the screen (0: none) and the next token to hand out.
    std::uint64_t screenOwner = 0;
    std::uint64_t nextScreenToken = 1;
    void takeScreen(std::uint64_t token, AdFormat format);
    void releaseScreen(std::uint64_t token);

    std::vector<std::weak_ptr<SimBanner>> banners;
    /// Rewrites the simulation's banner records from the live banner views.
    void refreshBanners();

    /// Browser processes started and not yet reaped.
    std::vector<pid_t> children;
    void reapChildren();

    int nextResponseId = 1;
};

class SimulatedAds : public AdsSdk {
public:
    explicit SimulatedAds(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    void initialize(std::function<void(const AdapterStatusMap&)> done) override;
    std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size, AdPosition position) override;
    void loadInterstitial(const std::string& adUnitId, AdLoaded done) override;
    void loadRewarded(const std::string& adUnitId, AdLoaded done) override;
    void loadAppOpen(const std::string& adUnitId, AdLoaded done) override;
    void openAdInspector(std::function<void(std::optional<AdError>)> done) override;

private:
    void loadFullScreen(AdFormat format, const std::string& adUnitId, AdLoaded done);
    std::shared_ptr<Core> core_;
};

class SimulatedConsent : public ConsentService {
public:
    explicit SimulatedConsent(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    void requestInfoUpdate(const ConsentRequestParameters& params,
                           std::function<void(std::optional<ConsentError>)> done) override;
    void loadAndShowFormIfRequired(std::function<void(std::optional<ConsentError>)> done) override;
    bool canRequestAds() const override;
    void reset() override;

private:
    std::shared_ptr<Core> core_;
};

class SimulatedMediation : public MediationConsent {
public:
    explicit SimulatedMediation(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    void setAppLovinConsent(bool consent) override;
    std::optional<std::string> setTavoraConsent(const std::string& key, bool value) override;

private:
    std::shared_ptr<Core> core_;
};

class SimulatedAnalytics : public Analytics {
public:
    explicit SimulatedAnalytics(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    void preInitialize(const std::string& appKey) override;
    void initialize(const std::string& appKey, const AnalyticsConfig& config, std::function<void(int code)> done) override;
    void trackAdImpression(const AdImpressionRecord& record) override;

private:
    std::shared_ptr<Core> core_;
    bool warnedUnwritable_ = false;
};

class SimulatedBackend : public Backend {
public:
    explicit SimulatedBackend(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    void checkAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    std::string defaultApp() const override;

private:
    std::shared_ptr<Core> core_;
    bool resolved_ = false;
};

class SimulatedDevice : public Device {
public:
    explicit SimulatedDevice(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    NetworkReachability reachability() const override;
    void setSleepTimeout(int timeout) override;
    int sleepTimeout() const override;
    void setQualityLevel(int level) override;
    int qualityLevel() const override;
    int systemMemoryMB() const override;
    PlatformKind platform() const override;
    LocalTime localTime() const override;

private:
    std::shared_ptr<Core> core_;
};

class SimulatedBrowser : public Browser {
public:
    explicit SimulatedBrowser(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    bool open(const std::string& url) override;

private:
    std::shared_ptr<Core> core_;
};

class SimulatedNotifications : public Notifications {
public:
    explicit SimulatedNotifications(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    bool hasPermission(const std::string& permission) override;
    void requestPermission(const std::string& permission) override;
    void registerChannel(const NotificationChannel& channel) override;
    int sendNotification(const LocalNotification& notification, const std::string& channelId) override;
    void cancelAllScheduledNotifications() override;
    std::vector<ScheduledNotification> scheduled() override;

    /// Frame step 1: the notifications whose fire time has come leave the schedule and are shown.
    void deliverDue();
    /// Forgets the book read for another world (it is read again from the store's directory).
    void forget() { book_.reset(); }

private:
    /// The book, read on first use from beside the store (in memory only without a store).
    NotificationBook& book();
    void save();
    void showOnDesktop(const ScheduledNotification& n);

    std::shared_ptr<Core> core_;
    std::optional<NotificationBook> book_;
    std::filesystem::path file_;  // empty: no store, nothing written
    bool warnedUnwritable_ = false;
    bool desktopUnavailable_ = false;
};

class SimulatedReview : public ReviewFlow {
public:
    explicit SimulatedReview(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    void requestReviewFlow(std::function<void(std::optional<ReviewTicket>, ReviewError)> done) override;
    void launchReviewFlow(const ReviewTicket& ticket, std::function<void(ReviewError)> done) override;

private:
    std::shared_ptr<Core> core_;
    std::set<std::uint64_t> unusedTickets_;
    std::uint64_t nextTicket_ = 1;
};

class SimulatedRandom : public RandomSource {
public:
    explicit SimulatedRandom(std::shared_ptr<Core> core) : core_(std::move(core)) {}
    int index(int count) override;

private:
    std::shared_ptr<Core> core_;
};

}  // namespace haulage::services_detail
