#pragma once
// The mobile ads SDK as the game sees it: start-up with an adapter status map, banner views,
// and interstitial, rewarded and app-open ads with their events. Completions and events are
// delivered on the main thread at a frame boundary, never inside the call that caused them.
//
// Event handlers are plain callbacks set by the game. The game owns the ad objects it is given
// (shared_ptr); an ad that the game has dropped or destroyed raises no further events.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace haulage {

struct AdError {
    int code = 0;
    std::string message;
    /// The error's text form: "Code: 3, Message: No fill."
    std::string text() const;
};

/// A paid event: the value in millionths of the currency unit, and the currency code.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

struct Reward {
    std::string type;
    double amount = 0;
};

enum class AdapterState { NotReady, Ready };
struct AdapterStatus {
    AdapterState state = AdapterState::Ready;
    std::string description;
};
/// Adapter class name to status, in the order the SDK reports them.
using AdapterStatusMap = std::vector<std::pair<std::string, AdapterStatus>>;

enum class AdSizeKind { Banner, MediumRectangle, Leaderboard, FullBanner, Smart, Adaptive };
struct AdSize {
    AdSizeKind kind = AdSizeKind::Banner;
    int width = 320;   ///< pixels; full screen width for Smart and Adaptive
    int height = 50;
    static AdSize banner() { return {AdSizeKind::Banner, 320, 50}; }
    static AdSize mediumRectangle() { return {AdSizeKind::MediumRectangle, 300, 250}; }
    static AdSize leaderboard() { return {AdSizeKind::Leaderboard, 728, 90}; }
    static AdSize fullBanner() { return {AdSizeKind::FullBanner, 468, 60}; }
    static AdSize smart(int screenWidth) { return {AdSizeKind::Smart, screenWidth, 50}; }
    static AdSize adaptive(int screenWidth) { return {AdSizeKind::Adaptive, screenWidth, 50}; }
};

enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

/// Events every ad can raise. Unset handlers are skipped.
struct AdEvents {
    std::function<void()> onOpened;            ///< full-screen content opened
    std::function<void()> onClosed;            ///< full-screen content closed
    std::function<void(const AdError&)> onFailedToShow;
    std::function<void()> onImpression;
    std::function<void()> onClicked;
    std::function<void(const AdValue&)> onPaid;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    /// Loads with a fresh empty request; raises onLoaded or onLoadFailed later.
    virtual void load() = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void setPosition(AdPosition position) = 0;
    /// After this, the view raises nothing and shows nothing.
    virtual void destroy() = 0;
    virtual bool visible() const = 0;

    std::function<void()> onLoaded;
    std::function<void(const AdError&)> onLoadFailed;
    AdEvents events;
};

/// An interstitial, a rewarded video or an app-open ad, once loaded.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;
    virtual bool canShow() const = 0;
    /// Shows the ad. For a rewarded video, `onEarned` is called if the viewer earns the reward.
    virtual void show(std::function<void(const Reward&)> onEarned = {}) = 0;
    virtual void destroy() = 0;
    /// The response information as text (the network that served it, and its response id).
    virtual std::string responseInfo() const = 0;

    AdEvents events;
};

using AdLoaded = std::function<void(std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error)>;

class AdsSdk {
public:
    virtual ~AdsSdk() = default;
    /// Starts the SDK; `done` receives the adapter status map.
    virtual void initialize(std::function<void(const AdapterStatusMap&)> done) = 0;
    virtual std::shared_ptr<BannerView> createBanner(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
    /// Loads with a fresh empty request; `done` gets the ad, or an error, or (rarely) neither.
    virtual void loadInterstitial(const std::string& adUnitId, AdLoaded done) = 0;
    virtual void loadRewarded(const std::string& adUnitId, AdLoaded done) = 0;
    virtual void loadAppOpen(const std::string& adUnitId, AdLoaded done) = 0;
    /// Opens the ad inspector, a debugging overlay; `done` runs when it closes.
    virtual void openAdInspector(std::function<void(std::optional<AdError>)> done) = 0;
};

}  // namespace haulage
