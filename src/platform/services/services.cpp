/*
 * Runs the simulated outside world and one runtime's view of it. Work asked of a service is queued
 * in the shared core with a due time on the runtime's real clock, and the per-frame step advances
 * the simulation's clock, then runs whatever has fallen due. The simulation holds the knobs,
 * failure codes and records behind a shared pointer, so it can outlive the services and be swapped
 * for another. Failure names and default codes come from one table, indexed by the service enum's
 * value.
 */
#include "platform/services/services.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iterator>
#include <stdexcept>

#include "platform/core/runtime_core.h"
#include "platform/services/services_factory.h"
#include "platform/services/services_internal.h"

namespace haulage {

namespace {

// A little slack on the real clock: a latency of 0.5 s at 1/60 s a frame is due in frame 30,
// whatever the rounding of the sum.
constexpr double kClockSlack = 1e-9;

struct FailingService {
    const char* name;
    int defaultCode;
};
// In the order of Simulation::Service. A failing backend reports a missing dependency unless
// told otherwise; a failing analytics start the SDK's "pre-initialisation not called".
constexpr FailingService kFailingServices[] = {
    {"ads-init", 1}, {"ads-inspector", 1},     {"consent-info", 2},   {"consent-form", 5},  {"tavora", 1},
    {"backend", 3},  {"analytics-init", 101}, {"review-request", 1}, {"review-launch", 1},
};
// Catches a missing or extra row only. Two rows in the wrong order still compile, and would give a
// service its neighbour's name and default code.
static_assert(std::size(kFailingServices) == Simulation::kServiceCount);

LocalTime hostLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    // tm_year counts from 1900 and tm_mon from 0, hence the two offsets. The local calendar fields
    // are turned straight into seconds, which gives the local-time epoch LocalTime uses rather
    // than UTC.
    const std::int64_t days = services_detail::daysFromCivil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return {days * 86400 + tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec};
}

}  // namespace

const char* toString(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Mrec: return "mrec";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::AppOpen: return "appopen";
    }
    // Reached only by a value outside the enum, since the switch returns for each named format.
    return "?";
}

std::optional<AdFormat> parseAdFormat(std::string_view name) {
    for (AdFormat f : kAdFormats)
        if (name == toString(f)) return f;
    return std::nullopt;
}

bool isFullScreen(AdFormat format) { return format != AdFormat::Banner && format != AdFormat::Mrec; }

// ---- Simulation ------------------------------------------------------------------------------

Simulation::Simulation() {
    // Amounts are millionths of the currency unit, so 1000 is 0.001 USD and the interstitial's
    // 25000 is 0.025 USD.
    format(AdFormat::Banner).paid = {1000, "USD"};
    format(AdFormat::Mrec).paid = {3000, "USD"};
    format(AdFormat::Interstitial).paid = {25000, "USD"};
    format(AdFormat::Rewarded).paid = {40000, "USD"};
    format(AdFormat::AppOpen).paid = {15000, "USD"};
    adapters = {{"com.google.android.gms.ads.MobileAds", {AdapterState::Ready, "Ready"}},
                {"com.google.ads.mediation.applovin.AppLovinMediationAdapter", {AdapterState::Ready, "Ready"}}};
    clockSetTo_ = hostLocalTime();
    // Picks differ from run to run until seedRandom replaces this seed.
    random_.seed(std::random_device{}());
}

const std::vector<std::string>& Simulation::serviceNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& s : kFailingServices) out.emplace_back(s.name);
        return out;
    }();
    return names;
}

const char* Simulation::serviceName(Service service) { return kFailingServices[static_cast<std::size_t>(service)].name; }

std::optional<Simulation::Service> Simulation::parseService(std::string_view name) {
    for (std::size_t i = 0; i < kServiceCount; ++i)
        if (name == kFailingServices[i].name) return static_cast<Service>(i);
    return std::nullopt;
}

Simulation::Service Simulation::serviceNamed(const std::string& name) {
    if (auto s = parseService(name)) return *s;
    throw std::invalid_argument("no simulated service is called " + name);
}

int Simulation::defaultFailureCode(Service service) { return kFailingServices[static_cast<std::size_t>(service)].defaultCode; }

void Simulation::fail(Service service, std::optional<int> code) {
    // Failing a service that already fails replaces its code. Without a code the table's default
    // is stored, so ConsentForm alone stores 5.
    failures_[static_cast<std::size_t>(service)] = code.value_or(defaultFailureCode(service));
}

void Simulation::setLocalTime(LocalTime t) {
    clockSetTo_ = t;
    clockSetAt_ = realElapsed_;
}

LocalTime Simulation::localTime() const {
    // Whole seconds since the clock was set. The small addition keeps rounding in the summed frame
    // times from losing a second: an elapsed 2.9999999 becomes 3.0000009 and floors to 3, not 2.
    return clockSetTo_.plusSeconds(static_cast<std::int64_t>(std::floor(realElapsed_ - clockSetAt_ + 1e-6)));
}

bool Simulation::bannerVisible(AdFormat f) const {
    return std::any_of(banners.begin(), banners.end(), [f](const BannerRecord& b) { return b.format == f && b.visible; });
}

// ---- The core ----------------------------------------------------------------------------

namespace services_detail {

double Core::now() const { return runtime.time().realClock(); }

void Core::after(double seconds, std::function<void()> run) {
    // A negative delay counts as zero. Even then the callback is only queued, and runs in a later
    // deliverDue, not inside this call.
    pending.push_back({now() + std::max(0.0, seconds), std::move(run)});
}

void Core::deliverDue() {
    const double t = now() + kClockSlack;
    // Due events are moved out of the queue before any runs, because a callback may call after()
    // and so change pending during the loop. What it adds waits for the next call, even with no
    // delay. Order is that of scheduling, not of due time: if a 0.5 s event queued first and a 0.2
    // s event queued second are both due in one frame, the 0.5 s one runs first.
    std::vector<Event> due;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->due <= t) {
            due.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    for (Event& e : due) e.run();
}

void Core::takeScreen(std::uint64_t token, AdFormat format) {
    screenOwner = token;
    sim->showing = format;
}

void Core::releaseScreen(std::uint64_t token) {
    // A late release from an ad that no longer owns the screen must not clear the one that
    // replaced it. Owner 0 means nobody holds the screen.
    if (screenOwner != token) return;
    screenOwner = 0;
    sim->showing.reset();
}

}  // namespace services_detail

// ---- Services ------------------------------------------------------------------------------

std::unique_ptr<Services> simulatedServices(RuntimeCore& core) {
    // Each call makes a new world; a session that keeps one across runtimes passes it to
    // useSimulation.
    return std::make_unique<Services>(core, std::make_shared<Simulation>());
}

Services::Services(RuntimeCore& runtime, std::shared_ptr<Simulation> simulation)
    : core_(std::make_shared<services_detail::Core>(runtime, std::move(simulation))),
      ads_(std::make_unique<services_detail::SimulatedAds>(core_)),
      consent_(std::make_unique<services_detail::SimulatedConsent>(core_)),
      mediation_(std::make_unique<services_detail::SimulatedMediation>(core_)),
      analytics_(std::make_unique<services_detail::SimulatedAnalytics>(core_)),
      backend_(std::make_unique<services_detail::SimulatedBackend>(core_)),
      device_(std::make_unique<services_detail::SimulatedDevice>(core_)),
      browser_(std::make_unique<services_detail::SimulatedBrowser>(core_)),
      notifications_(std::make_unique<services_detail::SimulatedNotifications>(core_)),
      review_(std::make_unique<services_detail::SimulatedReview>(core_)),
      random_(std::make_unique<services_detail::SimulatedRandom>(core_)) {
    // The baseline for the first frame's step, so time the clock had already counted is not added
    // to the simulation.
    core_->lastRealClock = runtime.time().realClock();
}

Services::~Services() {
    // The application is gone: nothing of it stays on screen, nothing more is delivered.
    core_->pending.clear();
    // The simulation may live on in the session, so its on-screen records are cleared here for the
    // next runtime.
    core_->sim->showing.reset();
    core_->sim->banners.clear();
    core_->reapChildren();
}

AdsSdk& Services::ads() { return *ads_; }
ConsentService& Services::consent() { return *consent_; }
MediationConsent& Services::mediation() { return *mediation_; }
Analytics& Services::analytics() { return *analytics_; }
Backend& Services::backend() { return *backend_; }
Device& Services::device() { return *device_; }
Browser& Services::browser() { return *browser_; }
Notifications& Services::notifications() { return *notifications_; }
ReviewFlow& Services::review() { return *review_; }
RandomSource& Services::random() { return *random_; }
Simulation& Services::simulation() { return *core_->sim; }

void Services::useSimulation(std::shared_ptr<Simulation> simulation) {
    core_->pending.clear();
    // With no owner set, an ad shown in the old world can't release the new world's screen.
    core_->screenOwner = 0;
    core_->sim = std::move(simulation);
    core_->refreshBanners();
    notifications_->forget();
}

std::size_t Services::pendingEvents() const { return core_->pending.size(); }

void Services::platformEvents() {
    const double now = core_->now();
    // Time moves before delivery, so callbacks that read the local clock see this frame's time.
    // Only the step since the last frame is added, which is why lastRealClock is updated next.
    core_->sim->advanceRealTime(now - core_->lastRealClock);
    core_->lastRealClock = now;
    core_->reapChildren();
    core_->deliverDue();
    notifications_->deliverDue();  // after the completions: a permission answered this frame counts
}

}  // namespace haulage
