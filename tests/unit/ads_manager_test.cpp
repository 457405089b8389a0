// The ad manager on the simulated ad network: the start gate, the staggered first loads, reward
// routing, banners, the app-open gate, the loading overlay, and handlers that outlive the manager.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>

#include "ads/ad_loading_canvas.h"
#include "ads/admob_ads_manager.h"
#include "ads/ads_active.h"
#include "ads/firebase_init.h"
#include "expected_errors.h"
#include "frontend/rewarded_trucks.h"
#include "platform/automation/session.h"
#include "platform/runtime/runtime.h"
#include "platform/services/services.h"
#include "recorder.h"
#include "state/stored_keys.h"

namespace haulage::game {
namespace {

namespace fs = std::filesystem;
using Status = AdLoadingStatus;

// run() and runUntil() turn seconds into frame counts with this value, so it has to match the step
// by which a runtime frame advances the clocks. The timing checks use it as their tolerance too,
// since an event can be seen no finer than one frame.
constexpr double kFrame = 1.0 / 60.0;

// The process id and the test name in the path keep test processes that run side by side out of
// each other's settings file. Removal happens in the destructor, so a failed ASSERT cleans up as
// well.
struct TempDir {
    fs::path path = fs::path(::testing::TempDir()) /
                    ("haulage-ads-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ~TempDir() { fs::remove_all(path); }
};

/// A runtime with a store and the ad object as the prefab builds it: the manager and the
/// backend starter disabled, the start gate enabled.
struct AdsManagerFixture : ::testing::Test {
    // Member order matters: C++ destroys members in reverse, so the runtime goes first, then the
    // store, and the directory holding the store's file is removed last.
    TempDir dir;
    SettingsStore store{SettingsStore::Options{dir.path / "settings.db", nullptr}};
    Runtime rt{testing::quietRuntime()};
    AdmobAdsManager* manager = nullptr;
    Ads_Active* gate = nullptr;
    FirebaseInit* backend = nullptr;
    // Position in the log from which logged() and count() search. At 0 they see the whole log;
    // markLog() moves it forward so that earlier messages cannot satisfy a later check.
    std::size_t mark = 0;
    testing::ExpectedErrors expectedErrors;  // what this test provokes on purpose
    // gtest calls TearDown before it destroys the fixture, so the runtime's log is still there to
    // be checked.
    void TearDown() override { expectedErrors.check(rt.log()); }

    AdsManagerFixture() {
        // The ad statuses and the manager instance are static and outlive a fixture. Without this
        // reset a test could start with a status of Loaded left by the test before it.
        Session::resetProcessState();  // shared statuses and instances from earlier tests
        rt.setStore(&store);
    }
    ~AdsManagerFixture() override { rt.setStore(nullptr); }

    Simulation& sim() { return rt.services().simulation(); }

    // The object stays inactive while its components are added, so the ids and the disabled flags
    // are in place before anything on it wakes. The member pointers are taken from the first call
    // alone; a later call adds another ad object and leaves `manager`, `gate` and `backend` on the
    // first.
    Object& build(const std::string& name = "AdManager") {
        Object& o = rt.world().create(name);
        o.setActive(false);
        auto& m = o.addComponent<AdmobAdsManager>();
        m.setEnabled(false);
        m.AndroidAdmob_ID = {"app", "unit-banner", "unit-mrec", "unit-inter", "unit-rewarded", "unit-appopen"};
        auto& b = o.addComponent<FirebaseInit>();
        b.setEnabled(false);
        auto& g = o.addComponent<Ads_Active>();
        o.setActive(true);
        if (!manager) {
            manager = &m;
            backend = &b;
            gate = &g;
        }
        return o;
    }

    // Rounds instead of truncating, because a quotient such as 2.9 / kFrame may fall a hair below
    // 174 and would then lose a frame. run(0.2) gives 12 frames.
    void run(double seconds) { rt.frames(static_cast<int>(std::lround(seconds / kFrame))); }
    /// Runs frames until `done` holds; false when it still does not after `within` seconds.
    bool runUntil(const std::function<bool()>& done, double within = 30) {
        // The condition is tested before each frame, so one that already holds costs no frames and
        // leaves the clocks where they were. It may be evaluated again for the return value, so it
        // must be free of side effects.
        for (int i = 0; i < static_cast<int>(within / kFrame) && !done(); ++i) rt.frame();
        return done();
    }
    void markLog() { mark = rt.log().mark(); }
    bool logged(std::string_view text) { return rt.log().contains(text, mark); }
    std::size_t count(std::string_view text) { return rt.log().count(text, mark); }
    /// The game clock when `text` is first written from now on.
    double gameTimeOf(std::string_view text) {
        // Moving the mark has two effects: text written earlier does not count, and later logged()
        // calls search from here. If the text does not come within runUntil's 30 seconds the check
        // fails without ending the test, and the clock at that moment is returned.
        markLog();
        EXPECT_TRUE(runUntil([&] { return logged(text); })) << text;
        return rt.time().gameClock();
    }

    /// Builds the ad object and runs until every format has loaded and the run's first app-open
    /// ad has come and gone.
    void startAndLoadAll() {
        build();
        // The rewarded video is the last of the staggered first loads, so its Loaded status means
        // the other requests have been made. The app-open terms wait for the replacement ad that
        // is loaded once the first has been shown. An ASSERT here leaves this helper but not the
        // calling test.
        ASSERT_TRUE(runUntil([&] {
            return MediationHandler::rAdStatus == Status::Loaded && manager->appOpenAd && manager->appOpenAd->canShow() &&
                   !sim().showing;
        }));
        // Start-up messages now lie before the mark. Tests that need one of them search rt.log()
        // directly.
        markLog();
    }

    // Both calls arrive without a frame between them, so whatever the resume shows can be checked
    // at once.
    void pauseAndResume() {
        rt.deliverApplicationPause(true);
        rt.deliverApplicationPause(false);
    }
};

// ---- start-up ------------------------------------------------------------------------------

using AdsManagerStart = AdsManagerFixture;

TEST_F(AdsManagerStart, GatePollsWhileOfflineThenEnablesManagerWhichStartsTheSdkOneSecondLater) {
    // Set before build() so that the gate finds no network from its very first poll.
    sim().reachability = NetworkReachability::NotReachable;
    build();
    run(2);
    EXPECT_FALSE(gate->Active);
    EXPECT_TRUE(gate->enabled());
    EXPECT_FALSE(manager->enabled());
    EXPECT_FALSE(backend->enabled());
    EXPECT_FALSE(manager->CanShowAppOpenAd);
    EXPECT_EQ(sim().adsInitializations, 0);
    // Created while disabled: the ids are in use already.
    EXPECT_EQ(manager->ADMOB_ID.ADMOB_REWARDED_AD_ID, "unit-rewarded");

    // Carrier data is enough to open the gate. One frame later it has enabled the manager and the
    // backend starter and disabled itself, which ends its polling.
    sim().reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
    rt.frame();
    EXPECT_TRUE(gate->Active);
    EXPECT_FALSE(gate->enabled());
    EXPECT_TRUE(manager->enabled());
    EXPECT_TRUE(backend->enabled());
    // Taken in the frame the gate opens. The manager's own first frame is the next one, which is
    // why the one-second delay below is allowed two frames of slack.
    const double opened = rt.time().gameClock();
    rt.frame();
    EXPECT_TRUE(manager->CanShowAppOpenAd);  // the manager's first frame

    EXPECT_NEAR(gameTimeOf("GG >> Admob:Initializing") - opened, 1.0, 2 * kFrame);
    ASSERT_TRUE(runUntil([&] { return manager->isAdmobInitialized; }));
    EXPECT_TRUE(manager->isAdmobBannerInitialized);
    EXPECT_TRUE(logged("GG >> Admob:Initialized"));
    EXPECT_TRUE(logged("GG >> Adapter: com.google.android.gms.ads.MobileAds is initialized."));
    EXPECT_TRUE(logged("GG >> Admob consent is send"));
    EXPECT_TRUE(logged("GG >> AppLovin Consent is sent"));
    EXPECT_EQ(sim().appLovinConsent, true);
}

TEST_F(AdsManagerStart, AdaptersNotReadyAreLoggedAndLeaveTheManagerUnready) {
    // Readiness depends on the MobileAds entry: a ready AppLovin adapter still gets its consent
    // but does not make the manager initialised.
    sim().adapters = {{"com.google.android.gms.ads.MobileAds", {AdapterState::NotReady, "Timeout"}},
                      {"com.example.AppLovinAdapter", {AdapterState::Ready, "Ready"}}};
    build();
    run(3);
    EXPECT_TRUE(logged("GG >> Adapter: Timeout not ready.Name=com.google.android.gms.ads.MobileAds"));
    EXPECT_TRUE(logged("GG >> AppLovin Consent is sent"));
    EXPECT_FALSE(manager->isAdmobInitialized);
    // Together with the 3 seconds above this runs well past 15 seconds after start-up, when the
    // last of the staggered first loads would have been requested.
    run(20);
    EXPECT_FALSE(logged("LoadRequest"));  // no first loads without the network's own SDK
    manager->ShowInterstitial();
    EXPECT_FALSE(logged("GG >> Admob:iad:ShowCall"));
}

TEST_F(AdsManagerStart, CreationKeepsTheScreenOnSetsQualityByMemoryAndKeepsOnlyTheFirstManager) {
    Object& first = build();
    // These checks run before any frame, so the device settings and the instance are already in
    // place when build() returns.
    EXPECT_EQ(sim().sleepTimeout, Device::kNeverSleep);
    EXPECT_EQ(AdmobAdsManager::Instance.get(), manager);
    const auto& persistent = rt.world().roots(Realm::Persistent);
    EXPECT_NE(std::find(persistent.begin(), persistent.end(), &first), persistent.end());

    // Later copies still make the device settings, then remove their own object.
    const struct {
        int memoryMB;
        int level;
    } rows[] = {{1024, 0}, {2048, 0}, {2049, 1}, {4096, 1}, {4097, 2}, {12288, 2}};
    // The rows sit on both sides of each limit: up to 2048 MB gives level 0, 2049 to 4096 gives
    // level 1, and 4097 or more gives level 2.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.memoryMB);
        // Has to be set before build(), because the quality level is chosen while the copy is
        // being created.
        sim().systemMemoryMB = row.memoryMB;
        // A handle is used because it turns empty when its object is destroyed, whereas a plain
        // reference would dangle. The copy has set the quality level by the time build() returns,
        // and it is gone after the next frame.
        Handle<Object> copy(&build("Copy"));
        EXPECT_EQ(sim().qualityLevel, row.level);
        rt.frame();
        EXPECT_FALSE(copy);
        EXPECT_EQ(AdmobAdsManager::Instance.get(), manager);
    }
}

TEST_F(AdsManagerStart, FirstLoadsAreStaggeredInGameTimeAndHaltAtTimeScaleZero) {
    sim().loadLatency = 0;
    build();
    // All the offsets below count from this moment: 1, 3, 6, 10 and 15 seconds, so each wait is
    // one second longer than the one before it.
    const double ready = gameTimeOf("GG >> Admob consent is send");
    // Latency 0: the app-open load completes at the next frame boundary.
    EXPECT_NEAR(gameTimeOf("App open ad loaded with response : ") - ready, 1.0, 2 * kFrame);
    EXPECT_NEAR(gameTimeOf("GG >> Admob:smallBanner:LoadRequest") - ready, 3.0, kFrame);

    // The medium banner is due three seconds after the small one, so ten real seconds would bring
    // it if the wait ran on real time. The game clock stands still meanwhile, so the offsets
    // checked afterwards are still 6, 10 and 15.
    rt.time().setTimeScale(0);
    markLog();
    run(10);
    EXPECT_FALSE(logged("GG >> Admob:mediumBanner:LoadRequest"));
    rt.time().setTimeScale(1);

    EXPECT_NEAR(gameTimeOf("GG >> Admob:mediumBanner:LoadRequest") - ready, 6.0, kFrame);
    EXPECT_NEAR(gameTimeOf("GG >> Admob:iad:LoadRequest") - ready, 10.0, kFrame);
    EXPECT_NEAR(gameTimeOf("GG >> Admob:rad:LoadRequest") - ready, 15.0, kFrame);
    // The log line is written when the load is requested, so the status is still Loading in that
    // frame. With no latency one more frame completes it.
    EXPECT_EQ(MediationHandler::rAdStatus, Status::Loading);
    rt.frame();
    EXPECT_EQ(MediationHandler::rAdStatus, Status::Loaded);
    EXPECT_EQ(MediationHandler::iAdStatus, Status::Loaded);
    EXPECT_EQ(MediationHandler::smallBannerStatus, Status::Loaded);
    EXPECT_EQ(MediationHandler::mediumBannerStatus, Status::Loaded);
    EXPECT_EQ(MediationHandler::aoAdStatus, Status::NotLoaded);  // the app-open ad keeps no status
}

TEST_F(AdsManagerStart, AFailedLoadLeavesTheFormatAtNoInventoryForTheRun) {
    sim().format(AdFormat::Interstitial).fill = false;
    sim().format(AdFormat::Rewarded).fill = false;
    build();
    // The rewarded load is requested five seconds after the interstitial's, so by the time it has
    // failed the interstitial's failure is settled too.
    ASSERT_TRUE(runUntil([] { return MediationHandler::rAdStatus == Status::NoInventory; }));
    EXPECT_EQ(MediationHandler::iAdStatus, Status::NoInventory);
    EXPECT_TRUE(rt.log().contains("GG >> Admob:iad failed to load with error: No fill."));
    EXPECT_TRUE(rt.log().contains("GG >> Admob:rad:noinventoryNo fill."));

    // With fill restored a new request would succeed, so the unchanged statuses below show that
    // neither a show call nor the passing of time starts one.
    for (AdFormat f : kAdFormats) sim().format(f).fill = true;  // the network has ads again
    markLog();
    manager->ShowInterstitial();
    EXPECT_TRUE(logged("GG >> Admob:iad:ShowCall"));
    EXPECT_TRUE(logged("GG >> Admob:Interstitial Ad No Inventory."));
    manager->ShowRewardedAd(0);
    EXPECT_TRUE(logged("GG >> Admob:rad:ShowCall"));
    run(10);
    EXPECT_FALSE(logged("LoadRequest"));  // nothing asks again
    EXPECT_EQ(MediationHandler::iAdStatus, Status::NoInventory);
    EXPECT_EQ(MediationHandler::rAdStatus, Status::NoInventory);
}

// ---- rewarded videos and reward routing ------------------------------------------------------

using AdsManagerRewarded = AdsManagerFixture;

TEST_F(AdsManagerRewarded, EachTypeGrantsItsOwnRewardAndUnknownTypesApplyTheSky) {
    startAndLoadAll();
    // This world has neither truck pictures nor trucks for the unlocks to show.
    expectedErrors.allow("no truck picture");
    expectedErrors.allow("Truck index is out of range");
    // The receivers of types 7, 8 and 10, each seen by what it does.
    Object& trucks = rt.world().create("RewardedTrucks");
    // Kept inactive until the text and button are assigned, so the panel does not open without
    // them.
    trucks.setActive(false);
    Text& remaining = trucks.addComponent<Text>();
    Button& watch = trucks.addComponent<Button>();
    auto& panel = trucks.addComponent<RewardedTrucks>();
    panel.RemaingAdsText = remaining;
    panel.buttonThaHasToBeDis = watch;
    trucks.setActive(true);
    Object& free = rt.world().create("FreeTruck");
    free.setActive(false);
    free.addComponent<newRewardedTruck>();  // offers truck 2 (picture 0)
    free.setActive(true);
    store.deleteKey("adCountReq");  // the panel's opening wrote it; the table starts without it

    // Names which of the observable effects a row expects. None means none of these four; type 13
    // is listed so because its effect, the ExR key, is checked separately.
    enum Receiver { None, RemainingText, UnlockByAds, FreeTruck, Sky };
    // Type 13 has to stay last. The loop does not delete ExR, so any row after it would find the
    // key present and fail the hasKey check.
    const struct {
        int type;
        Receiver receiver;
    } rows[] = {{0, None}, {7, RemainingText}, {8, UnlockByAds}, {10, FreeTruck}, {9, Sky},
                {4, Sky},  {14, Sky},          {-1, Sky},         {13, None}};
    // The stored count outlives the row that writes it, so the expected value changes once type 7
    // has run and stays changed for the rows after it.
    bool sevenRan = false;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        // Each receiver's trace is wiped before the show, so whatever is found afterwards was left
        // by this row.
        remaining.text.clear();
        watch.interactable = true;
        store.deleteKey("truck2unlock");
        markLog();
        manager->ShowRewardedAd(row.type);
        ASSERT_TRUE(runUntil([&] { return logged("GG >> Admob:rad:closed"); }, 5));
        EXPECT_EQ(count("GG >> Admob:rad:rewardgiven"), 1u);
        EXPECT_EQ(count("GiveRewards"), 1u);
        // Comparing two booleans checks both directions: the expected receiver ran, and in every
        // other row it did not. The text reads 0 although the stored count has gone to -1.
        EXPECT_EQ(remaining.text == "Watch 0 Video Ads To Unlock Truck", row.receiver == RemainingText);
        EXPECT_EQ(!watch.interactable, row.receiver == UnlockByAds);
        EXPECT_EQ(store.getInt("truck2unlock") == 1, row.receiver == FreeTruck);
        EXPECT_EQ(logged("WeatherSkyboxing.setSkybox"), row.receiver == Sky);
        if (row.receiver == UnlockByAds) {
            // The button is disabled only for a while after type 8. Without this wait the end of
            // that unlock could fall into the next row and change the button there.
            ASSERT_TRUE(runUntil([&] { return watch.interactable; }, 3));  // its unlock ends
        }
        sevenRan = sevenRan || row.type == 7;
        // Absent before type 7, which takes one from 0.
        EXPECT_EQ(store.getInt("adCountReq", 99), sevenRan ? -1 : 99);
        EXPECT_EQ(store.hasKey("ExR"), row.type == 13);
        EXPECT_EQ(manager->rewardType, row.type);  // kept after delivery
        // A request made while the reload is still running returns without showing anything, so
        // the next row must not start before the video is ready.
        ASSERT_TRUE(runUntil([] { return MediationHandler::rAdStatus == Status::Loaded; }, 3));  // reloaded on close
    }
    EXPECT_EQ(store.getString("ExR", ""), "yes");
}

TEST_F(AdsManagerRewarded, TheLatestRequestedTypeDecidesAndAVideoClosedEarlyGrantsNothing) {
    startAndLoadAll();
    manager->ShowRewardedAd(10);
    ASSERT_TRUE(runUntil([&] { return sim().showing == AdFormat::Rewarded; }, 2));
    rt.frame();                  // opened: the held video is spent
    manager->ShowRewardedAd(0);  // while the first video is up: it starts a load, the type is now 0
    EXPECT_EQ(MediationHandler::rAdStatus, Status::Loading);
    ASSERT_TRUE(runUntil([&] { return logged("GG >> Admob:rad:closed"); }, 5));
    // The first video was requested as type 10 but pays out as type 0, because the type is read
    // when the reward arrives. No truck message is therefore logged.
    EXPECT_TRUE(logged("GG >> Admob:rad:rewardgiven"));
    EXPECT_TRUE(logged("GiveRewards"));
    EXPECT_FALSE(logged("newRewardedTruck"));

    // The second request's video loaded while the first was up; the first one's close still
    // reads as NotLoaded, though a ready video is held.
    EXPECT_EQ(MediationHandler::rAdStatus, Status::NotLoaded);
    // Availability follows the video that is held and not the status, so the show below works even
    // though the status says NotLoaded.
    ASSERT_TRUE(manager->IsRewardedAdAvailable());
    sim().viewer = Viewer::Close;
    // The first video has already logged its close and its reward. Without a new mark those lines
    // would end the wait at once and fail the check after it.
    markLog();
    manager->ShowRewardedAd(13);
    ASSERT_TRUE(runUntil([&] { return logged("GG >> Admob:rad:closed"); }, 5));
    EXPECT_FALSE(logged("rewardgiven"));
    EXPECT_FALSE(store.hasKey("ExR"));
}

TEST_F(AdsManagerRewarded, Type13WithNoVideoHeldShowsNothingWritesNothingAndBlocksAppOpen) {
    sim().format(AdFormat::Rewarded).fill = false;
    build();
    ASSERT_TRUE(runUntil([&] {
        return MediationHandler::rAdStatus == Status::NoInventory && manager->appOpenAd && !sim().showing;
    }));
    // The gate must be open beforehand, or the check after the request could not tell that the
    // request closed it.
    ASSERT_TRUE(manager->CanShowAppOpenAd);
    markLog();
    manager->ShowRewardedAd(13);
    EXPECT_TRUE(logged("GG >> Admob:rad:ShowCall"));
    EXPECT_TRUE(logged("GG >> Admob:rad:noinventory"));
    EXPECT_FALSE(manager->CanShowAppOpenAd);
    // Three seconds is the wait after which an ad's close reopens the gate. No ad was shown here,
    // so no close comes and the gate stays shut.
    run(3);
    EXPECT_FALSE(sim().showing);
    EXPECT_FALSE(store.hasKey("ExR"));

    pauseAndResume();  // a held, fresh app-open ad, but the gate is shut
    EXPECT_TRUE(manager->IsOpenAppAdAvailable());
    run(1);
    EXPECT_FALSE(sim().showing);
}

TEST_F(AdsManagerRewarded, OfflineOrStillLoadingRequestsShowNothing) {
    build();
    // Catches the time between request and completion, so it relies on the simulated load taking
    // at least a frame.
    ASSERT_TRUE(runUntil([] { return MediationHandler::rAdStatus == Status::Loading; }));
    markLog();
    manager->ShowRewardedAd(13);
    EXPECT_FALSE(logged("GG >> Admob:rad:ShowCall"));  // returns while loading
    ASSERT_TRUE(runUntil([] { return MediationHandler::rAdStatus == Status::Loaded; }, 2));
    sim().reachability = NetworkReachability::NotReachable;
    manager->ShowRewardedAd(13);
    EXPECT_FALSE(logged("GG >> Admob:rad:ShowCall"));
    run(3);
    EXPECT_FALSE(sim().showing);
    // The refused request has not used up the loaded video.
    EXPECT_TRUE(manager->IsRewardedAdAvailable());
}

// ---- banners ---------------------------------------------------------------------------------

using AdsManagerBanners = AdsManagerFixture;

TEST_F(AdsManagerBanners, ViewsLoadHiddenAndShowAndHideOnRequest) {
    startAndLoadAll();
    EXPECT_TRUE(manager->IsBannerAdAvailable());
    EXPECT_TRUE(manager->IsMediumBannerReady());
    EXPECT_FALSE(sim().bannerVisible(AdFormat::Banner));
    EXPECT_FALSE(sim().bannerVisible(AdFormat::Mrec));

    manager->ShowSmallBanner();
    EXPECT_TRUE(sim().bannerVisible(AdFormat::Banner));
    manager->HideSmallBannerEvent();
    EXPECT_FALSE(sim().bannerVisible(AdFormat::Banner));

    // Shown twice without a hide: the second request does nothing.
    manager->ShowMediumBanner();
    manager->ShowMediumBanner();
    EXPECT_EQ(count("GG >> Admob:MediumBanner:ShowCall"), 1u);
    EXPECT_TRUE(AdmobAdsManager::isMediumBannerShowing);
    EXPECT_TRUE(sim().bannerVisible(AdFormat::Mrec));
    manager->hideMediumBanner();
    EXPECT_EQ(count("GG >> Admob:mediumbanner:Hide"), 1u);
    EXPECT_FALSE(sim().bannerVisible(AdFormat::Mrec));

    // Hidden while not showing: hidden again, no log, the flag stays clear.
    markLog();
    manager->HideAllAds();
    EXPECT_FALSE(logged("GG >> Admob:mediumbanner:Hide"));
    EXPECT_TRUE(logged("GG >> Admob:smallBanner:Hide"));
    EXPECT_FALSE(AdmobAdsManager::isMediumBannerShowing);
    EXPECT_FALSE(sim().bannerVisible(AdFormat::Mrec));
}

TEST_F(AdsManagerBanners, MediumBannerSkippedOfflineIsRequestedByTheNextShow) {
    build();
    // Used here to wait, with its result ignored. It also sets the mark from which the medium
    // banner's request is looked for.
    gameTimeOf("GG >> Admob:smallBanner:LoadRequest");
    sim().reachability = NetworkReachability::NotReachable;
    run(4);  // past the medium banner's first load
    EXPECT_FALSE(logged("GG >> Admob:mediumBanner:LoadRequest"));
    EXPECT_FALSE(manager->IsMediumBannerAdAvailable());
    manager->ShowMediumBanner();
    EXPECT_FALSE(logged("GG >> Admob:MediumBanner:ShowCall"));  // offline: nothing

    sim().reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    // This call finds no ad, starts a load and returns. The banner does not appear by itself when
    // the load completes; a further show call is needed.
    manager->ShowMediumBanner();
    EXPECT_TRUE(logged("GG >> Admob: MediumBanner: No Ad Loaded"));
    EXPECT_TRUE(logged("GG >> Admob:mediumBanner:LoadRequest"));
    EXPECT_FALSE(AdmobAdsManager::isMediumBannerShowing);
    ASSERT_TRUE(runUntil([] { return AdmobAdsManager::isMediumBannerLoaded; }, 2));
    EXPECT_FALSE(sim().bannerVisible(AdFormat::Mrec));
    manager->ShowMediumBanner();
    EXPECT_TRUE(sim().bannerVisible(AdFormat::Mrec));
}

TEST_F(AdsManagerBanners, PaidEventsAreLoggedInTheirOwnFormat) {
    startAndLoadAll();
    manager->ShowSmallBanner();  // its impression, with its paid event, comes at the next boundary
    manager->ShowInterstitial();
    run(1);
    // The search text stops after the amount because it needs to match only part of the logged
    // line.
    EXPECT_TRUE(logged("Banner ad received a paid event. (currency: USD, value: 1000"));
    EXPECT_TRUE(logged("Interstitial ad received a paid event. (currency: USD, value: 25000"));
    // The app-open ad was shown and paid during startAndLoadAll(), before the mark, so the whole
    // log is searched.
    EXPECT_TRUE(rt.log().contains("App open ad paid 15000 USD."));
}

// ---- the app-open gate -------------------------------------------------------------------------

using AdsManagerAppOpen = AdsManagerFixture;

TEST_F(AdsManagerAppOpen, FirstLoadShowsAtOnceAndLaterLoadsOnlyAllowShowing) {
    build();
    manager->ShowAppOpenAd();  // before any load (the review prompt may ask): nothing
    // The first frame lets the gate enable the manager, and the second is the manager's own first
    // frame, which opens the app-open gate.
    rt.frames(2);
    EXPECT_TRUE(manager->CanShowAppOpenAd);  // first frame
    // A show request normally closes the app-open gate. Before initialisation it stops earlier
    // than that, so the gate stays open.
    manager->ShowInterstitial();             // not initialised: only the refused load
    EXPECT_TRUE(manager->CanShowAppOpenAd);

    ASSERT_TRUE(runUntil([&] { return sim().showing.has_value(); }, 5));
    EXPECT_EQ(sim().showing, AdFormat::AppOpen);
    EXPECT_FALSE(manager->CanShowAppOpenAd);
    EXPECT_FALSE(manager->firstLaunch);

    // The first load's message lies before this mark, so the wait ends with the load that follows
    // the close.
    markLog();
    ASSERT_TRUE(runUntil([&] { return logged("App open ad loaded with response : "); }, 5));  // reloaded on close
    EXPECT_TRUE(logged("App open ad full screen content closed."));
    EXPECT_TRUE(manager->CanShowAppOpenAd);
    run(1);
    EXPECT_FALSE(sim().showing);
}

TEST_F(AdsManagerAppOpen, ShowRequestsClearTheGateAndClosesSetItThreeSecondsOfGameTimeLater) {
    startAndLoadAll();
    const struct {
        const char* format;
        std::function<void()> show;
        const char* closed;
    } rows[] = {{"interstitial", [&] { manager->ShowInterstitial(); }, "GG >> Admob:iad:closed."},
                {"rewarded", [&] { manager->ShowRewardedAd(0); }, "GG >> Admob:rad:closed"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        // Each row uses up its ad, so this also waits for reloads. The rewarded row needs its own
        // video still held.
        ASSERT_TRUE(runUntil([&] { return manager->IsInterstitialAdReady() && manager->IsRewardedAdReady(); }, 5));
        // Opened by hand so that the show call has something to clear. The flag is then forced
        // twice more, to isolate first what the ad's opening does and then what its close does.
        manager->CanShowAppOpenAd = true;
        markLog();
        row.show();
        EXPECT_FALSE(manager->CanShowAppOpenAd);
        manager->CanShowAppOpenAd = true;  // the opening clears it again (rewarded), or nothing sets it
        ASSERT_TRUE(runUntil([&] { return sim().showing.has_value(); }, 2));
        rt.frame();
        // Opening an interstitial leaves the flag alone, while opening a rewarded video clears it.
        // The string_view makes this a comparison of characters and not of pointers.
        EXPECT_EQ(manager->CanShowAppOpenAd, row.format == std::string_view("interstitial"));
        manager->CanShowAppOpenAd = false;
        ASSERT_TRUE(runUntil([&] { return logged(row.closed); }, 5));
        EXPECT_FALSE(manager->CanShowAppOpenAd);

        rt.time().setTimeScale(0);  // paused: the 3 s wait halts
        run(5);
        EXPECT_FALSE(manager->CanShowAppOpenAd);
        rt.time().setTimeScale(1);
        // 2.9 and then 0.2 seconds fall on either side of the 3 second mark, so the wait is pinned
        // to within a few frames.
        run(2.9);
        EXPECT_FALSE(manager->CanShowAppOpenAd);
        run(0.2);
        EXPECT_TRUE(manager->CanShowAppOpenAd);
    }
    EXPECT_TRUE(rt.log().contains("canshowappopen is :False"));
}

TEST_F(AdsManagerAppOpen, ResumeShowsAFreshAdAndAllowsAgainLaterButNotOnceItIsFourHoursOld) {
    LocalTime start;
    // A fixed device clock makes the expiry time predictable, and it must be set before the ad
    // loads because the expiry is worked out then.
    ASSERT_TRUE(LocalTime::parse("2024-05-01 10:00", start));
    sim().setLocalTime(start);
    startAndLoadAll();
    sim().dwell = 30;  // the resumed ad stays up, so its close does not reopen the gate
    ASSERT_TRUE(manager->CanShowAppOpenAd);
    const LocalTime expiry = manager->_expireTime;
    // The expiry is the load time plus the timeout. The held ad loaded somewhere in the first 30
    // seconds after `start`, which gives the two bounds.
    EXPECT_GT(expiry, start.plusSeconds(AdmobAdsManager::APPOPEN_TIMEOUT));
    EXPECT_LT(expiry, start.plusSeconds(AdmobAdsManager::APPOPEN_TIMEOUT + 30));

    // At exactly the expiry time the ad is already refused, so the limit itself counts as too old.
    sim().setLocalTime(expiry);  // four hours after it loaded
    EXPECT_FALSE(manager->IsOpenAppAdAvailable());
    pauseAndResume();
    run(1);
    EXPECT_FALSE(sim().showing);
    EXPECT_TRUE(manager->CanShowAppOpenAd);
    EXPECT_TRUE(manager->appOpenAd);  // still held, only no longer offered

    // One minute before expiry the same held ad is offered again. It shows within the resume call,
    // with no frame in between.
    sim().setLocalTime(expiry.plusSeconds(-60));
    pauseAndResume();
    EXPECT_EQ(sim().showing, AdFormat::AppOpen);
    EXPECT_FALSE(manager->CanShowAppOpenAd);
    // Here the three seconds count from the resume. The ad is still up when the gate reopens, so
    // its close cannot be the cause.
    run(2.9);
    EXPECT_FALSE(manager->CanShowAppOpenAd);
    run(0.2);
    EXPECT_TRUE(manager->CanShowAppOpenAd);
}

// ---- the loading overlay -------------------------------------------------------------------------

using AdsManagerOverlay = AdsManagerFixture;

struct Overlay {
    AdLoadingCanvas* canvas;
    Object* panel;
};

// The panel is a child of the canvas object and starts hidden, so a visible panel can only come
// from a request. The world owns both objects; the returned struct just points at them.
Overlay makeOverlay(Runtime& rt) {
    Object& o = rt.world().create("AdLoadingCanvas");
    Object& panel = rt.world().create("LoadingPanel", &o.transform());
    panel.setActive(false);
    auto& c = o.addComponent<AdLoadingCanvas>();
    c.adLoadingPannel = panel;
    return {&c, &panel};
}

TEST_F(AdsManagerOverlay, TwoRequestsWithinTwoSecondsAndNoManagerStillShowAndHideThePanel) {
    Overlay o = makeOverlay(rt);
    EXPECT_EQ(AdLoadingCanvas::Instance().get(), o.canvas);
    o.canvas->Show_Ad_WithLoadingPannel();
    EXPECT_TRUE(o.panel->activeSelf());
    run(1);
    // The second request comes while the first sequence is still running. The first one still
    // hides the panel 2.5 seconds after its own start, and the second does not extend it.
    o.canvas->Show_Ad_WithLoadingPannel();
    // Brings the clock to 2.45 seconds after the first request, three frames before the panel is
    // due to go.
    run(1.45);
    EXPECT_TRUE(o.panel->activeSelf());
    const double t0 = rt.time().realClock();
    ASSERT_TRUE(runUntil([&] { return !o.panel->activeSelf(); }, 1));
    EXPECT_NEAR(rt.time().realClock() - t0, 0.05, kFrame);  // 2.5 s after the first request
    // The second sequence began at 1 second and ends at 3.5; this runs to about 3.7.
    run(1.2);  // the second sequence ends too, with the panel already off
    EXPECT_FALSE(o.panel->activeSelf());
}

TEST_F(AdsManagerOverlay, RunsInRealTimeAtTimeScaleZeroAndRequestsTheInterstitial) {
    startAndLoadAll();
    Overlay o = makeOverlay(rt);
    rt.time().setTimeScale(0);
    const double gameClock = rt.time().gameClock();
    o.canvas->Show_Ad_WithLoadingPannel();
    // 1.9 and then 2.1 seconds bracket the moment, two seconds after the request, when the
    // interstitial is asked for. The panel stays up for about another half second.
    run(1.9);
    EXPECT_FALSE(logged("GG >> Admob:iad:ShowCall"));
    run(0.2);
    EXPECT_TRUE(logged("GG >> Admob:iad:WillDisplay"));
    EXPECT_TRUE(o.panel->activeSelf());
    ASSERT_TRUE(runUntil([&] { return sim().showing == AdFormat::Interstitial; }, 1));  // ShowIAd2 waits real time too
    ASSERT_TRUE(runUntil([&] { return !o.panel->activeSelf(); }, 1));
    // Exact equality is meant: the game clock did not move at all, so every wait in the sequence
    // ran on real time.
    EXPECT_EQ(rt.time().gameClock(), gameClock);
}

// ---- lifetime ------------------------------------------------------------------------------------

using AdsManagerLifetime = AdsManagerFixture;

TEST_F(AdsManagerLifetime, CompletionsAndEventsAfterTheManagerIsGoneAreDropped) {
    startAndLoadAll();
    // Type 13 leaves a key in the store when it pays out, so a reward that got through after the
    // manager's end would be visible there.
    manager->ShowRewardedAd(13);
    ASSERT_TRUE(runUntil([&] { return sim().showing == AdFormat::Rewarded; }, 2));
    manager->LoadAppOpenAd();  // a completion still to come
    // Two things are pending at this point: the reward and close of the video on screen, and the
    // app-open load just requested.
    rt.world().destroy(manager->object());
    rt.frame();
    EXPECT_FALSE(AdmobAdsManager::Instance);
    markLog();
    run(5);
    EXPECT_FALSE(logged("App open ad loaded"));
    EXPECT_FALSE(logged("rewardgiven"));
    EXPECT_FALSE(store.hasKey("ExR"));
    // The simulated network still ends the video by itself, although nobody is left to hear of it.
    EXPECT_FALSE(sim().showing);
}

}  // namespace
}  // namespace haulage::game
