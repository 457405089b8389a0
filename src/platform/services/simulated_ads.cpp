// The simulated ad network: SDK start, banner views and full-screen ads.
//
// Every completion and event goes through the core's queue, so it arrives at a frame boundary.
// Scheduled work holds ads weakly and looks again before each handler: an ad the game has
// dropped or destroyed raises nothing more, even in the middle of a sequence of events.

#include <fmt/format.h>

#include "platform/services/services_internal.h"

namespace haulage {

std::string AdError::text() const { return fmt::format("Code: {}, Message: {}", code, message); }

namespace services_detail {

namespace {

// Load errors and show errors number their codes separately, so a code alone does not identify the
// error: 2 is a network error from a load but "already showing" from a show.
const AdError kNoFill{3, "No fill."};
const AdError kNetworkError{2, "Network error."};
const AdError kAlreadyShown{1, "The ad has already been shown."};
const AdError kAnotherShowing{2, "An ad is already showing."};

/// The error a load made now would end with, or none when it fills.
std::optional<AdError> loadOutcome(const Simulation& sim, AdFormat format) {
    // The network is asked before the fill setting, so an unreachable network with fill switched
    // off gives kNetworkError and not kNoFill.
    if (sim.reachability == NetworkReachability::NotReachable) return kNetworkError;
    if (!sim.format(format).fill) return kNoFill;
    return std::nullopt;
}

}  // namespace

// ---- Banner views ----------------------------------------------------------------------------

class SimBanner : public BannerView, public std::enable_shared_from_this<SimBanner> {
public:
    // Scheduled work uses weak_from_this(), which works only when a shared_ptr owns the view;
    // createBanner makes it with make_shared for that reason.
    SimBanner(std::weak_ptr<Core> core, std::string adUnitId, AdFormat format, AdPosition position)
        : core_(std::move(core)), adUnitId_(std::move(adUnitId)), format_(format), position_(position) {}

    ~SimBanner() override {
        if (auto core = core_.lock()) core->refreshBanners();  // this view is already out of the list
    }

    void load() override {
        auto core = core_.lock();
        if (!core || destroyed_) return;
        // The outcome and the latency are both fixed when load() is called. A change to the
        // simulation while the load is waiting affects the next load, not this one.
        const std::optional<AdError> error = loadOutcome(*core->sim, format_);
        core->after(core->sim->loadLatency, [weak = weak_from_this(), error] {
            auto self = weak.lock();
            if (!self || self->destroyed_) return;
            // A failed load leaves loaded_ as it was, so a view filled by an earlier load stays
            // visible.
            if (error) {
                // The handler is copied before the call, so one that replaces or clears itself
                // does not destroy the function that is running.
                if (auto h = self->onLoadFailed) h(*error);
                return;
            }
            self->loaded_ = true;
            self->impressionDue_ = true;
            // The banner records are refreshed before onLoaded runs, so the handler already finds
            // this view marked as loaded.
            self->changed();
            if (auto h = self->onLoaded) h();
            // If onLoaded destroyed the view, this still queues a check, but visible() is false by
            // then and nothing is recorded.
            self->checkImpressionLater();
        });
    }

    void show() override {
        if (destroyed_) return;
        hidden_ = false;
        changed();
        // An impression that came due while the view was hidden is still waiting; showing the view
        // queues the check again.
        checkImpressionLater();
    }

    void hide() override {
        if (destroyed_) return;
        hidden_ = true;
        changed();
    }

    void setPosition(AdPosition position) override {
        if (destroyed_) return;
        position_ = position;
        changed();
    }

    void destroy() override {
        destroyed_ = true;
        // The refresh drops the record at once, even if the game keeps its pointer to the
        // destroyed view.
        changed();
    }

    bool visible() const override { return loaded_ && !hidden_ && !destroyed_; }

    Simulation::BannerRecord record() const { return {adUnitId_, format_, position_, loaded_, visible()}; }
    bool destroyed() const { return destroyed_; }

private:
    void changed() {
        if (auto core = core_.lock()) core->refreshBanners();
    }

    /// A loaded view records one impression per load, at the first boundary it is visible at.
    void checkImpressionLater() {
        auto core = core_.lock();
        if (!core || !impressionDue_) return;
        core->after(0, [weak = weak_from_this()] {
            auto self = weak.lock();
            // Several checks may be queued, for instance by onLoaded calling show(). The first to
            // find the view visible clears impressionDue_ and the others stop here. A hidden view
            // keeps the flag for a later show().
            if (!self || !self->impressionDue_ || !self->visible()) return;
            auto core = self->core_.lock();
            if (!core) return;
            self->impressionDue_ = false;
            const AdValue paid = core->sim->format(self->format_).paid;
            if (auto h = self->events.onImpression) h();
            // onImpression may destroy the view, in which case onPaid must not follow.
            if (self->destroyed_) return;
            if (auto h = self->events.onPaid) h(paid);
        });
    }

    std::weak_ptr<Core> core_;
    std::string adUnitId_;
    AdFormat format_;
    AdPosition position_;
    bool loaded_ = false;
    bool hidden_ = false;
    bool destroyed_ = false;
    bool impressionDue_ = false;
};

// The records are rebuilt from nothing on each change, so no view has to find and update its own
// entry. Views not yet loaded are listed too; destroyed ones are left out but stay in `banners`
// until their last owner lets go.
void Core::refreshBanners() {
    sim->banners.clear();
    std::erase_if(banners, [](const std::weak_ptr<SimBanner>& w) { return w.expired(); });
    for (auto& w : banners)
        if (auto b = w.lock(); b && !b->destroyed()) sim->banners.push_back(b->record());
}

// ---- Full-screen ads --------------------------------------------------------------------------

class SimFullScreenAd : public FullScreenAd, public std::enable_shared_from_this<SimFullScreenAd> {
public:
    SimFullScreenAd(std::weak_ptr<Core> core, AdFormat format, int responseId)
        : core_(std::move(core)), format_(format), responseId_(responseId) {}

    // This does not ask whether another ad has the screen, so show() can still end in
    // kAnotherShowing after a true result.
    bool canShow() const override { return !shown_ && !destroyed_ && !core_.expired(); }

    // An ad goes up in two queued steps: at the next boundary onOpened, onImpression and onPaid,
    // then after the dwell time the reward, if earned, and onClosed. A refused show reports
    // onFailedToShow through the queue as well, so no handler runs inside this call.
    void show(std::function<void(const Reward&)> onEarned) override {
        auto core = core_.lock();
        if (!core || destroyed_) return;
        const std::weak_ptr<SimFullScreenAd> weak = weak_from_this();
        // An ad refused because another one has the screen keeps shown_ false and can be shown
        // later; one that was already shown is used up.
        if (shown_ || core->screenOwner != 0) {
            const AdError error = shown_ ? kAlreadyShown : kAnotherShowing;
            core->after(0, [weak, error] { raise(weak, &AdEvents::onFailedToShow, error); });
            return;
        }
        // This is set in the call and not at the boundary, so a second show() in the same frame is
        // refused with kAlreadyShown.
        shown_ = true;
        const std::uint64_t token = core->nextScreenToken++;
        core->takeScreen(token, format_);

        // The viewer and the network are as they are when the ad goes up.
        const Simulation& sim = *core->sim;
        const AdValue paid = sim.format(format_).paid;
        const double dwell = sim.dwell;
        // Only a rewarded ad with a viewer set to Watch carries a reward. Any other combination
        // still opens and closes normally, without calling onEarned.
        const std::optional<Reward> reward =
            format_ == AdFormat::Rewarded && sim.viewer == Viewer::Watch ? std::optional<Reward>(sim.reward) : std::nullopt;
        // The queue belongs to the core, so a strong pointer captured in a queued function would
        // make the core keep itself alive.
        std::weak_ptr<Core> weakCore = core;

        core->after(0, [weak, weakCore, token, paid, dwell, reward, onEarned = std::move(onEarned)] {
            auto core = weakCore.lock();
            if (!core) return;
            if (!live(weak)) {  // dropped before it went up: the screen is free again
                core->releaseScreen(token);
                return;
            }
            raise(weak, &AdEvents::onOpened);
            raise(weak, &AdEvents::onImpression);
            raise(weak, &AdEvents::onPaid, paid);
            core->after(dwell, [weak, weakCore, token, reward, onEarned] {
                auto core = weakCore.lock();
                if (!core) return;
                // The screen is released before asking whether the ad is still live, so an ad
                // dropped or destroyed while it was up gives the screen back too. It also comes
                // before the reward and close handlers.
                core->releaseScreen(token);
                if (reward && onEarned)
                    if (auto self = live(weak)) onEarned(*reward);
                // `raise` looks at the ad again, so an onEarned that drops or destroys it
                // suppresses onClosed.
                raise(weak, &AdEvents::onClosed);
            });
        });
    }

    void destroy() override { destroyed_ = true; }

    std::string responseInfo() const override {
        // The number is padded to six digits, so a response id of 7 reads "sim-000007".
        return fmt::format("Response ID: sim-{:06}, Network: simulated {}", responseId_, toString(format_));
    }

private:
    static std::shared_ptr<SimFullScreenAd> live(const std::weak_ptr<SimFullScreenAd>& weak) {
        auto self = weak.lock();
        return self && !self->destroyed_ ? self : nullptr;
    }

    /// Calls one handler of the ad when it is still live. The ad is held only during the call,
    /// so a handler that drops it ends the sequence.
    template <class Handler, class... Args>
    static void raise(const std::weak_ptr<SimFullScreenAd>& weak, Handler AdEvents::*handler, const Args&... args) {
        auto self = live(weak);
        if (!self) return;
        if (auto h = self->events.*handler) h(args...);
    }

    std::weak_ptr<Core> core_;
    AdFormat format_;
    int responseId_;
    bool shown_ = false;
    bool destroyed_ = false;
};

// ---- The SDK --------------------------------------------------------------------------------

void SimulatedAds::initialize(std::function<void(const AdapterStatusMap&)> done) {
    Simulation& sim = *core_->sim;
    ++sim.adsInitializations;
    // A copy is changed on failure, so the simulation's own adapter states stay intact for a later
    // start. A failed start still calls `done`, with each adapter marked NotReady.
    AdapterStatusMap adapters = sim.adapters;
    if (sim.failure(Simulation::Service::AdsInit))
        for (auto& [name, status] : adapters) status = {AdapterState::NotReady, "Initialization failed."};
    core_->after(sim.serviceLatency, [adapters = std::move(adapters), done = std::move(done)] {
        if (done) done(adapters);
    });
}

std::shared_ptr<BannerView> SimulatedAds::createBanner(const std::string& adUnitId, AdSize size, AdPosition position) {
    // Only the kind of the size matters here: a medium rectangle becomes Mrec and each other kind
    // becomes Banner.
    const AdFormat format = size.kind == AdSizeKind::MediumRectangle ? AdFormat::Mrec : AdFormat::Banner;
    auto banner = std::make_shared<SimBanner>(core_, adUnitId, format, position);
    // The core keeps only a weak pointer, so the caller owns the view, and dropping the returned
    // pointer removes the banner.
    core_->banners.push_back(banner);
    core_->refreshBanners();
    return banner;
}

void SimulatedAds::loadFullScreen(AdFormat format, const std::string& /*adUnitId*/, AdLoaded done) {
    const std::optional<AdError> error = loadOutcome(*core_->sim, format);
    // A number is used up even when the load fails: if the first load of a run gets 1 and fails,
    // the next one that fills is "sim-000002".
    const int responseId = core_->nextResponseId++;
    std::weak_ptr<Core> weakCore = core_;
    core_->after(core_->sim->loadLatency, [weakCore, format, responseId, error, done = std::move(done)] {
        // Without a callback nobody could own the ad, so none is made.
        if (!done) return;
        if (error) {
            done(nullptr, error);
            return;
        }
        // The ad is created only at delivery, and the callback receives the sole pointer to it.
        // Unless it keeps that pointer, the ad is gone once the callback returns.
        done(std::make_shared<SimFullScreenAd>(weakCore, format, responseId), std::nullopt);
    });
}

void SimulatedAds::loadInterstitial(const std::string& adUnitId, AdLoaded done) {
    loadFullScreen(AdFormat::Interstitial, adUnitId, std::move(done));
}
void SimulatedAds::loadRewarded(const std::string& adUnitId, AdLoaded done) {
    loadFullScreen(AdFormat::Rewarded, adUnitId, std::move(done));
}
void SimulatedAds::loadAppOpen(const std::string& adUnitId, AdLoaded done) {
    loadFullScreen(AdFormat::AppOpen, adUnitId, std::move(done));
}

void SimulatedAds::openAdInspector(std::function<void(std::optional<AdError>)> done) {
    Simulation& sim = *core_->sim;
    std::optional<AdError> error;
    // Only a successful opening is counted; a failure passes the simulation's code on to the
    // callback.
    if (auto code = sim.failure(Simulation::Service::AdsInspector)) error = AdError{*code, "The ad inspector could not be opened."};
    else ++sim.adInspectorOpens;
    core_->after(sim.serviceLatency, [error, done = std::move(done)] {
        if (done) done(error);
    });
}

}  // namespace services_detail
}  // namespace haulage
