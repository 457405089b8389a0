// The ways out of a level and the pause, as each mode's manager runs them: the loading panel,
// the banner and interstitial calls, the stored level a restart writes back and the scene
// load, on each mode's world with a running ad manager. One table over the three modes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "ads/admob_ads_manager.h"
#include "ads/ads_active.h"
#include "ads/firebase_init.h"
#include "game_fixture.h"
#include "levels/level_manager_cargo_mode.h"
#include "levels/level_manager_heavy_vehicle_mode.h"
#include "levels/level_manager_oil_tanker_mode.h"
#include "platform/automation/session.h"
#include "platform/scene/scenes.h"
#include "platform/services/services.h"
#include "state/stored_keys.h"

namespace haulage::game {
namespace {

enum class Mode { Cargo, Heavy, Oil };
enum class Exit { Next, Restart, Home, FreeTruck, NewMode };

std::string name(Mode m) { return m == Mode::Cargo ? "Cargo" : m == Mode::Heavy ? "Heavy" : "Oil"; }
std::string name(Exit e) {
    const char* names[] = {"Next", "Restart", "Home", "FreeTruck", "NewMode"};
    return names[static_cast<int>(e)];
}
int worldOf(Mode m) {
    return m == Mode::Cargo ? scene::kCargoWorld : m == Mode::Heavy ? scene::kHeavyVehicleWorld : scene::kOilTankerWorld;
}
const IntKey& levelKeyOf(Mode m) {
    return m == Mode::Cargo ? key::cargoMode : m == Mode::Heavy ? key::heavyMode : key::oilTankerMode;
}

/// The three mode worlds built in code (level objects, the panels the ways out use, and a probe
/// that notes the medium banner when the world unloads), a stand-in menu, and the ad object
/// started until every format has loaded.
struct ModeFlowWorld : testing::GameWorld {
    bool bannerUpAtUnload = false;

    ModeFlowWorld() {
        Session::resetProcessState();  // shared ad statuses and instances of earlier tests
        rt.scenes().add(scene::kMainMenu, std::make_unique<CodeScene>("Menu", [](SceneBuilder& b) { b.root("Menu"); }));
        add<LevelManagerCargoMode>(scene::kCargoWorld);
        add<LevelManagerHeavyVehicleMode>(scene::kHeavyVehicleWorld);
        add<LevelManagerOilTankerMode>(scene::kOilTankerWorld);
    }
    ~ModeFlowWorld() override { rt.world().unloadScene(); }  // while the probe's fixture is whole

    template <class Manager>
    void add(int index) {
        rt.scenes().add(index, std::make_unique<CodeScene>("World", [this](SceneBuilder& b) {
                            auto panel = [&](const std::string& n) {
                                Object& o = b.root(n);
                                o.setActive(false);
                                return Handle<Object>(o);
                            };
                            auto& m = b.root("Manager").addComponent<Manager>();
                            for (int i = 1; i <= 10; ++i) m.Levels.push_back(panel("Level" + std::to_string(i)));
                            m.wonPanel = panel("Won");
                            m.failedPanel = panel("Failed");
                            m.loadingScreen = panel("Loading");
                            m.pausePanel = panel("Pause");
                            auto& probe = b.root("Probe").addComponent<haulage::testing::Recorder>();
                            probe.hook = [this](haulage::testing::Recorder&, const std::string& phase) {
                                if (phase == "disabled") bannerUpAtUnload = AdmobAdsManager::isMediumBannerShowing;
                            };
                        }));
    }

    void startAds() {
        Object& o = rt.world().create("AdManager");
        o.setActive(false);
        auto& m = o.addComponent<AdmobAdsManager>();
        m.setEnabled(false);
        m.AndroidAdmob_ID = {"app", "unit-banner", "unit-mrec", "unit-inter", "unit-rewarded", "unit-appopen"};
        o.addComponent<FirebaseInit>().setEnabled(false);
        o.addComponent<Ads_Active>();
        o.setActive(true);
        ASSERT_GE(gameSecondsUntil([&] {
                      return MediationHandler::rAdStatus == AdLoadingStatus::Loaded && m.appOpenAd &&
                             m.appOpenAd->canShow() && !rt.services().simulation().showing;
                  }),
                  0);
    }

    void start(Mode mode, int level) {
        stored.set(levelKeyOf(mode), level);
        rt.scenes().load(worldOf(mode));
        rt.frame();
    }

    /// Calls `f` with the live manager of `mode`.
    template <class F>
    void onManager(Mode mode, F f) {
        switch (mode) {
            case Mode::Cargo: f(*LevelManagerCargoMode::Instance); break;
            case Mode::Heavy: f(*LevelManagerHeavyVehicleMode::Instance); break;
            case Mode::Oil: f(*LevelManagerOilTankerMode::Instance); break;
        }
    }

    void press(Mode mode, Exit exit) {
        onManager(mode, [exit](auto& m) {
            switch (exit) {
                case Exit::Next: m.NextLvl(); break;
                case Exit::Restart: m.RestartLvlW(); break;
                case Exit::Home: m.HomeScreen(); break;
                case Exit::FreeTruck:
                    if constexpr (requires { m.GotoHomeGarage(); }) m.GotoHomeGarage();
                    break;
                case Exit::NewMode:
                    if constexpr (requires { m.newModeUnlocked(); }) m.newModeUnlocked();
                    break;
            }
        });
    }

    /// Game seconds until `text` is written, from `mark` on.
    double secondsUntilLogged(const std::string& text, std::size_t mark) {
        return gameSecondsUntil([&] { return rt.log().contains(text, mark); });
    }
};

struct ExitCase {
    Mode mode;
    Exit exit;
    double interstitialAt;  ///< game seconds from the press to the interstitial
    double loadAt;          ///< and to the scene load
    bool toMenu;            ///< the scene loaded: the menu, or the world again
    bool bannerAtPress;     ///< the medium banner goes up with the loading panel
    bool bannerAtLoad;      ///< it is still up when the world unloads
};

class ModeWaysOut : public ModeFlowWorld, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(ModeWaysOut, ShowTheLoadingPanelAskForTheInterstitialAndLoadOnTime) {
    const ExitCase& c = GetParam();
    startAds();
    start(c.mode, 4);
    stored.set(levelKeyOf(c.mode), 5);  // as a win of level 4 leaves it
    const auto loads = rt.scenes().loadsCompleted();
    const std::size_t mark = rt.log().mark();
    press(c.mode, c.exit);
    EXPECT_TRUE(named("Loading").activeSelf());
    EXPECT_EQ(AdmobAdsManager::isMediumBannerShowing, c.bannerAtPress);
    // A restart replays the level being played; every other way keeps the stored one.
    EXPECT_EQ(stored.get(levelKeyOf(c.mode)), c.exit == Exit::Restart ? 4 : 5);

    EXPECT_NEAR(secondsUntilLogged("GG >> Admob:iad:ShowCall", mark), c.interstitialAt, 0.02);
    EXPECT_NEAR(gameSecondsUntil([&] { return rt.scenes().loadsCompleted() > loads; }), c.loadAt - c.interstitialAt,
                0.02);
    EXPECT_EQ(rt.scenes().current(), c.toMenu ? scene::kMainMenu : worldOf(c.mode));
    EXPECT_EQ(bannerUpAtUnload, c.bannerAtLoad);
    // Home and the next mode tell the menu it was not reached through "next".
    EXPECT_EQ(store.hasKey("comingAfterNextButton"), c.exit == Exit::Home || c.exit == Exit::NewMode);
}

// The timings of each mode's ways out; only a Cargo restart is quicker and leaves the banner up.
INSTANTIATE_TEST_SUITE_P(
    Modes, ModeWaysOut,
    ::testing::Values(ExitCase{Mode::Cargo, Exit::Next, 3, 7, false, true, false},
                      ExitCase{Mode::Cargo, Exit::Restart, 2, 6, false, true, true},
                      ExitCase{Mode::Cargo, Exit::Home, 3, 7, true, true, false},
                      ExitCase{Mode::Cargo, Exit::FreeTruck, 3, 7, true, false, false},
                      ExitCase{Mode::Cargo, Exit::NewMode, 3, 7, true, false, false},
                      ExitCase{Mode::Heavy, Exit::Next, 3, 7, false, true, false},
                      ExitCase{Mode::Heavy, Exit::Restart, 3, 7, false, true, false},
                      ExitCase{Mode::Heavy, Exit::Home, 3, 7, true, true, false},
                      ExitCase{Mode::Heavy, Exit::FreeTruck, 3, 7, true, false, false},
                      ExitCase{Mode::Heavy, Exit::NewMode, 3, 7, true, false, false},
                      ExitCase{Mode::Oil, Exit::Next, 3, 7, false, true, false},
                      ExitCase{Mode::Oil, Exit::Restart, 3, 7, false, true, false},
                      ExitCase{Mode::Oil, Exit::Home, 3, 7, true, true, false}),
    [](const auto& info) { return name(info.param.mode) + name(info.param.exit); });

struct PauseCase {
    Mode mode;
    bool bannerWhenPaused;  ///< the medium banner comes up as game time stops
    Exit exit;              ///< a way to the menu from the pause panel
};

class ModePause : public ModeFlowWorld, public ::testing::WithParamInterface<PauseCase> {};

// The pause stops countdowns at once and game time 0.2 s later; a way to the menu from the pause
// panel runs in game time again and reaches the menu on time.
TEST_P(ModePause, StopsGameTimeAFifthOfASecondLaterAndTheWayHomeRunsOnTime) {
    const PauseCase& c = GetParam();
    startAds();
    start(c.mode, 2);
    const std::size_t mark = rt.log().mark();
    onManager(c.mode, [](auto& m) { m.pauseGame(); });
    onManager(c.mode, [](auto& m) { EXPECT_TRUE(m.isGamePaused); });
    EXPECT_TRUE(named("Pause").activeSelf());
    EXPECT_NEAR(gameSecondsUntil([&] { return rt.time().timeScale() == 0; }), 0.2, 0.02);
    EXPECT_TRUE(rt.log().contains(" --   game time   0  call  ", mark));
    EXPECT_EQ(AdmobAdsManager::isMediumBannerShowing, c.bannerWhenPaused);

    rt.frames(30);  // paused: nothing moves on
    press(c.mode, c.exit);
    onManager(c.mode, [](auto& m) { EXPECT_FALSE(m.isGamePaused); });
    EXPECT_EQ(rt.time().timeScale(), 1);
    EXPECT_NEAR(gameSecondsUntil([&] { return rt.scenes().current() == scene::kMainMenu; }), 7, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Modes, ModePause,
                         ::testing::Values(PauseCase{Mode::Cargo, false, Exit::Home}, PauseCase{Mode::Cargo, false, Exit::NewMode},
                                           PauseCase{Mode::Heavy, true, Exit::Home}, PauseCase{Mode::Heavy, true, Exit::NewMode},
                                           PauseCase{Mode::Oil, false, Exit::Home}),
                         [](const auto& info) { return name(info.param.mode) + name(info.param.exit); });

}  // namespace
}  // namespace haulage::game
