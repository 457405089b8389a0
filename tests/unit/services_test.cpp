// The simulated services: ad loads and shows with their event order, banners, consent,
// analytics and the backend, the browser's address check, the local clock, and the console's
// service commands.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/automation/console.h"
#include "platform/core/class_info.h"
#include "platform/services/services.h"
#include "expected_errors.h"
#include "recorder.h"

namespace haulage::testing {
namespace {

namespace fs = std::filesystem;

// Keeps log lines off the test output; they can still be read through the runtime's log, which the
// tests search.
Runtime::Options quiet() {
    Runtime::Options o;
    o.logToStderr = false;
    return o;
}

/// A runtime with its services, and a journal the ads' handlers write into.
struct ServicesFixture : ::testing::Test {
    // Must stay the first member: services and sim are references into it, and members are
    // initialised in the order of their declaration.
    Runtime rt{quiet()};
    Services& services = rt.services();
    Simulation& sim = services.simulation();
    Journal journal;
    testing::ExpectedErrors expectedErrors;  // what this test provokes on purpose
    // gtest calls TearDown before it destroys the fixture, so the log can still be read here.
    void TearDown() override { expectedErrors.check(rt.log()); }

    void note(const std::string& s) { journal.lines.push_back(s); }

    /// Every event of a full-screen ad goes into the journal.
    void watch(FullScreenAd& ad) {
        // The handlers capture the fixture and not the ad. A shared pointer to the ad inside its
        // own handlers would keep it alive and defeat the tests that drop it.
        ad.events.onOpened = [this] { note("opened"); };
        ad.events.onClosed = [this] { note("closed"); };
        ad.events.onImpression = [this] { note("impression"); };
        ad.events.onPaid = [this](const AdValue& v) { note(fmt::format("paid:{}:{}", v.valueMicros, v.currencyCode)); };
        ad.events.onFailedToShow = [this](const AdError& e) { note("failed:" + e.message); };
    }

    /// Loads an ad of `format` with no latency; it arrives in the next frame.
    std::shared_ptr<FullScreenAd> loaded(AdFormat format) {
        // The latency stays at zero for the rest of the test, so later loads also arrive in the
        // next frame.
        sim.loadLatency = 0;
        std::shared_ptr<FullScreenAd> out;
        // The callback writes to a local through a reference, which holds because the frame run
        // below delivers the result before this function returns. A latency above zero would break
        // that.
        AdLoaded done = [&out](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) { out = std::move(ad); };
        if (format == AdFormat::Rewarded) services.ads().loadRewarded("unit-r", done);
        else if (format == AdFormat::AppOpen) services.ads().loadAppOpen("unit-a", done);
        else services.ads().loadInterstitial("unit-i", done);
        rt.frame();
        // A fatal ASSERT cannot be used in a function that returns a value. Callers dereference
        // the result straight away, so a failure here can be followed by a crash.
        EXPECT_TRUE(out);
        return out;
    }

    /// Runs frames until `seconds` of real time have passed.
    void advance(double seconds) {
        // The small slack in the loop absorbs rounding in the summed frame times. Without it, half
        // a second could take 31 frames instead of 30 and shift events that the tests pin to a
        // frame.
        const double until = rt.time().realClock() + seconds;
        while (rt.time().realClock() + 1e-9 < until) rt.frame();
    }
};

// ---- Loads --------------------------------------------------------------------------------------

struct LoadCase {
    // fill and net are the simulated conditions a load meets, and outcome is the single result it
    // must report.
    const char* name;
    bool fill;
    NetworkReachability net;
    const char* outcome;  // "ad" or the error's text form
};

class ServicesLoad : public ServicesFixture, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ServicesLoad, CompletesOnlyAtTheFrameBoundaryAfterTheLatency) {
    const LoadCase& c = GetParam();
    sim.format(AdFormat::Rewarded).fill = c.fill;
    sim.reachability = c.net;
    sim.loadLatency = 0.5;
    std::string outcome;
    services.ads().loadRewarded("unit", [&](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> error) {
        // Exactly one of ad and error may be set. The words both and neither match no row, so a
        // callback that breaks this rule fails the comparison.
        outcome = ad ? (error ? "both" : "ad") : (error ? error->text() : "neither");
        EXPECT_TRUE(!ad || ad->canShow());
    });
    EXPECT_EQ(outcome, "") << "delivered inside the call";
    rt.frames(29);  // 29/60 s: not yet
    EXPECT_EQ(outcome, "");
    rt.frame();  // 30/60 s = the latency
    EXPECT_EQ(outcome, c.outcome);
}

// The Offline row has fill switched on, so its network error shows that reachability is judged
// before fill; NoFill has a network and gets code 3 instead.
INSTANTIATE_TEST_SUITE_P(, ServicesLoad,
                         ::testing::Values(LoadCase{"Fills", true, NetworkReachability::ReachableViaLocalAreaNetwork, "ad"},
                                           LoadCase{"NoFill", false, NetworkReachability::ReachableViaCarrierDataNetwork,
                                                    "Code: 3, Message: No fill."},
                                           LoadCase{"Offline", true, NetworkReachability::NotReachable,
                                                    "Code: 2, Message: Network error."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServicesFixture, LoadsCompleteInTheOrderTheyWereMade) {
    sim.format(AdFormat::Interstitial).fill = false;
    // Returns a callback that notes its label and whether an ad came. The label is captured by
    // value because these callbacks run after record has returned.
    auto record = [this](const char* what) {
        return [this, what](std::shared_ptr<FullScreenAd> ad, std::optional<AdError>) {
            note(std::string(what) + (ad ? ":ad" : ":none"));
            // A load made inside a completion waits for a later boundary, even with no latency.
            if (std::string(what) == "appopen") {
                sim.loadLatency = 0;
                services.ads().loadRewarded("again", [this](auto, auto) { note("again"); });
            }
        };
    };
    services.ads().loadAppOpen("a", record("appopen"));
    services.ads().loadInterstitial("i", record("interstitial"));
    services.ads().loadRewarded("r", record("rewarded"));
    advance(0.5);
    // A load without fill keeps its place in the order. The test also relies on the default
    // latency ending with this half second: were it shorter, the zero-latency load made inside the
    // first completion would already have written its line here.
    EXPECT_EQ(journal.take(), "appopen:ad interstitial:none rewarded:ad");
    rt.frame();
    EXPECT_EQ(journal.take(), "again");
}

// ---- Full-screen shows --------------------------------------------------------------------------

class ServicesShow : public ServicesFixture, public ::testing::WithParamInterface<Viewer> {};

TEST_P(ServicesShow, RewardedVideoRaisesItsEventsInOrderAndRewardsOnlyAWatcher) {
    sim.viewer = GetParam();
    auto ad = loaded(AdFormat::Rewarded);
    watch(*ad);
    ad->show([this](const Reward& r) { note(fmt::format("earned:{}:{}", r.type, r.amount)); });
    // show() raises no event inside the call, so a caller can finish its own work before any
    // handler runs.
    EXPECT_EQ(journal.joined(), "");
    // The ad is used up and the screen is taken at once, a frame before the opened event; a second
    // show in between must already find the screen busy.
    EXPECT_FALSE(ad->canShow());
    EXPECT_EQ(sim.showing, AdFormat::Rewarded);
    rt.frame();
    EXPECT_EQ(journal.take(), "opened impression paid:40000:USD");
    // 1.9 s is 114 frames, and the 6 frames after it complete the 120 of the dwell, counted from
    // the frame in which the ad opened.
    advance(1.9);
    EXPECT_EQ(journal.take(), "");
    advance(0.1);  // the dwell of 2 s is over
    // The reward comes before the close, so a game that acts on closing already knows whether it
    // was earned. A viewer who closes gets the close alone.
    EXPECT_EQ(journal.take(), GetParam() == Viewer::Watch ? "earned:coins:1 closed" : "closed");
    EXPECT_FALSE(sim.showing);

    // The refusal arrives as an event in the next frame, like other outcomes, and the used ad must
    // not take the screen.
    ad->show();  // once only
    rt.frame();
    EXPECT_EQ(journal.take(), "failed:The ad has already been shown.");
    EXPECT_FALSE(sim.showing);
}

INSTANTIATE_TEST_SUITE_P(, ServicesShow, ::testing::Values(Viewer::Watch, Viewer::Close),
                         [](const auto& info) { return std::string(info.param == Viewer::Watch ? "Watch" : "Close"); });

TEST_F(ServicesFixture, SecondFullScreenShowFailsWhileOneIsShowing) {
    auto interstitial = loaded(AdFormat::Interstitial);
    auto appOpen = loaded(AdFormat::AppOpen);
    watch(*interstitial);
    appOpen->events.onFailedToShow = [this](const AdError& e) { note("appopen failed:" + e.message); };
    appOpen->events.onOpened = [this] { note("appopen opened"); };
    interstitial->show();
    // Asked for in the same frame as the first show, before that ad has opened; the screen counts
    // as taken from the first call.
    appOpen->show();
    rt.frame();
    EXPECT_EQ(journal.take(), "opened impression paid:25000:USD appopen failed:An ad is already showing.");
    EXPECT_EQ(sim.showing, AdFormat::Interstitial);
    EXPECT_TRUE(appOpen->canShow()) << "a show refused for a busy screen does not use the ad up";
    advance(2.0);
    EXPECT_EQ(journal.take(), "closed");
    appOpen->show();  // the screen is free again
    rt.frame();
    EXPECT_EQ(journal.take(), "appopen opened");
    EXPECT_EQ(sim.showing, AdFormat::AppOpen);
}

TEST_F(ServicesFixture, DroppedOrDestroyedAdRaisesNothingAndFreesTheScreen) {
    auto ad = loaded(AdFormat::Interstitial);
    watch(*ad);
    ad->show();
    // This was the last reference the test held, and nothing in the service may keep the show
    // going without it.
    ad.reset();  // the game lets go before it opens
    rt.frame();
    EXPECT_EQ(journal.take(), "");
    EXPECT_FALSE(sim.showing);

    // Dropped from inside its own first event: the rest of the sequence is not raised.
    auto second = loaded(AdFormat::Rewarded);
    watch(*second);
    // The handler is stored in the ad that it drops, so reset() comes last: once it returns, the
    // closure and its captures may be gone.
    second->events.onOpened = [this, &second] {
        note("opened");
        second.reset();
    };
    second->show([this](const Reward&) { note("earned"); });
    rt.frame();
    // Runs past the dwell of 2 s, when the reward and the close would have been due.
    advance(2.0);
    EXPECT_EQ(journal.take(), "opened");
    EXPECT_FALSE(sim.showing);

    // Destroyed while on screen: no reward and no close, but the screen is released.
    auto third = loaded(AdFormat::Rewarded);
    watch(*third);
    third->show([this](const Reward&) { note("earned"); });
    rt.frame();
    // Unlike the two cases above, the pointer is still held. destroy() alone must end the show,
    // and the object stays valid to ask but can no longer be shown.
    third->destroy();
    advance(2.0);
    EXPECT_EQ(journal.take(), "opened impression paid:40000:USD");
    EXPECT_FALSE(sim.showing);
    EXPECT_FALSE(third->canShow());
}

TEST_F(ServicesFixture, AdsOutlivingTheirRuntimeDoNothing) {
    std::shared_ptr<FullScreenAd> ad;
    std::shared_ptr<BannerView> banner;
    {
        // The inner scope ends this runtime while the ad and the banner, held outside it, live on.
        Runtime other(quiet());
        other.services().simulation().loadLatency = 0;
        other.services().ads().loadInterstitial("i", [&](auto a, auto) { ad = a; });
        other.frame();
        banner = other.services().ads().createBanner("b", AdSize::banner(), AdPosition::Top);
    }
    ASSERT_TRUE(ad);
    // From here each call reaches an object whose services are gone. It must neither touch them
    // nor fail, because a game may let go of its ads later than the runtime.
    EXPECT_FALSE(ad->canShow());
    ad->show();
    banner->load();
    banner->show();
    EXPECT_FALSE(banner->visible());
}

// ---- Banners ------------------------------------------------------------------------------------

TEST_F(ServicesFixture, VisibleBannerRecordsOneImpressionAndPaidEventPerLoad) {
    sim.loadLatency = 0;
    auto banner = services.ads().createBanner("unit-mrec", AdSize::mediumRectangle(), AdPosition::Center);
    banner->onLoaded = [this] { note("loaded"); };
    banner->events.onImpression = [this] { note("impression"); };
    banner->events.onPaid = [this](const AdValue& v) { note(fmt::format("paid:{}", v.valueMicros)); };
    // Hidden before the load, so the ad arrives while the banner is out of sight and the
    // impression has to wait.
    banner->hide();
    banner->load();
    rt.frames(3);
    EXPECT_EQ(journal.take(), "loaded") << "a hidden banner records no impression";
    ASSERT_EQ(sim.banners.size(), 1u);
    EXPECT_TRUE(sim.banners[0].loaded);
    EXPECT_FALSE(sim.banners[0].visible);

    banner->show();
    // Visibility changes inside the call, but the impression is raised at the next frame.
    EXPECT_EQ(journal.joined(), "");
    EXPECT_TRUE(sim.bannerVisible(AdFormat::Mrec));
    rt.frame();
    EXPECT_EQ(journal.take(), "impression paid:3000");
    // Hiding and showing again brings no second impression: it belongs to the loaded ad and not to
    // the moment of showing.
    banner->hide();
    banner->show();
    rt.frames(3);
    EXPECT_EQ(journal.take(), "") << "one impression per load";

    // The banner is still visible, so a fresh load earns its own impression without another
    // show().
    banner->load();
    rt.frames(3);
    EXPECT_EQ(journal.take(), "loaded impression paid:3000");

    // After destroy() the view has left the simulation's list, and a later load must neither bring
    // it back nor report anything.
    banner->destroy();
    banner->load();
    rt.frames(3);
    EXPECT_EQ(journal.take(), "");
    EXPECT_TRUE(sim.banners.empty());
}

TEST_F(ServicesFixture, BannerWithoutFillReportsTheErrorAndShowsNothing) {
    sim.loadLatency = 0;
    sim.format(AdFormat::Banner).fill = false;
    auto banner = services.ads().createBanner("unit-b", AdSize::banner(), AdPosition::Bottom);
    banner->onLoadFailed = [this](const AdError& e) { note(e.text()); };
    banner->events.onImpression = [this] { note("impression"); };
    banner->load();
    rt.frames(2);
    EXPECT_EQ(journal.take(), "Code: 3, Message: No fill.");
    // The banner was not hidden, yet it does not count as visible, because no ad arrived to fill
    // it.
    EXPECT_FALSE(banner->visible());
    banner.reset();
    EXPECT_TRUE(sim.banners.empty()) << "a dropped view leaves the screen";
}

// ---- Consent and mediation ----------------------------------------------------------------------

struct ConsentCase {
    const char* name;
    bool formRequired;
    // The knob is the answer before the flow runs; canRequestAds at the end of the struct is the
    // answer expected after it. They differ in the FormGrantsAds row.
    bool canRequestAdsKnob;
    const char* failing;  // a service to fail, or ""
    const char* outcome;  // info update and form completions
    int formsShown;
    bool canRequestAds;
};

class ServicesConsent : public ServicesFixture, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ServicesConsent, InfoUpdateThenFormStep) {
    const ConsentCase& c = GetParam();
    sim.consentFormRequired = c.formRequired;
    sim.canRequestAds = c.canRequestAdsKnob;
    // Code 7 is chosen here and must come back unchanged, which is why the failing rows expect
    // error 7.
    if (*c.failing) sim.fail(c.failing, 7);
    auto describe = [](const std::optional<ConsentError>& e) { return e ? fmt::format("error {}", e->code) : std::string("ok"); };
    services.consent().requestInfoUpdate({}, [&](std::optional<ConsentError> e) {
        note("info " + describe(e));
        // The form step is started from inside the first completion and only when that succeeded,
        // so the InfoFails row ends after a single entry.
        if (!e) services.consent().loadAndShowFormIfRequired([&](std::optional<ConsentError> f) { note("form " + describe(f)); });
    });
    EXPECT_EQ(journal.joined(), "");
    // The second step is requested while the first is being delivered and completes at a later
    // boundary, so one frame would not do; three leave room.
    rt.frames(3);
    EXPECT_EQ(journal.take(), c.outcome);
    EXPECT_EQ(sim.consentFormsShown, c.formsShown);
    EXPECT_EQ(services.consent().canRequestAds(), c.canRequestAds);
}

// A required form that completes turns the knob's false into true. A form that fails is not
// counted as shown and leaves ads refused.
INSTANTIATE_TEST_SUITE_P(, ServicesConsent,
                         ::testing::Values(ConsentCase{"NoFormNeeded", false, true, "", "info ok form ok", 0, true},
                                           ConsentCase{"NoFormAndNoAds", false, false, "", "info ok form ok", 0, false},
                                           ConsentCase{"FormGrantsAds", true, false, "", "info ok form ok", 1, true},
                                           ConsentCase{"InfoFails", true, false, "consent-info", "info error 7", 0, false},
                                           ConsentCase{"FormFails", true, false, "consent-form", "info ok form error 7", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServicesFixture, ConsentFromAFormIsRememberedUntilReset) {
    sim.consentFormRequired = true;
    sim.canRequestAds = false;
    // Whether a form is needed is judged at the call. Both calls come before any consent is
    // recorded, so both show a form; the third call, made after the frame, finds consent and shows
    // none.
    for (int run = 0; run < 2; ++run) services.consent().loadAndShowFormIfRequired([](auto) {});
    rt.frame();
    EXPECT_EQ(sim.consentFormsShown, 2) << "both calls were made before the first form completed";
    services.consent().loadAndShowFormIfRequired([](auto) {});
    rt.frame();
    EXPECT_EQ(sim.consentFormsShown, 2);
    // Forgets the consent the form gave, so the next call has to show a form again.
    services.consent().reset();
    EXPECT_FALSE(services.consent().canRequestAds());
    services.consent().loadAndShowFormIfRequired([](auto) {});
    rt.frame();
    EXPECT_EQ(sim.consentFormsShown, 3);
}

TEST_F(ServicesFixture, MediationConsentValuesAreRecordedInOrderUnlessTheAdapterFails) {
    EXPECT_EQ(services.mediation().setTavoraConsent("gdpr.consent", true), std::nullopt);
    EXPECT_EQ(services.mediation().setTavoraConsent("privacy.do_not_sell", false), std::nullopt);
    services.mediation().setAppLovinConsent(true);
    // From here the adapter refuses values. The failed call returns an error and must leave no
    // entry in the record, which therefore keeps its two earlier pairs in the order they were set.
    sim.fail("tavora");
    EXPECT_TRUE(services.mediation().setTavoraConsent("privacy.consent", true).has_value());
    using Values = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(sim.tavoraConsent, (Values{{"gdpr.consent", true}, {"privacy.do_not_sell", false}}));
    EXPECT_EQ(sim.appLovinConsent, true);
}

// ---- Analytics and backend ----------------------------------------------------------------------

TEST(ServicesAnalytics, RecordsGoToAFileBesideTheStoreAndTheKeyNowhere) {
    // The process id keeps test processes that run side by side out of each other's directory, and
    // leftovers from an earlier run with the same id are removed first.
    const fs::path dir = fs::path(::testing::TempDir()) / ("haulage-services-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    {
        // The store is declared before the runtime that holds a pointer to it, so it is destroyed
        // after it. The scope closes both before the file is read back.
        SettingsStore store({dir / SettingsStore::kFileName, nullptr});
        Runtime rt(quiet());
        rt.setStore(&store);
        Analytics& analytics = rt.services().analytics();
        analytics.preInitialize("secret-app-key");
        std::vector<int> codes;
        analytics.initialize("secret-app-key", {true}, [&](int code) { codes.push_back(code); });
        // Set after the first start was requested but before its result is delivered. That start
        // still reports 0, so the outcome is fixed at the call and not at delivery.
        rt.services().simulation().fail("analytics-init", 104);
        analytics.initialize("secret-app-key", {}, [&](int code) { codes.push_back(code); });
        EXPECT_TRUE(codes.empty());
        rt.frame();
        EXPECT_EQ(codes, (std::vector<int>{0, 104}));

        AdImpressionRecord r{"admob", "admob", std::nullopt, "unit-r", 3, 40.0, "USD", true};
        analytics.trackAdImpression(r);
        // The same record is changed and sent again, to cover a present app id, a zero type and a
        // fractional ecpm beside the null and whole values of the first.
        r.adAppId = "app";
        r.adType = 0;
        r.ecpm = 1.5;
        analytics.trackAdImpression(r);
        EXPECT_EQ(rt.services().simulation().analyticsRecords.size(), 2u);
    }
    std::ifstream in(dir / "analytics.jsonl");
    std::stringstream text;
    text << in.rdbuf();
    // The exact text is compared because the format is one JSON object per line, with a fixed key
    // order, null for a missing app id and a decimal point even in whole amounts such as 40.0.
    EXPECT_EQ(text.str(),
              "{\"adNetwork\":\"admob\",\"mediationPlatform\":\"admob\",\"adAppId\":null,\"adUnitId\":\"unit-r\",\"adType\":3,"
              "\"ecpm\":40.0,\"currency\":\"USD\",\"rendered\":true}\n"
              "{\"adNetwork\":\"admob\",\"mediationPlatform\":\"admob\",\"adAppId\":\"app\",\"adUnitId\":\"unit-r\",\"adType\":0,"
              "\"ecpm\":1.5,\"currency\":\"USD\",\"rendered\":true}\n");
    // Searches the raw bytes of each entry below the directory, not just the analytics file, so
    // the app key must not reach the settings store either.
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        std::ifstream f(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << f.rdbuf();
        EXPECT_EQ(bytes.str().find("secret-app-key"), std::string::npos) << entry.path();
    }
    fs::remove_all(dir);
}

TEST_F(ServicesFixture, AnalyticsStartWithoutPreInitialisationReportsItsCode) {
    // Starts at a value that is not expected, so a callback that does not run fails the test.
    int code = -1;
    services.analytics().initialize("key", {}, [&](int c) { code = c; });
    rt.frame();
    EXPECT_EQ(code, 101);
}

TEST_F(ServicesFixture, BackendResolvesUnlessFailing) {
    std::vector<std::string> statuses;
    services.backend().checkAndFixDependencies([&](DependencyStatus s) { statuses.push_back(toString(s)); });
    rt.frame();
    EXPECT_EQ(services.backend().defaultApp(), "[DEFAULT]");
    sim.fail("backend");
    services.backend().checkAndFixDependencies([&](DependencyStatus s) { statuses.push_back(toString(s)); });
    // The second and third checks wait for the same frame but report different states, so each
    // result is settled when the call is made. A failure without a code gives UnavailableMissing,
    // code 1 gives UnavailableDisabled.
    sim.fail("backend", 1);
    services.backend().checkAndFixDependencies([&](DependencyStatus s) { statuses.push_back(toString(s)); });
    rt.frame();
    EXPECT_EQ(statuses, (std::vector<std::string>{"Available", "UnavailableMissing", "UnavailableDisabled"}));
}

// ---- Browser and device -------------------------------------------------------------------------

TEST_F(ServicesFixture, BrowserOpensOnlyWebAddresses) {
    // Refused are a local file, a script, a space or line break inside the address, another
    // scheme, a scheme with no host, a leading space, and a scheme that merely begins like an
    // accepted one.
    const std::vector<std::string> refused = {"file:///etc/passwd", "javascript:alert(1)", "https://example.com/a b",
                                              "http://example.com/\nx",  "ftp://example.com",  "https://",
                                              " https://example.com",    "httpx://example.com"};
    for (const auto& url : refused) {
        EXPECT_FALSE(services.browser().open(url)) << url;
    }
    // One log line per refusal, so none of them fails silently.
    EXPECT_EQ(rt.log().count("only http and https addresses are opened"), refused.size());
    EXPECT_TRUE(rt.log().contains("Browser refused to open file:///etc/passwd: only http and https addresses are opened"));
    // The line break is logged as a visible escape, so an address cannot start a log line of its
    // own.
    EXPECT_TRUE(rt.log().contains("Browser refused to open http://example.com/\\x0ax:")) << "control characters are escaped";
    EXPECT_TRUE(sim.openedUrls.empty());

    EXPECT_TRUE(services.browser().open("https://example.com/store?id=1"));
    // The scheme is compared without regard to case, and the address is passed on exactly as
    // written.
    EXPECT_TRUE(services.browser().open("HTTP://Example.com"));
    EXPECT_EQ(sim.openedUrls, (std::vector<std::string>{"https://example.com/store?id=1", "HTTP://Example.com"}));
}

TEST(ServicesDevice, LocalTimeTextRoundTripsAndRefusesWhatIsNotATime) {
    LocalTime t;
    // 2024 is a leap year, so 29 February exists and one more minute leads to 1 March. Text
    // without seconds means second 0.
    ASSERT_TRUE(LocalTime::parse("2024-02-29 23:59", t));
    EXPECT_EQ(t.toString(), "2024-02-29 23:59:00");
    EXPECT_EQ(t.plusSeconds(60).toString(), "2024-03-01 00:00:00");
    ASSERT_TRUE(LocalTime::parse("1970-01-01 00:00", t));
    EXPECT_EQ(t.secondsSinceEpoch, 0);
    // Times before 1970 have negative seconds and must still be split into a correct date and time
    // of day.
    EXPECT_EQ(t.plusSeconds(-1).toString(), "1969-12-31 23:59:59");
    // Refused are 29 February in a common year, month 13, hour 24, minute 60, a one-digit month, a
    // letter between date and time, a trailing space and no text at all.
    for (const char* bad : {"2023-02-29 10:00", "2024-13-01 10:00", "2024-01-01 24:00", "2024-01-01 10:60", "2024-1-01 10:00",
                            "2024-01-01T10:00", "2024-01-01 10:00 ", ""})
        EXPECT_FALSE(LocalTime::parse(bad, t)) << bad;
}

TEST_F(ServicesFixture, DeviceClockFollowsTheRealClockAndCanBeSetMidRun) {
    LocalTime start;
    ASSERT_TRUE(LocalTime::parse("2024-05-01 10:00", start));
    sim.setLocalTime(start);
    advance(1.5);
    // 1.5 s have passed, and the fraction is cut off rather than rounded up.
    EXPECT_EQ(services.device().localTime().toString(), "2024-05-01 10:00:01");
    // Moves the clock four hours ahead while the runtime keeps running; from then on it advances
    // from the new time.
    sim.setLocalTime(start.plusSeconds(4 * 3600));
    advance(1.0);
    EXPECT_EQ(services.device().localTime().toString(), "2024-05-01 14:00:01");
    services.device().setSleepTimeout(Device::kNeverSleep);
    EXPECT_EQ(sim.sleepTimeout, Device::kNeverSleep);
    EXPECT_EQ(services.device().systemMemoryMB(), 4096);
    EXPECT_EQ(services.device().platform(), PlatformKind::Android);
}

// ---- Console commands ---------------------------------------------------------------------------

/// Loads a rewarded video, shows it when asked and reports each paid event to analytics, as a
/// game's ad manager would.
class ServicesAdProbe : public Behaviour {
    HAULAGE_CLASS(ServicesAdProbe)
public:
    // Declares the two operations by name, which is how a script line such as call
    // ServicesAdProbe.Load reaches them.
    static void describe(Describe<ServicesAdProbe>& d) { d.HL_OP(Load).HL_OP(Show); }

    void Load() {
        runtime().services().ads().loadRewarded("unit-r", [this](std::shared_ptr<FullScreenAd> ad, std::optional<AdError> e) {
            // A load reports either an ad or an error, so without an ad the error is there to
            // read.
            if (!ad) {
                log().info("AdProbe: " + e->text());
                return;
            }
            ad_ = ad;
            ad_->events.onPaid = [this](const AdValue& v) {
                // The paid value is for one impression in millionths, while ecpm is for a thousand
                // impressions: 50000 micros are 0.05, times 1000 is 50.0, which equals the micros
                // divided by 1000.
                runtime().services().analytics().trackAdImpression(
                    {"admob", "admob", std::nullopt, "unit-r", 3, static_cast<double>(v.valueMicros) / 1000, v.currencyCode, true});
            };
            log().info("AdProbe: loaded");
        });
    }
    void Show() {
        // Before a load has arrived there is nothing to show, and the call does nothing.
        if (ad_) ad_->show([this](const Reward& r) { log().infof("AdProbe: earned {}", r.type); });
    }

private:
    std::shared_ptr<FullScreenAd> ad_;
};
// Makes the class known by name, so that the scene file written by runScript can create it.
HAULAGE_REGISTER(ServicesAdProbe);

struct ConsoleRun {
    int status;
    std::string message;
    std::string out;
};

// Runs a script in a throwaway directory with one scene that holds the ad probe, and returns the
// status, the error message and the printed text. after is called even when the script failed,
// while the session still exists.
ConsoleRun runScript(const std::string& text, const std::function<void(Session&)>& after = {}) {
    // The process id and the test name together keep parallel tests apart. One test calls this
    // several times with the same path, so the directory is emptied first.
    const fs::path root = fs::path(::testing::TempDir()) /
                          ("haulage-services-console-" + std::to_string(::getpid()) + "-" +
                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "assets" / "scenes");
    std::ofstream(root / "assets" / "scenes.json") << R"({ "scenes": [ { "index": 0, "file": "scenes/p.json" } ] })";
    std::ofstream(root / "assets" / "scenes" / "p.json")
        << R"({ "scene": "Probe", "objects": [ { "name": "Probe", "components": [ { "class": "ServicesAdProbe" } ] } ] })";
    // Several scripts run in one process, and state kept outside a session would otherwise carry
    // over from the script before.
    Session::resetProcessState();
    Session::Options so;
    so.dataDir = root / "data";
    so.assetsDir = root / "assets";
    so.scripted = true;
    so.logToStderr = false;
    std::ostringstream out;
    ConsoleRun r;
    {
        // The session must end before the directory is removed below, as its data lives there.
        Session session(so);
        Console console(session, "t.hscript", out);
        auto result = console.run(parseScript(text));
        r = {result.status, result.message, {}};
        if (after) after(session);
    }
    r.out = out.str();
    fs::remove_all(root);
    return r;
}

TEST(ServicesConsole, CommandsBeforeBootShapeTheWorldTheGameMeets) {
    // The load arrives after exactly its 0.25 s latency, and one frame after Show the ad is open
    // and its paid event recorded. The dwell of 1 s then sets the elapsed time, with 0.05 s of
    // tolerance. The count of 1 after relaunch shows that the simulation outlives the relaunched
    // game.
    auto r = runScript(
        "net carrier\nads latency 0.25\nads dwell 1\nads viewer watch\nads paid rewarded 50000 eur\n"
        "ads adapters com.example.One:ready com.example.Two:notready\nmemory 2048\nplatform editor\n"
        "clock \"2024-05-01 10:00\"\nfail consent-info 9\nfail backend\nheal backend\n"
        "boot\ncall ServicesAdProbe.Load\nadvance 0.25\nexpect log \"AdProbe: loaded\"\nexpect no-ad-showing\n"
        "call ServicesAdProbe.Show\nframes 1\nexpect ad-showing rewarded\nexpect analytics 1\n"
        "wait-until no-ad-showing within 2\nexpect elapsed 0.95 1.05\nexpect log \"AdProbe: earned coins\"\n"
        "relaunch\nexpect analytics 1\nprint analytics\nads fill all off\nprint ads\nclock 2024-05-01 14:00",
        [](Session& s) {
            Simulation& sim = s.simulation();
            Device& device = s.runtime().services().device();
            EXPECT_EQ(device.reachability(), NetworkReachability::ReachableViaCarrierDataNetwork);
            EXPECT_EQ(device.systemMemoryMB(), 2048);
            EXPECT_EQ(device.platform(), PlatformKind::Editor);
            // The last command sets the clock and no frame follows, so the seconds are still 00.
            EXPECT_EQ(device.localTime().toString(), "2024-05-01 14:00:00");
            EXPECT_EQ(sim.failure("consent-info"), 9);
            // Healed after it had been made to fail, while the consent failure with its own code 9
            // stays in force.
            EXPECT_EQ(sim.failure("backend"), std::nullopt);
            ASSERT_EQ(sim.adapters.size(), 2u);
            EXPECT_EQ(sim.adapters[1].first, "com.example.Two");
            EXPECT_EQ(sim.adapters[1].second.state, AdapterState::NotReady);
        });
    ASSERT_EQ(r.status, 0) << r.message;
    const std::string record =
        "{\"adNetwork\":\"admob\",\"mediationPlatform\":\"admob\",\"adAppId\":null,\"adUnitId\":\"unit-r\",\"adType\":3,"
        "\"ecpm\":50.0,\"currency\":\"EUR\",\"rendered\":true}\n";
    // The record is the first thing printed. It shows 50000 micros as 50.0, and the currency that
    // was typed in small letters in capitals.
    EXPECT_EQ(r.out.substr(0, record.size()), record);
    // Fill was switched off for all formats at once, and two of them are checked; the other
    // settings read back as the script set them before boot.
    for (const char* line : {"showing none\n", "ads fill rewarded off\n", "ads fill banner off\n", "ads latency 0.25\n",
                             "ads viewer watch\n", "ads dwell 1\n", "ads paid rewarded 50000 EUR\n", "applovin-consent unset\n"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << " in\n" << r.out;
}

TEST(ServicesConsole, ConditionsReportWhatIsOnScreen) {
    auto r = runScript("boot\nexpect ad-showing interstitial");
    // Status 1 means that an expectation was not met, as opposed to 2 for a command that was
    // written wrongly.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.message, "t.hscript:2: expected ad-showing interstitial, got no ad showing");
    r = runScript("boot\nexpect analytics 2");
    EXPECT_EQ(r.message, "t.hscript:2: expected 2 ad-revenue record(s), got 0");
    // The no-fill error travels from the simulation through the probe's callback into the log,
    // where the script finds it.
    r = runScript("ads fill rewarded off\nboot\ncall ServicesAdProbe.Load\nadvance 0.5\nexpect log \"AdProbe: Code: 3, Message: No fill.\"");
    EXPECT_EQ(r.status, 0) << r.message;
}

TEST(ServicesConsole, BadUseIsAUsageError) {
    const std::pair<const char*, const char*> cases[] = {
        {"net wifi", "usage: net none|carrier|lan"},
        {"ads fill popup on", "usage: ads fill banner|mrec|interstitial|rewarded|appopen|all on|off"},
        {"ads fill banner maybe", "usage: ads fill banner|mrec|interstitial|rewarded|appopen|all on|off"},
        {"ads latency -1", "expected seconds from 0 to 3600, got -1"},
        {"ads dwell soon", "expected a number, got soon"},
        {"ads viewer skip", "usage: ads viewer watch|close"},
        {"ads paid banner 1.5 USD", "usage: ads paid FORMAT MICROS CURRENCY (a three-letter code)"},
        {"ads adapters Name:sleepy", "usage: ads adapters NAME:ready|notready ..."},
        {"ads", "usage: ads fill|latency|viewer|dwell|paid|adapters ..."},
        {"memory 0", "usage: memory MB (a whole number above 0)"},
        {"platform ios", "usage: platform android|editor|other"},
        {"clock \"2024-02-30 10:00\"", "usage: clock \"YYYY-MM-DD HH:MM\""},
        {"clock 2024-02-01", "usage: clock \"YYYY-MM-DD HH:MM\""},
        {"boot\nexpect ad-showing all", "usage: expect ad-showing banner|mrec|interstitial|rewarded|appopen"},
        {"boot\nexpect analytics many", "expected a number, got many"},
    };
    for (const auto& [script, message] : cases) {
        auto r = runScript(script);
        EXPECT_EQ(r.status, 2) << script;
        // The faulty command stands on the last line, so the line breaks in the script plus one
        // give its number: 1 for a single command, 2 after boot.
        const auto line = std::count(script, script + std::strlen(script), '\n') + 1;
        EXPECT_EQ(r.message, fmt::format("t.hscript:{}: {}", line, message)) << script;
    }
    auto r = runScript("fail printer");
    EXPECT_EQ(r.status, 2);
    // Matches just the start of the list of services, so that adding one to its end does not break
    // the test.
    EXPECT_NE(r.message.find("usage: fail SERVICE [CODE], SERVICE one of ads-init,"), std::string::npos) << r.message;
    // The service name is valid here; it is the extra code that heal does not accept.
    r = runScript("heal analytics-init 3");
    EXPECT_NE(r.message.find("usage: heal SERVICE|all"), std::string::npos) << r.message;
}

}  // namespace
}  // namespace haulage::testing
