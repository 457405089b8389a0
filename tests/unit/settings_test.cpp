// Sound, music and control settings on the game's own prefabs, in the scenario menu (build
// index 1) and world (build index 2): what the stored keys start, the two sound keys and the
// listener volume they share across scene changes and runs, the song, and the control style.

#include <gtest/gtest.h>

#include <optional>

#include "frontend/game_settings.h"
#include "frontend/ui_controller_switch.h"
#include "game_fixture.h"
#include "platform/automation/session.h"
#include "platform/scene/content.h"
#include "platform/scene/media_library.h"
#include "platform/ui/button.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "test_paths.h"

namespace haulage::game {
namespace {

constexpr int kMenu = 1;
constexpr int kWorld = 2;

// The tests share one rhythm: write keys through stored, call load(), then read objects, the song
// and the listener volume, or press a button and read again. Keys meant to shape how a scene opens
// must be written before load(), since what a scene applies on opening is taken from the store at
// that point.
struct Settings : testing::GameWorld {
    std::shared_ptr<Content> content = std::make_shared<Content>(haulage::testing::scenarioAssets());

    // GoogleTest builds a new fixture for each test, so process-wide session state is reset before
    // every case and nothing a previous case left there reaches the next one.
    Settings() {
        Session::resetProcessState();
        useContent(rt);
    }

    // Takes the runtime as a parameter because the new-run test fills a second Runtime from the
    // same content; both need scenes and media before their first load.
    void useContent(Runtime& runtime) {
        content->addScenesTo(runtime.scenes());
        loadMediaLibrary(content->root(), runtime.media());
    }

    // The two frames let the scene's first updates run before anything is checked; the control
    // style case with 7 relies on this, as its key becomes 1 on the first update.
    void load(int buildIndex) {
        rt.scenes().load(buildIndex);
        rt.frames(2);
    }

    /// An object by its path in the loaded scene ("Settings/Panel/Sound/On").
    Object& at(const std::string& path) {
        // The part before the first slash names a root object and the rest is looked up below it:
        // "Settings/Panel/Sound/On" gives root "Settings" and child path "Panel/Sound/On". A path
        // without a slash is the root itself.
        const auto slash = path.find('/');
        Object& root = named(path.substr(0, slash));
        if (slash == std::string::npos) return root;
        Transform* t = root.transform().find(path.substr(slash + 1));
        EXPECT_NE(t, nullptr) << path;
        return t->object();
    }
    // ASSERT_NE leaves only this helper, not the calling test, so a missing button is reported
    // here and the caller's later checks still run.
    void click(const std::string& path) {
        Button* b = at(path).getComponent<Button>();
        ASSERT_NE(b, nullptr) << path;
        EXPECT_TRUE(b->click()) << path;
    }
    // Asks the object at the path alone, so a result of true says nothing about whether the panel
    // around it is open.
    bool shown(const std::string& path) { return at(path).activeSelf(); }
    AudioSource& song(const std::string& path) { return *at(path).getComponent<AudioSource>(); }
    // Reads the fixture's own runtime; a test that builds another Runtime must ask that one's
    // media library instead.
    float volume() { return rt.media().listenerVolume(); }
    void openPause() { at("UI/PausePanel").setActive(true); }
    void closePause() { at("UI/PausePanel").setActive(false); }
};

// ---- the main menu as it opens ------------------------------------------------------------------

struct MenuStart {
    const char* name;
    std::optional<int> sound, music;  ///< stored before the menu opens; nullopt: never written
    int storedSound, storedMusic;     ///< what the keys hold afterwards
    float volume;
    bool songPlays;
    bool soundFaceOn, musicFaceOn;
};

class MenuOpens : public Settings, public ::testing::WithParamInterface<MenuStart> {};

TEST_P(MenuOpens, AppliesTheStoredSoundAndMusic) {
    const MenuStart c = GetParam();
    // An empty optional leaves the key absent, which is a different case from storing 0:
    // FreshInstall expects the menu itself to write 1 to both keys.
    if (c.sound) stored.set(key::sound, *c.sound);
    if (c.music) stored.set(key::music, *c.music);
    load(kMenu);
    EXPECT_EQ(stored.get(key::sound), c.storedSound);
    EXPECT_EQ(stored.get(key::music), c.storedMusic);
    EXPECT_FLOAT_EQ(volume(), c.volume);
    EXPECT_EQ(song("Settings").isPlaying(), c.songPlays);
    EXPECT_EQ(shown("Settings/Panel/Sound/On"), c.soundFaceOn);
    // Comparing with NE against the same flag requires exactly one of the two faces to be active.
    EXPECT_NE(shown("Settings/Panel/Sound/Off"), c.soundFaceOn);
    EXPECT_EQ(shown("Settings/Panel/Music/On"), c.musicFaceOn);
    EXPECT_NE(shown("Settings/Panel/Music/Off"), c.musicFaceOn);
}

// In UnknownSoundValue the 5 stays stored, the listener remains at 1 and the song plays although
// music is 0. The music face still shows off, so the faces and the playback are decided
// separately.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuOpens,
    ::testing::Values(MenuStart{"FreshInstall", std::nullopt, std::nullopt, 1, 1, 1, true, true, true},
                      // Everything is muted, yet the song runs on and its face shows on.
                      MenuStart{"SoundOffMusicOn", 0, 1, 0, 1, 0, true, false, true},
                      MenuStart{"BothOff", 0, 0, 0, 0, 0, false, false, false},
                      MenuStart{"MusicOff", 1, 0, 1, 0, 1, false, true, false},
                      MenuStart{"MissingMusicIsOn", 1, std::nullopt, 1, 1, 1, true, true, true},
                      // A sound value of neither 0 nor 1 applies nothing, not even music 0.
                      MenuStart{"UnknownSoundValue", 5, 0, 5, 0, 1, true, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the two sound keys ---------------------------------------------------------------------------

struct SoundPress {
    const char* name;
    int scene;
    const char* button;
    // The key the pressed button has to write; otherKey is the one it must leave alone.
    const IntKey* pressedKey;
    const IntKey* otherKey;
    int stored;
    float volume;
};

class SoundToggles : public Settings, public ::testing::WithParamInterface<SoundPress> {};

TEST_P(SoundToggles, EachToggleWritesItsOwnKeyAndSetsTheListener) {
    const SoundPress c = GetParam();
    stored.set(key::sound, 1);
    stored.set(key::music, 1);
    stored.set(key::volume, 1);
    // Must follow the three writes above, as it overrides one of them. MenuOff expects 0 and so
    // starts from 1 - 0 = 1, MenuOn starts from 0; the stored check then passes only if the press
    // really wrote the key.
    stored.set(*c.pressedKey, 1 - c.stored);  // the face the press undoes
    load(c.scene);
    if (c.scene == kWorld)
        openPause();
    else
        at("Settings/Panel").setActive(true);
    // Puts the listener at the opposite of the expected volume, 1 for MenuOff and 0 for MenuOn. It
    // comes after the scene and panel have opened because opening the menu can set the volume too,
    // and only the click may account for the final value.
    rt.media().setListenerVolume(1 - c.volume);
    click(c.button);
    EXPECT_EQ(stored.get(*c.pressedKey), c.stored);
    // The other key was seeded with 1, so this catches a toggle that writes both keys, most
    // clearly in the two off cases.
    EXPECT_EQ(stored.get(*c.otherKey), 1);
    EXPECT_FLOAT_EQ(volume(), c.volume);
}

// The menu's buttons go with the sound key and the pause panel's with the volume key. In both
// places the button pressed is the face showing the current state, so pressing On stores 0 and
// pressing Off stores 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundToggles,
    ::testing::Values(SoundPress{"MenuOff", kMenu, "Settings/Panel/Sound/On", &key::sound, &key::volume, 0, 0},
                      SoundPress{"MenuOn", kMenu, "Settings/Panel/Sound/Off", &key::sound, &key::volume, 1, 1},
                      SoundPress{"PauseOff", kWorld, "UI/PausePanel/PauseSettings/Sound/On", &key::volume, &key::sound, 0, 0},
                      SoundPress{"PauseOn", kWorld, "UI/PausePanel/PauseSettings/Sound/Off", &key::volume, &key::sound, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, TheListenerVolumeOutlastsASceneChangeAndStartsAtOneInANewRun) {
    load(kMenu);  // a fresh install: "sound" 1
    load(kWorld);
    openPause();
    // "volume" was never written: the pause panel shows sound off while everything is heard.
    EXPECT_TRUE(shown("UI/PausePanel/PauseSettings/Sound/Off"));
    EXPECT_FLOAT_EQ(volume(), 1);
    // The first press turns sound on and the second mutes it, leaving "volume" at 0 while "sound"
    // still holds the 1 from the fresh install. The rest of the test depends on the two keys
    // disagreeing.
    click("UI/PausePanel/PauseSettings/Sound/Off");
    click("UI/PausePanel/PauseSettings/Sound/On");
    EXPECT_FLOAT_EQ(volume(), 0);

    load(kMenu);
    // The menu shows sound on from "sound" 1, but the listener stays silent until a toggle is pressed.
    EXPECT_TRUE(shown("Settings/Panel/Sound/On"));
    EXPECT_FLOAT_EQ(volume(), 0);
    // An effective volume of 0 on a song that is still playing shows that the silence comes from
    // the listener and not from a stopped source.
    EXPECT_FLOAT_EQ(song("Settings").effectiveVolume(), 0);
    EXPECT_TRUE(song("Settings").isPlaying());

    // A new run of the game: the volume starts at 1 whatever either key holds.
    rt.world().unloadScene();
    // A second Runtime on the same store plays the part of a restarted game: the keys carry over,
    // with "volume" at 0, but the listener does not. It is checked before any scene loads and
    // again after the world has opened.
    Runtime next{haulage::testing::quietRuntime()};
    next.setStore(&store);
    useContent(next);
    EXPECT_FLOAT_EQ(next.media().listenerVolume(), 1);
    next.scenes().load(kWorld);
    next.frames(2);
    EXPECT_FLOAT_EQ(next.media().listenerVolume(), 1);
    // The scene is unloaded while the store is still attached, and only then is the pointer to the
    // fixture's store dropped.
    next.world().unloadScene();
    next.setStore(nullptr);
}

TEST_F(Settings, TheMenuMutesAStoredSoundOffOnlyWhenItOpens) {
    stored.set(key::sound, 0);
    load(kMenu);
    EXPECT_FLOAT_EQ(volume(), 0);
    at("Settings/Panel").setActive(true);
    // Pressing the Off face turns sound back on without reloading the menu: the listener goes from
    // 0 to 1 and the key is written as 1.
    click("Settings/Panel/Sound/Off");
    EXPECT_FLOAT_EQ(volume(), 1);
    EXPECT_FLOAT_EQ(song("Settings").effectiveVolume(), 1);
    EXPECT_EQ(stored.get(key::sound), 1);
}

TEST_F(Settings, TheGraphicsToggleStoresTheQualityTheWindowDrawsIn) {
    load(kMenu);
    at("Settings/Panel").setActive(true);
    rt.frames(1);
    EXPECT_TRUE(shown("Settings/Panel/Graphics/Full")) << "a fresh install draws the full look";
    EXPECT_FALSE(shown("Settings/Panel/Graphics/Low"));
    click("Settings/Panel/Graphics/Full");
    EXPECT_EQ(store.getInt(graphics_quality::kKey), graphics_quality::kLow);
    // The newly chosen face shows straight after the click; that the old one is hidden is checked
    // only after another frame.
    EXPECT_TRUE(shown("Settings/Panel/Graphics/Low"));
    rt.frames(1);
    EXPECT_FALSE(shown("Settings/Panel/Graphics/Full")) << "the faces follow what is stored";
    click("Settings/Panel/Graphics/Low");
    EXPECT_EQ(store.getInt(graphics_quality::kKey), graphics_quality::kFull);
    EXPECT_TRUE(shown("Settings/Panel/Graphics/Full"));
}

// ---- music ----------------------------------------------------------------------------------------

struct Song {
    const char* name;
    std::optional<int> music;
    bool plays;
};

class LevelSong : public Settings, public ::testing::WithParamInterface<Song> {};

// The level reads a missing key differently from the menu: with no music stored the menu writes 1
// and plays, while LevelSong stays silent. Only an exact 1 starts it, so 3 is silent as well.
TEST_P(LevelSong, StartsOrStaysSilentFromMusic) {
    if (GetParam().music) stored.set(key::music, *GetParam().music);
    load(kWorld);
    EXPECT_EQ(song("LevelSong").isPlaying(), GetParam().plays);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelSong,
                         ::testing::Values(Song{"Missing", std::nullopt, false}, Song{"Off", 0, false}, Song{"On", 1, true},
                                           Song{"UnknownValue", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, ThePausePanelStartsAndStopsTheLevelSong) {
    stored.set(key::music, 1);
    load(kWorld);
    ASSERT_TRUE(song("LevelSong").isPlaying());
    openPause();
    click("UI/PausePanel/PauseSettings/Music/On");
    EXPECT_EQ(stored.get(key::music), 0);
    EXPECT_FALSE(song("LevelSong").isPlaying());
    EXPECT_TRUE(shown("UI/PausePanel/PauseSettings/Music/Off"));
    // Reopened, the panel applies the stored music again.
    closePause();
    // Written while the panel is closed and with no button pressed, so the song can only restart
    // because reopening the panel reads the key.
    stored.set(key::music, 1);
    openPause();
    EXPECT_TRUE(song("LevelSong").isPlaying());
    EXPECT_TRUE(shown("UI/PausePanel/PauseSettings/Music/On"));
}

// ---- control style ----------------------------------------------------------------------------------

struct Style {
    const char* name;
    std::optional<int> controller;
    // What the key holds once the scene has run its first frames: a missing key becomes 0 and 7
    // becomes 1, while 0 and 1 stay as they are.
    int storedAfter;
    MobileControlStyle style;
    // The pause panel shows the style in use, the reverse of the in-level switch, which shows the
    // one a press would change to.
    bool pauseShowsSteering;
};

class ControlStyle : public Settings, public ::testing::WithParamInterface<Style> {};

TEST_P(ControlStyle, TheSwitchTakesTheStoredStyleAndKeepsItStored) {
    const Style c = GetParam();
    if (c.controller) stored.set(key::controller, *c.controller);
    load(kWorld);
    auto* controls = VehicleSceneManager::current(rt.world());
    ASSERT_NE(controls, nullptr);
    EXPECT_EQ(stored.get(key::controller), c.storedAfter);
    EXPECT_EQ(controls->mobileControlStyle, c.style);
    // The face offers the other style.
    const bool touch = c.style == MobileControlStyle::TouchButtons;
    EXPECT_EQ(shown("InLevel/ControllerSwitch/Steering"), touch);
    EXPECT_EQ(shown("InLevel/ControllerSwitch/Buttons"), !touch);
    openPause();
    EXPECT_EQ(shown("UI/PausePanel/PauseSettings/Controls/Steering"), c.pauseShowsSteering);
    EXPECT_EQ(shown("UI/PausePanel/PauseSettings/Controls/Arrows"), !c.pauseShowsSteering);

    click("InLevel/ControllerSwitch");
    // The new style and key are read after one more frame, so the switch has had an update since
    // the press.
    rt.frame();
    // The press flips the style that was applied, not the raw stored number: the case that began
    // with 7 runs as the wheel, so it ends with 0 and touch buttons.
    EXPECT_EQ(stored.get(key::controller), touch ? 1 : 0);
    EXPECT_EQ(controls->mobileControlStyle, touch ? MobileControlStyle::SteeringWheel : MobileControlStyle::TouchButtons);
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlStyle,
                         ::testing::Values(Style{"Missing", std::nullopt, 0, MobileControlStyle::TouchButtons, false},
                                           Style{"TouchButtons", 0, 0, MobileControlStyle::TouchButtons, false},
                                           Style{"SteeringWheel", 1, 1, MobileControlStyle::SteeringWheel, true},
                                           // Neither value: the wheel, stored as 1 on the first update.
                                           Style{"UnknownValue", 7, 1, MobileControlStyle::SteeringWheel, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Settings, TheMenuMarksFollowTheStoredStyleOnEveryStep) {
    load(kMenu);
    EXPECT_TRUE(shown("Settings/Panel/Controls/Arrows/Selected"));
    // The key changes behind the menu's back, with no press and no reload, so the marks can move
    // only if the menu reads the store again while frames run.
    stored.set(key::controller, 4);  // anything but 0 is the steering wheel
    rt.frames(2);
    EXPECT_TRUE(shown("Settings/Panel/Controls/Steering/Selected"));
    EXPECT_FALSE(shown("Settings/Panel/Controls/Arrows/Selected"));
    at("Settings/Panel").setActive(true);
    click("Settings/Panel/Controls/Arrows");
    EXPECT_EQ(stored.get(key::controller), 0);
    // No frame runs between the click and this check, so the press itself has to move the mark.
    EXPECT_TRUE(shown("Settings/Panel/Controls/Arrows/Selected"));
}

}  // namespace
}  // namespace haulage::game
