// The controllers around the ad manager, on the simulated services: the self-contained ads
// controller (its prefab, the app-open block, rewards through its events, unit-id choice), the
// consent flow, the revenue reporter, the backend starter and the in-house ad button.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/ads_controller.h"
#include "test_paths.h"
#include "ads/firebase_init.h"
#include "ads/gdpr_consent_manager.h"
#include "ads/inhouse_ad.h"
#include "ads/solar_engine_manager.h"
#include "platform/scene/content.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "expected_errors.h"
#include "recorder.h"

namespace haulage::game {
namespace {

namespace fs = std::filesystem;

const fs::path kAssets = haulage::testing::gameAssets();

/// Reaches the controller's load completions, for outcomes the simulated network never sends.
class ProbeAds : public Ads {
public:
    using Ads::OnRewardedLoaded;
};

// Everything here runs on one simulated runtime per test. A test sets up `sim`, creates the
// objects, runs frames, then reads back `sim` and the log. gtest builds a new fixture for each
// test, so failures injected with `sim.fail` and lines already logged do not carry over to the
// next one.
struct AdsExtrasFixture : ::testing::Test {
    // Must stay the first member: `sim` and `log` are references into this runtime, and members
    // are initialised in declaration order.
    Runtime rt{testing::quietRuntime()};
    Simulation& sim = rt.services().simulation();
    Log& log = rt.log();
    std::shared_ptr<Content> content = std::make_shared<Content>(kAssets);
    testing::ExpectedErrors expectedErrors;  // what this test provokes on purpose
    // Runs after the test body, so a text allowed anywhere in the test counts, even if it was
    // allowed after the line was written.
    void TearDown() override { expectedErrors.check(rt.log()); }

    AdsExtrasFixture() {
        sim.loadLatency = 0;  // loads complete at the next frame boundary
        // Seconds a full-screen ad stays up before it closes. The waits in the tests build on it:
        // 2.1 s to outlast one ad, 10 s to outlast one and load the next.
        sim.dwell = 2.0;
    }

    /// An instance of a prefab under assets/prefabs, activated.
    Object& instantiate(const std::string& prefab) {
        return rt.world().instantiate(content->prefab("prefabs/" + prefab, rt.world()));
    }
    Ads& adsController() {
        Ads* ads = instantiate("ads_controller.json").getComponent<Ads>();
        // EXPECT and not ASSERT, because gtest's fatal assertions return without a value and so do
        // not compile in a function that returns a reference.
        EXPECT_NE(ads, nullptr);
        rt.frames(3);  // SDK start, then the first loads
        return *ads;
    }

    /// Runs frames until `seconds` of real time (and, at time scale 1, game time) have passed.
    void advance(double seconds) {
        // The clock is a sum of frame steps, so it can land a rounding error short of the target.
        // The 1e-9 margin treats a clock at 1.9999999999 as having reached 2.0 instead of running
        // one more frame. The wait can still overshoot by up to a frame, so tests keep their
        // distance from exact limits.
        const double until = rt.time().realClock() + seconds;
        while (rt.time().realClock() + 1e-9 < until) rt.frame();
    }

    // Pass a value from `log.mark()` as `from` to leave out lines written earlier. Unlike
    // `logged`, this does not mark the text as expected.
    std::size_t count(std::string_view text, std::size_t from = 0) const { return log.count(text, from); }
    /// Whether a line containing `text` was written; error lines among them are expected.
    bool logged(std::string_view text, std::size_t from = 0) {
        // The allowance is registered before the search and whatever its result, so a check that a
        // line is absent also allows that text for the rest of the test.
        expectedErrors.allow(std::string(text));
        return log.contains(text, from);
    }
    /// Every line written since `from`, joined, for failure messages.
    std::string linesSince(std::size_t from) const {
        std::string out;
        // A mark is an index into the lines, equal to their number when it was taken. With nothing
        // written since, the loop does not run and the result is empty.
        for (std::size_t i = from; i < log.lines().size(); ++i) out += log.lines()[i].text + "\n";
        return out;
    }
};

// ---- The self-contained ads controller ---------------------------------------------------------

using AdsExtrasController = AdsExtrasFixture;

TEST_F(AdsExtrasController, CreationSetsConsentStartsTheSdkLoadsEveryFormatAndLaterCopiesGo) {
    Ads& ads = adsController();
    EXPECT_EQ(Ads::Instance.get(), &ads);
    EXPECT_EQ(ads.object().realm(), Realm::Persistent);
    // Vectors compare element by element, so this fixes the order in which the four values are
    // passed as well as the values themselves.
    const std::vector<std::pair<std::string, bool>> tavora = {
        {"gdpr.consent", true}, {"privacy.consent", true}, {"privacy.useroverage", true}, {"privacy.do_not_sell", false}};
    EXPECT_EQ(sim.tavoraConsent, tavora);
    // Counted over the whole log, so a format that loaded twice during the start frames would fail
    // here just like one that did not load.
    for (const char* line : {"Tavora Ads consent metadata set.", "Mobile Ads SDK initialized.", "[Interstitial] Loaded successfully.",
                             "[AppOpen] Loaded successfully.", "[Banner] Banner requested.", "[MREC] MREC requested.",
                             "[Rewarded] Loaded successfully."})
        EXPECT_EQ(count(line), 1u) << line << "\n" << linesSince(0);
    // Test mode: the Android test units, whatever the production fields say.
    ASSERT_EQ(sim.banners.size(), 2u);
    EXPECT_EQ(sim.banners[0].adUnitId, "ca-app-pub-3940256099942544/6300978111");
    EXPECT_EQ(sim.banners[1].format, AdFormat::Mrec);
    EXPECT_EQ(sim.banners[1].position, AdPosition::BottomLeft);
    EXPECT_FALSE(sim.bannerVisible(AdFormat::Banner)) << "requested banners start hidden";

    // A handle, not a reference, because the object is expected to be gone a frame later. The
    // handle then tests false, where a reference would dangle.
    const Handle<Object> copy(instantiate("ads_controller.json"));
    rt.frame();
    EXPECT_FALSE(copy) << "a later controller removes its own object";
    EXPECT_EQ(Ads::Instance.get(), &ads);
    // Still one after the copy was activated: the copy must remove itself without starting the SDK
    // a second time.
    EXPECT_EQ(sim.adsInitializations, 1);
}

TEST_F(AdsExtrasController, RefusedConsentValueIsAWarningAndTheSdkStillStarts) {
    // Has to come before the controller is created, since the consent values are passed on during
    // the frames that `adsController` runs.
    sim.fail("tavora");
    adsController();
    EXPECT_EQ(log.countLevel(LogLevel::Warning), 1u);
    EXPECT_TRUE(logged("Failed to set Tavora Ads metadata: "));
    EXPECT_FALSE(logged("Tavora Ads consent metadata set."));
    EXPECT_TRUE(logged("Mobile Ads SDK initialized."));
}

// The timeline, in seconds after the first interstitial: second one at 10, app-open refused at 16,
// game time paused for 20 real seconds, block still on at 24.5 of game time, lifted at 25.5.
// Measured from the second interstitial the last two are 14.5 and 15.5, either side of the
// 15-second limit.
TEST_F(AdsExtrasController, AppOpenStaysBlockedFifteenGameSecondsAfterTheLatestInterstitial) {
    Ads& ads = adsController();
    ads.ShowInterstitial();
    EXPECT_TRUE(logged("[Interstitial] Shown."));
    EXPECT_TRUE(ads.isAppOpenAdBlocked);
    // Long enough for the 2-second ad to close and its successor to load, and short enough that
    // the first 15-second block is still running when the second ad restarts it.
    advance(10);  // the first interstitial has closed and the next one has loaded
    EXPECT_EQ(count("[Interstitial] Closed. Loading next..."), 1u);
    EXPECT_EQ(count("[Interstitial] Loaded successfully."), 2u);

    ads.ShowInterstitial();  // restarts the timer
    advance(6);              // 16 s after the first: the first timer would have run out
    EXPECT_TRUE(ads.isAppOpenAdBlocked);
    ads.ShowAppOpenAd();
    EXPECT_FALSE(logged("[AppOpen] Shown."));

    // Game time: a paused game keeps the block.
    rt.time().setTimeScale(0);
    // `advance` counts real time, so the loop still ends at time scale 0 while game time stays 6 s
    // after the second interstitial. A block measured in real time would have run out here.
    advance(20);
    EXPECT_TRUE(ads.isAppOpenAdBlocked);
    rt.time().setTimeScale(1);

    advance(8.5);  // 14.5 s of game time after the second
    EXPECT_TRUE(ads.isAppOpenAdBlocked);
    // Brings game time to about 15.5 s after the second interstitial, just past the limit.
    advance(1);
    EXPECT_FALSE(ads.isAppOpenAdBlocked);
    ads.ShowAppOpenAd();
    EXPECT_TRUE(logged("[AppOpen] Shown."));
    EXPECT_TRUE(ads.isAppOpenAdShowing);
    // The controller sets its own flag as soon as it shows the ad. What the simulated service is
    // showing is read after a further frame.
    rt.frame();
    EXPECT_EQ(sim.showing, AdFormat::AppOpen);
}

TEST_F(AdsExtrasController, RewardedVideoWatchedToTheEndRaisesItsEventsAndReloads) {
    Ads& ads = adsController();
    std::vector<std::string> heard;
    // The order is checked from inside the callback, by looking at which lines the log holds at
    // that moment. Checking after the test has run could not tell whether the listeners came
    // before or after the granted line.
    ads.OnUserEarnedReward.add([&] {
        // The reward line comes before the listeners, the granted line after them.
        const bool inOrder = logged("[Rewarded] Reward: coins, Amount: 1") && !logged("[Rewarded] Reward 2 granted.");
        heard.push_back(inOrder ? "earned" : "earned out of order");
    });
    // Registered between two listeners that stay and removed before the ad is shown, so the exact
    // comparison of `heard` also proves that removal works and leaves the others in place.
    const ListenerId removed = ads.OnUserEarnedReward.add([&] { heard.push_back("removed listener"); });
    ads.OnRewardedAdClosed.add([&] { heard.push_back("closed"); });
    ads.OnRewardedAdFailedToLoadOrShow.add([&](const std::string& m) { heard.push_back("failed:" + m); });
    EXPECT_TRUE(ads.OnUserEarnedReward.remove(removed));

    const std::size_t mark = log.mark();
    // The id 2 differs from the amount 1 in the reward line, so the granted line can be seen to
    // use the id passed in here and not the amount.
    ads.ShowRewardedAd(2);
    EXPECT_EQ(ads.currentRewardId, 2);
    EXPECT_TRUE(logged("[Rewarded] Shown.", mark));
    EXPECT_TRUE(ads.isAppOpenAdBlocked);
    // Just over the 2-second dwell set in the fixture, so the ad runs to its end and closes by
    // itself.
    advance(2.1);  // the viewer watches to the end

    // The exact list also shows that the failure event stayed silent, since it would have added a
    // "failed:" entry.
    EXPECT_EQ(heard, (std::vector<std::string>{"earned", "closed"}));
    EXPECT_EQ(count("[Rewarded] Reward 2 granted.", mark), 1u);
    EXPECT_FALSE(logged("[Rewarded] Reward 1 granted.", mark));
    EXPECT_TRUE(logged("[Rewarded] Closed. Loading next...", mark));
    // With zero load latency the load started on closing completes at this frame. Counting from
    // `mark` leaves out the load made at start-up.
    rt.frame();
    EXPECT_EQ(count("[Rewarded] Loaded successfully.", mark), 1u) << "closing starts a new load";
}

TEST_F(AdsExtrasController, ShowWithNothingHeldLoadsInstead) {
    // Both fills are switched off before the controller exists, because its first loads already
    // happen inside `adsController`.
    sim.format(AdFormat::Rewarded).fill = false;
    sim.format(AdFormat::Interstitial).fill = false;
    Ads& ads = adsController();
    std::vector<std::string> failures;
    // Added after the start-up load has already failed, so that failure is not heard. The single
    // "No fill." expected at the end comes from the load that `ShowRewardedAd` starts.
    ads.OnRewardedAdFailedToLoadOrShow.add([&](const std::string& m) { failures.push_back(m); });
    EXPECT_TRUE(logged("[Interstitial] Failed to load: Code: 3, Message: No fill."));

    const std::size_t mark = log.mark();
    ads.ShowRewardedAd(1);
    ads.ShowInterstitial();
    EXPECT_TRUE(logged("[Rewarded] Not ready, loading now.", mark));
    EXPECT_TRUE(logged("[Interstitial] Not ready, loading now.", mark));
    // Asking for an interstitial or rewarded ad is not enough to start the block: it takes one
    // that is actually shown.
    EXPECT_FALSE(ads.isAppOpenAdBlocked);
    rt.frame();
    EXPECT_TRUE(logged("[Rewarded] Failed to load: No fill.", mark));
    EXPECT_EQ(failures, std::vector<std::string>{"No fill."});
}

// The log line and the listeners' text are separate fields because they differ when there is no
// message: the log line then ends after "load: ", while listeners get "Unknown error" in place of
// an empty string.
struct RewardedFailureCase {
    const char* name;
    std::optional<AdError> error;
    const char* logLine;
    const char* heard;
};

class AdsExtrasRewardedFailure : public AdsExtrasFixture, public ::testing::WithParamInterface<RewardedFailureCase> {};

TEST_P(AdsExtrasRewardedFailure, ListenersHearTheMessageOrUnknownError) {
    const RewardedFailureCase& c = GetParam();
    Object& o = rt.world().create("Probe");
    // Created inactive so that the fields can be set before the component wakes. Activating it
    // first would let it start with the default test mode.
    o.setActive(false);
    ProbeAds& ads = o.addComponent<ProbeAds>();
    ads.isTestMode = false;  // and no production units: nothing loads by itself
    o.setActive(true);
    rt.frames(2);
    std::vector<std::string> heard;
    ads.OnRewardedAdFailedToLoadOrShow.add([&](const std::string& m) { heard.push_back(m); });

    const std::size_t mark = log.mark();
    // Calls the completion directly with no ad, standing in for the network. The error may be
    // missing too, which is the `NeitherAdNorError` case.
    ads.OnRewardedLoaded(nullptr, c.error, "unit-r");
    EXPECT_EQ(heard, std::vector<std::string>{c.heard});
    // Exactly one new line, which makes `back()` below the line this call wrote.
    ASSERT_EQ(log.lines().size(), mark + 1);
    EXPECT_EQ(log.lines().back().text, c.logLine);
    EXPECT_EQ(log.lines().back().level, LogLevel::Error);
    // The line was read straight from the log and not through `logged`, so it has to be allowed by
    // hand or `TearDown` would report it.
    expectedErrors.allow(c.logLine);
    EXPECT_FALSE(ads.rewardedAd);
}

// The lambda turns each case's `name` into the end of the test's name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    , AdsExtrasRewardedFailure,
    ::testing::Values(RewardedFailureCase{"ErrorWithoutMessage", AdError{3, ""}, "[Rewarded] Failed to load: ", "Unknown error"},
                      RewardedFailureCase{"NeitherAdNorError", std::nullopt, "[Rewarded] Failed to load: ", "Unknown error"},
                      RewardedFailureCase{"ErrorWithMessage", AdError{3, "No fill."}, "[Rewarded] Failed to load: No fill.",
                                          "No fill."}),
    [](const auto& info) { return std::string(info.param.name); });

// `bannerUnit` is the production field and `shownUnit` the id that should reach the service. In
// test mode they differ: "prod-banner" is set, but the test unit is requested.
struct PlacementCase {
    const char* name;
    bool testMode;
    const char* bannerUnit;
    const char* shownUnit;  // null: nothing shown
};

class AdsExtrasBannerUnit : public AdsExtrasFixture, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(AdsExtrasBannerUnit, ShowBannerUsesTheChosenUnitAndAnEmptyOneSkipsSilently) {
    const PlacementCase& c = GetParam();
    Object& o = rt.world().create("Ads");
    o.setActive(false);
    Ads& ads = o.addComponent<Ads>();
    ads.isTestMode = c.testMode;
    ads.bannerAdUnitId = c.bannerUnit;
    o.setActive(true);
    rt.frames(2);
    // Hiding must be harmless at any point, and it gives each case the same hidden state before
    // `ShowBanner`.
    ads.HideBanner();  // nothing to hide yet, or the requested view

    const std::size_t mark = log.mark();
    ads.ShowBanner();
    rt.frame();
    const bool shown = sim.bannerVisible(AdFormat::Banner);
    // An empty unit must leave no trace: no request to the service, no view held and no log line,
    // not even a warning.
    if (!c.shownUnit) {
        EXPECT_FALSE(shown);
        EXPECT_TRUE(sim.banners.empty());
        EXPECT_FALSE(ads.bannerView);
        EXPECT_EQ(log.lines().size(), mark) << linesSince(mark);
        return;
    }
    EXPECT_TRUE(shown);
    ASSERT_FALSE(sim.banners.empty());
    // The first request is the banner's. Test mode can request an MREC as well, which comes after
    // it.
    EXPECT_EQ(sim.banners.front().adUnitId, c.shownUnit);
    ads.HideBanner();
    EXPECT_FALSE(sim.bannerVisible(AdFormat::Banner));
}

INSTANTIATE_TEST_SUITE_P(, AdsExtrasBannerUnit,
                         ::testing::Values(PlacementCase{"TestMode", true, "prod-banner", "ca-app-pub-3940256099942544/6300978111"},
                                           PlacementCase{"Production", false, "prod-banner", "prod-banner"},
                                           PlacementCase{"EmptyProductionUnit", false, "", nullptr}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsExtrasController, InhouseAdButtonOpensItsAddressThroughTheBrowser) {
    Object& button = instantiate("inhouse_ad_button.json");
    ASSERT_TRUE(button.getComponent<Button>()->click());
    EXPECT_EQ(sim.openedUrls, std::vector<std::string>{"https://haulage.example/more-games"});
    // Calls the component directly, past the button and the address in the prefab. The count
    // staying at one shows that nothing further was opened.
    button.getComponent<InhouseAd>()->inHouseAds("file:///etc/passwd");  // refused by the browser
    EXPECT_EQ(sim.openedUrls.size(), 1u);
}

// ---- Consent -----------------------------------------------------------------------------------

struct ConsentCase {
    const char* name;
    bool formRequired;
    bool canRequestAds;
    const char* failing;   // a service made to fail, or null
    const char* logLine;   // the line the flow ends with
    int formsShown;
    std::optional<bool> gdpr;  // the "gdpr.consent" value passed on, or none passed at all
};

// Each case sets the simulated consent service and says where the flow should end. An empty `gdpr`
// means that it stops with an error before any consent value is passed on.
class AdsExtrasConsent : public AdsExtrasFixture, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(AdsExtrasConsent, FlowFromTheFirstFrame) {
    const ConsentCase& c = GetParam();
    // The service is prepared before the component exists, so its first request already meets
    // these settings.
    sim.consentFormRequired = c.formRequired;
    sim.canRequestAds = c.canRequestAds;
    if (c.failing) sim.fail(c.failing);
    Object& o = rt.world().create("ConsentManager");
    GDPRConsentManager& consent = o.addComponent<GDPRConsentManager>();
    EXPECT_EQ(sim.consentInfoRequests, 0) << "the flow waits for the first frame";
    // The flow takes several steps, from the info request through a possible form to the SDK
    // start, so it gets more frames than a plain component start.
    rt.frames(5);

    EXPECT_EQ(sim.consentInfoRequests, 1);
    EXPECT_EQ(sim.consentFormsShown, c.formsShown);
    EXPECT_TRUE(logged(c.logLine)) << linesSince(0);
    // After a failed step the flow must stop completely: one error, no metadata passed on and no
    // ads SDK start.
    if (!c.gdpr) {
        EXPECT_EQ(log.countLevel(LogLevel::Error), 1u);
        EXPECT_TRUE(sim.tavoraConsent.empty());
        EXPECT_EQ(sim.adsInitializations, 0);
        EXPECT_FALSE(logged("AdMob initialized."));
        return;
    }
    EXPECT_EQ(log.countLevel(LogLevel::Error), 0u);
    // Two values here, where the ads controller passes four. The US privacy value is true in all
    // the completed cases; just the GDPR value follows the outcome.
    const std::vector<std::pair<std::string, bool>> tavora = {{"gdpr.consent", *c.gdpr}, {"privacy.consent", true}};
    EXPECT_EQ(sim.tavoraConsent, tavora);
    EXPECT_EQ(consent.userGdprConsent, *c.gdpr);
    EXPECT_EQ(sim.adsInitializations, 1);
    EXPECT_TRUE(logged("AdMob initialized."));
}

// The second and third cases both start with ads not allowed. Without a form the GDPR value ends
// False; with a form shown and completed it ends True, so the value has to be read after the form
// and not before.
INSTANTIATE_TEST_SUITE_P(
    , AdsExtrasConsent,
    ::testing::Values(
        ConsentCase{"NoFormCanRequestAds", false, true, nullptr,
                    "Consent form completed. GDPR consent: True, US privacy consent: True", 0, true},
        ConsentCase{"NoFormCannotRequestAds", false, false, nullptr,
                    "Consent form completed. GDPR consent: False, US privacy consent: True", 0, false},
        ConsentCase{"FormShownAndCompleted", true, false, nullptr,
                    "Consent form completed. GDPR consent: True, US privacy consent: True", 1, true},
        ConsentCase{"InfoUpdateFails", true, true, "consent-info", "Consent info update failed: ", 0, std::nullopt},
        ConsentCase{"FormFails", true, true, "consent-form", "Consent form display failed: ", 0, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// No frame is run after activation, so the consent flow, which waits for the first frame, has not
// passed on any values. The two compared below come from `UpdateConsent` alone.
TEST_F(AdsExtrasFixture, ConsentUpdatedAtRunTimeAndReset) {
    Object& o = rt.world().create("ConsentManager");
    o.setActive(false);
    GDPRConsentManager& consent = o.addComponent<GDPRConsentManager>();
    o.setActive(true);
    consent.UpdateConsent(false, false);
    const std::vector<std::pair<std::string, bool>> tavora = {{"gdpr.consent", false}, {"privacy.consent", false}};
    EXPECT_EQ(sim.tavoraConsent, tavora);
    EXPECT_FALSE(consent.userUsPrivacyConsent);
    EXPECT_TRUE(logged("Consent updated at runtime. GDPR: False, US privacy: False"));

    sim.consentObtained = true;
    consent.ResetConsent();
    EXPECT_FALSE(sim.consentObtained);
    EXPECT_TRUE(logged("Consent info reset."));
}

// ---- Revenue reporting, the backend ------------------------------------------------------------

using AdsExtrasRevenue = AdsExtrasFixture;

// Adds a reporter whose key is in place before it wakes: the object stays inactive until `appkey`
// is set. Analytics starts in the frames that the caller runs afterwards.
SolarEngineManager& reporter(Runtime& rt, const std::string& key) {
    Object& o = rt.world().create("RevenueReporter");
    o.setActive(false);
    SolarEngineManager& r = o.addComponent<SolarEngineManager>();
    r.appkey = key;
    o.setActive(true);
    return r;
}

TEST_F(AdsExtrasRevenue, StartsAnalyticsWithLoggingAndReportsTheImpressionRecord) {
    SolarEngineManager& first = reporter(rt, "key-1");
    // Keeps a handle to the second reporter's object, as that object is expected to disappear
    // within the next frames.
    const Handle<Object> second(reporter(rt, "key-2").object());
    EXPECT_EQ(SolarEngineManager::Instance.get(), &first) << "a later reporter does not replace the first";
    rt.frames(2);
    EXPECT_FALSE(second) << "a later reporter removes its own object";
    // Both this count and the one below stay at one although two reporters were created, so the
    // second went away without starting analytics.
    EXPECT_EQ(sim.analyticsPreInitializations, 1);
    ASSERT_EQ(sim.analyticsInits.size(), 1u);
    EXPECT_TRUE(sim.analyticsInits[0].logEnabled);
    EXPECT_TRUE(logged("code:0"));
    EXPECT_TRUE(logged("Initialization success"));

    // The value is in millionths of the currency unit and eCPM is the revenue per thousand
    // impressions: 2,000,000 / 1,000,000 = 2 EUR for this impression, times 1000 gives 2000.
    first.ReportRevenue_Admob_SE(AdValue{2'000'000, "EUR"}, AdType::Rewarded,
                                 SolarEngineManager::AdmobImpressionData("unit-r"));
    ASSERT_EQ(sim.analyticsRecords.size(), 1u);
    const AdImpressionRecord& r = sim.analyticsRecords[0];
    EXPECT_EQ(r.adNetwork, "admob");
    EXPECT_EQ(r.mediationPlatform, "admob");
    EXPECT_FALSE(r.adAppId);
    EXPECT_EQ(r.adUnitId, "unit-r");
    // Written as a plain number because it is what the analytics service receives. Renumbering
    // `AdType` would change the reported data and fail here.
    EXPECT_EQ(r.adType, 3);
    EXPECT_DOUBLE_EQ(r.ecpm, 2000.0);
    EXPECT_EQ(r.currency, "EUR");
    EXPECT_TRUE(r.rendered);
}

// Covers the whole path from a paid event in the simulated network through the controller to the
// reporter, where the test above calls the reporter directly. Just the interstitial is shown,
// hence a single record.
TEST_F(AdsExtrasRevenue, ControllerPaidEventsReachTheReporterWithTheirUnits) {
    reporter(rt, "key");
    sim.format(AdFormat::Interstitial).paid = {2'000'000, "USD"};
    Ads& ads = adsController();
    ads.ShowInterstitial();
    rt.frame();
    ASSERT_EQ(sim.analyticsRecords.size(), 1u);
    EXPECT_EQ(sim.analyticsRecords[0].adType, static_cast<int>(AdType::Interstitial));
    EXPECT_EQ(sim.analyticsRecords[0].adUnitId, ads.testInterstitialIdAndroid);
    EXPECT_DOUBLE_EQ(sim.analyticsRecords[0].ecpm, 2000.0);
}

// A null `second` stands for a code without an explanation of its own: 105 must log "code:105" and
// nothing more.
struct InitCodeCase {
    int code;
    const char* second;  // the line after "code:N", or null
};

class AdsExtrasAnalyticsCode : public AdsExtrasFixture, public ::testing::WithParamInterface<InitCodeCase> {};

TEST_P(AdsExtrasAnalyticsCode, LoggedByCode) {
    const InitCodeCase& c = GetParam();
    // Code 0 is success, the simulation's normal answer, so no failure is set up for it.
    if (c.code != 0) sim.fail("analytics-init", c.code);
    reporter(rt, "key");
    // Taken after the reporter has woken but before its first frame, so the comparison covers
    // exactly what the start of analytics writes. Comparing the full list also catches extra
    // lines.
    const std::size_t mark = log.mark();
    rt.frames(2);
    std::vector<std::string> lines;
    for (std::size_t i = mark; i < log.lines().size(); ++i) lines.push_back(log.lines()[i].text);
    std::vector<std::string> want = {"code:" + std::to_string(c.code)};
    if (c.second) want.emplace_back(c.second);
    EXPECT_EQ(lines, want);
}

INSTANTIATE_TEST_SUITE_P(
    , AdsExtrasAnalyticsCode,
    ::testing::Values(InitCodeCase{0, "Initialization success"},
                      InitCodeCase{101, "Initialization failed, as pre-initialization is not called"},
                      InitCodeCase{102, "Initialization failed, due to illegal appkey"},
                      InitCodeCase{103, "Initialization failed, due to null context (Android only)"},
                      InitCodeCase{104, "Initialization failed, due to missing distinct_id (Android only)"},
                      InitCodeCase{105, nullptr}),
    [](const auto& info) { return "Code" + std::to_string(info.param.code); });

// Drives the code most likely to mention the key, a start that fails because of it, then a consent
// flow and a revenue report, and searches the whole log from its first line.
TEST_F(AdsExtrasRevenue, AppKeyNeverReachesTheLog) {
    const std::string key = "haulage-secret-7f3a";
    sim.fail("analytics-init", 102);  // the failure that is about the key itself
    SolarEngineManager& r = reporter(rt, key);
    Object& o = rt.world().create("ConsentManager");
    o.addComponent<GDPRConsentManager>();
    rt.frames(4);
    r.ReportRevenue_Admob_SE(AdValue{1000, "USD"}, AdType::Banner, SolarEngineManager::AdmobImpressionData("unit-b"));
    // Fatal, since without this line the failing start did not happen and the search below would
    // pass without proving anything.
    ASSERT_TRUE(logged("Initialization failed, due to illegal appkey"));
    for (const LogLine& line : log.lines()) EXPECT_EQ(line.text.find(key), std::string::npos) << line.text;
}

struct BackendCase {
    const char* name;
    bool fails;
    const char* app;
};

class AdsExtrasBackend : public AdsExtrasFixture, public ::testing::WithParamInterface<BackendCase> {};

// A missing dependency must leave `app` empty as well as log the error; a successful check fills
// in the default app's name.
TEST_P(AdsExtrasBackend, DependencyCheckOnTheFirstFrame) {
    const BackendCase& c = GetParam();
    if (c.fails) sim.fail("backend");  // reports a missing dependency
    Object& o = rt.world().create("Backend");
    FirebaseInit& backend = o.addComponent<FirebaseInit>();
    rt.frames(2);
    EXPECT_EQ(sim.backendChecks, 1);
    EXPECT_EQ(backend.app, c.app);
    // Compares two booleans, so the error line must be there when the check fails and absent when
    // it succeeds.
    EXPECT_EQ(logged("Could not resolve all Firebase dependencies: UnavailableMissing"), c.fails);
}

INSTANTIATE_TEST_SUITE_P(, AdsExtrasBackend,
                         ::testing::Values(BackendCase{"Available", false, "[DEFAULT]"}, BackendCase{"Missing", true, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace haulage::game
