// The desktop window, drawn into an offscreen OpenGL context: the world through the camera,
// the widgets over it, and the mouse and keyboard working the widgets and the input.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <iterator>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "character/game_manager.h"
#include "character/player_controller.h"
#include "gameplay/player_movement.h"
#include "gameplay/touch_feild.h"
#include "platform/automation/console.h"
#include "platform/automation/script.h"
#include "platform/automation/session.h"
#include "platform/core/value.h"
#include "platform/desktop/ad_cards.h"
#include "platform/desktop/scene_view.h"
#include "platform/desktop/sound_output.h"
#include "platform/desktop/widget_layer.h"
#include "platform/desktop/window.h"
#include "offscreen_window.h"
#include "platform/input/free_look_rig.h"
#include "platform/input/input.h"
#include "platform/input/on_screen_joystick.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/light.h"
#include "platform/media/mesh_renderer.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/content.h"
#include "platform/scene/media_library.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/vehicle/vehicle_camera.h"

namespace haulage {
namespace {

// Default options without logging to stderr, which keeps the test output readable. The log itself
// is still kept, as the font test reads it through rt.log().
Runtime::Options quiet() {
    Runtime::Options o;
    o.logToStderr = false;
    return o;
}

/// A 320 by 240 window on a runtime with a camera looking along +Z from 10 m behind the origin,
/// a light shining the same way, and a canvas of 1920 by 1080 units.
struct WindowStage : ::testing::Test {
    // Members are destroyed in reverse order, so being declared before rt is what makes the window
    // go last.
    std::unique_ptr<DesktopWindow> window;  // outlives the runtime
    Runtime rt{quiet()};
    Object* canvas = nullptr;

    // Builds the stage the tests share. The window is attached before the world is filled, and no
    // frame is run, so a test that needs a widget's box has to run one first.
    void SetUp() override {
        std::string why;
        window = offscreenWindow({"test", 320, 240, false, false, "", false}, why);
        if (!window) GTEST_SKIP() << "no OpenGL context here: " << why;
        window->attach(rt);
        Object& eye = rt.world().create("Eye");
        eye.transform().setPosition(Vec3(0, 0, -10));
        eye.addComponent<Camera>().fieldOfView = 60;
        rt.world().create("Sun").addComponent<Light>();
        canvas = &rt.world().create("Canvas");
        canvas->addComponent<Canvas>();
        auto& space = canvas->addComponent<RectTransform>();
        // The window is 4:3 and the canvas 16:9, so the two axes scale differently: a unit is
        // 320/1920, about 0.167 pixels, across and 240/1080, about 0.222 pixels, down. Positions
        // worked out by hand in the tests below use both factors.
        space.width = 1920;
        space.height = 1080;
    }

    /// A widget at `position` (canvas units from the bottom-left corner), `size` big.
    template <class W>
    W& widget(const char* name, Vec2 position, Vec2 size, Vec4 color = Vec4(1, 0, 0, 1)) {
        Object& o = rt.world().create(name, &canvas->transform());
        auto& r = o.addComponent<RectTransform>();
        // With the anchors and the pivot all at zero, the position is that of the widget's own
        // bottom-left corner, measured from the canvas's.
        r.anchorMin = r.anchorMax = r.pivot = Vec2(0);
        r.anchoredPosition = position;
        r.width = size.x;
        r.height = size.y;
        o.addComponent<Image>().color = color;
        // The Image was added above for every kind of widget, so asking for an Image returns that
        // one instead of adding a second.
        if constexpr (std::is_same_v<W, Image>) return *o.getComponent<Image>();
        else return o.addComponent<W>();
    }

    // Gives the centre in window pixels, y down, as of the last layout, so a frame must have run
    // since the widget was made. A widget without a box is reported and yields (-1, -1), a point
    // outside the window, so the test can go on without a null pointer.
    Vec2 centerOf(const Component& c) const {
        const WidgetBox* box = window->widgets().boxOf(c.object());
        EXPECT_NE(box, nullptr) << c.object().name() << " was not laid out";
        return box ? box->center() : Vec2(-1);
    }

    // Static, like the helpers that build on it, so that tests outside this fixture can send input
    // as WindowStage::mouse. The event is queued and takes effect in a later frame.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // The casts drop the fraction: a centre at (41.67, 195.56) is clicked at (41, 195). Checks on
    // positions have to allow for up to a pixel of loss.
    static void mouse(Vec2 at, bool down, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Sint32>(at.x);
        e.button.y = static_cast<Sint32>(at.y);
        push(e);
    }
    // SDL reports both the pointer's new position and the distance moved, and nothing here ties
    // the two together, so the caller has to pass values that agree. A drag also needs the mask of
    // the held button in buttons.
    static void motion(Vec2 at, Vec2 by, Uint32 buttons = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = buttons;
        e.motion.x = static_cast<Sint32>(at.x);
        e.motion.y = static_cast<Sint32>(at.y);
        e.motion.xrel = static_cast<Sint32>(by.x);
        e.motion.yrel = static_cast<Sint32>(by.y);
        push(e);
    }
    // Sends a whole press and release of a gamepad button, unlike key below, which sends one of
    // the two.
    static void pad(Uint8 button) {
        for (Uint32 type : {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.cbutton.button = button;
            e.cbutton.state = type == SDL_CONTROLLERBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            push(e);
        }
    }
    // Sends a single press or release, so a key stays down until the test sends the other half.
    static void key(SDL_Keycode code, bool down, Uint16 mod = KMOD_NONE) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = code;
        e.key.keysym.mod = mod;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }
    static void typeText(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // Copies at most one byte less than the array holds. The event starts out zeroed, so the
        // last byte stays a terminator even when the text is cut.
        std::strncpy(e.text.text, text, sizeof e.text.text - 1);
        push(e);
    }

    /// Draws a frame and returns one of its pixels (x right, y down).
    std::array<std::uint8_t, 4> drawnPixel(int x, int y) {
        // The kept frame can be read more than once, so after a call to drawnPixel the tests take
        // further points of the same picture straight from keptPixel.
        window->keepNextFrame();
        rt.frame();
        return window->keptPixel(x, y);
    }
};

void expectColor(const std::array<std::uint8_t, 4>& got, const Vec4& want, const char* what) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i] * 255, 3) << what << ", channel " << i;
}

TEST_F(WindowStage, DrawsTheWorldThroughTheCameraAndTheWidgetsOverIt) {
    Object& crate = rt.world().create("Crate");
    crate.addComponent<BoxCollider>().size = Vec3(4);
    crate.addComponent<MeshRenderer>().material().mainTexture = "crate";
    // Bottom-left, 300 by 200 canvas units: x 16.7-66.7, y 173.3-217.8 in the window.
    widget<Image>("Badge", Vec2(100, 100), Vec2(300, 200), Vec4(1, 0, 0, 1));

    // The crate stands out from the sky behind it; the badge shows its own colour.
    const auto crateAt = drawnPixel(160, 120);
    // On the same row as the badge but right of its edge at 66.7, so it samples bare background at
    // that height. The last check compares it with what shows once the badge is gone, without a
    // change of height getting in the way.
    const auto besideBadge = window->keptPixel(80, 195);
    expectColor(window->keptPixel(42, 195), Vec4(1, 0, 0, 1), "the badge");

    // A deactivated object is drawn no more, widget or solid.
    crate.setActive(false);
    // Both go before the next frame, so that one picture shows the sky in the middle and the
    // background under the badge.
    rt.world().findByName("Badge")->setActive(false);
    const auto skyAt = drawnPixel(160, 120);
    // The differences of the three channels are added up, so the crate may differ from the sky in
    // any mix of them.
    EXPECT_GT(std::abs(crateAt[0] - skyAt[0]) + std::abs(crateAt[1] - skyAt[1]) + std::abs(crateAt[2] - skyAt[2]), 40)
        << "the crate in the middle, then the sky where it was";
    EXPECT_GT(skyAt[2], skyAt[0]) << "a blue sky";
    const auto underBadge = window->keptPixel(42, 195);
    EXPECT_LT(std::abs(underBadge[0] - besideBadge[0]) + std::abs(underBadge[1] - besideBadge[1]), 12)
        << "the sky where the badge was";
}

TEST_F(WindowStage, CanvasesDrawInSortOrder) {
    Object& over = rt.world().create("Over");
    over.addComponent<Canvas>().sortOrder = 5;  // no rectangle of its own: laid out at the screen's size
    Object& panel = rt.world().create("Panel", &over.transform());
    panel.addComponent<RectTransform>().anchorMax = Vec2(1);
    panel.getComponent<RectTransform>()->anchorMin = Vec2(0);
    // With anchors from 0 to 1 the size is what is added to the canvas's own, so zero makes the
    // panel fill it exactly.
    panel.getComponent<RectTransform>()->width = panel.getComponent<RectTransform>()->height = 0;
    panel.addComponent<Image>().color = Vec4(0, 0, 1, 1);
    // This one sits on the stage's canvas, whose sort order is left at its default; the test
    // counts on that lying between the 5 set above and the -1 set below. Being created last must
    // not bring it to the front.
    widget<Image>("Under", Vec2(0), Vec2(1920, 1080), Vec4(1, 0, 0, 1));
    expectColor(drawnPixel(160, 120), Vec4(0, 0, 1, 1), "the higher canvas");
    // The order is changed on a live canvas, so it has to be taken up by the next frame without
    // anything being rebuilt.
    over.getComponent<Canvas>()->sortOrder = -1;
    expectColor(drawnPixel(160, 120), Vec4(1, 0, 0, 1), "the higher canvas, now the other");
}

// One press and one release of the mouse, with the number of times the button must fire for the
// pair.
struct ClickCase {
    const char* name;
    Vec2 down, up;  // window positions
    int presses;
};

TEST_F(WindowStage, AMouseClickPressesTheButtonUnderIt) {
    auto& button = widget<Button>("Go", Vec2(100, 100), Vec2(300, 200));
    int presses = 0;
    button.addListener([&] { ++presses; });
    rt.frame();  // laid out as drawn
    // The button covers about x 16.7 to 66.7 and y 173 to 218 in the window, so (200, 60) is clear
    // of it both ways.
    const Vec2 on = centerOf(button), off(200, 60);
    const ClickCase cases[] = {
        {"down and up on it", on, on, 1},
        {"down on it, up elsewhere", on, off, 0},
        {"down elsewhere, up on it", off, on, 0},
        {"nowhere near it", off, off, 0},
    };
    for (const ClickCase& c : cases) {
        presses = 0;
        // The press and the release are queued together and read in one frame, so a click shorter
        // than a frame must count too.
        mouse(c.down, true);
        mouse(c.up, false);
        rt.frame();
        EXPECT_EQ(presses, c.presses) << c.name;
    }
    // Pressed through the same path as a script's click: a button that is not interactable stays up.
    button.interactable = false;
    presses = 0;
    mouse(on, true);
    mouse(on, false);
    rt.frame();
    EXPECT_EQ(presses, 0);
}

TEST_F(WindowStage, AFullScreenAdCoversTheGameAndItsButtons) {
    auto& button = widget<Button>("Go", Vec2(100, 100), Vec2(300, 200));
    int presses = 0;
    button.addListener([&] { ++presses; });
    // Set directly in the simulated services, which makes the ad show without going through a
    // request for one.
    rt.services().simulation().showing = AdFormat::Interstitial;
    const auto covered = drawnPixel(42, 195);
    EXPECT_LT(covered[0], 60) << "the card, not the red button";
    // The button keeps its box while the ad covers it, so the click lands where it would have
    // worked; it is the ad that has to stop it.
    mouse(centerOf(button), true);
    mouse(centerOf(button), false);
    rt.frame();
    EXPECT_EQ(presses, 0);
    rt.services().simulation().showing.reset();
    expectColor(drawnPixel(42, 195), Vec4(1, 0, 0, 1), "the button again");
}

TEST_F(WindowStage, TheTopmostWidgetTakesTheClick) {
    auto& button = widget<Button>("Under", Vec2(100, 100), Vec2(300, 200));
    int presses = 0;
    button.addListener([&] { ++presses; });
    Object& cover = rt.world().create("Cover");
    cover.addComponent<Canvas>().sortOrder = 3;
    auto& coverImage = cover.addComponent<Image>();  // a full-screen panel over the button
    // Half transparent, so the button stays visible through it: what takes a click is what lies on
    // top, not what can be seen.
    coverImage.color = Vec4(0, 0, 0, 0.5f);
    rt.frame();
    const Vec2 on = centerOf(button);
    mouse(on, true);
    mouse(on, false);
    rt.frame();
    EXPECT_EQ(presses, 0) << "the panel over it is in the way";
    cover.setActive(false);
    // This frame takes the cover out of the layout before the next click is sent.
    rt.frame();
    mouse(on, true);
    mouse(on, false);
    rt.frame();
    EXPECT_EQ(presses, 1);
}

TEST_F(WindowStage, TheLeftButtonIsATouchInTheSpaceWidgetsAreLaidOutIn) {
    auto& pad = widget<Image>("Pad", Vec2(100, 100), Vec2(300, 200));
    rt.frame();
    mouse(centerOf(pad), true);
    rt.frame();  // read before the frame's input step: seen in the same frame
    // An ASSERT, because the next line indexes the list.
    ASSERT_EQ(rt.input().touches().size(), 1u);
    const Touch t = rt.input().touches()[0];
    EXPECT_EQ(t.phase, TouchPhase::Began);
    // Touch widgets compare touches with their own rectangles: the point must fall inside.
    const auto rect = pad.object().getComponent<RectTransform>()->rectInCanvas();
    EXPECT_TRUE(rect.contains(t.position)) << t.position.x << ", " << t.position.y;
    // The click was cut to whole window pixels, and a pixel is 1920/320 = 6 units wide and
    // 1080/240 = 4.5 units high. The tolerance of 12 units covers that loss.
    EXPECT_NEAR(t.position.x, rect.center().x, 12);
    EXPECT_NEAR(t.position.y, rect.center().y, 12);
    mouse(centerOf(pad), false);
    rt.frame();
    // A released touch is still listed in the frame of its release, with the phase Ended, so that
    // widgets can react to it.
    EXPECT_EQ(rt.input().touches()[0].phase, TouchPhase::Ended);
}

TEST_F(WindowStage, KeysReachTheInputByTheNamesTheGameReads) {
    // W is bound to driving and walking forward as Up is: the game sees Up.
    const std::pair<SDL_Keycode, const char*> keys[] = {
        {SDLK_UP, "Up"}, {SDLK_w, "Up"}, {SDLK_SPACE, "Space"}, {SDLK_h, "H"}, {SDLK_c, "C"}};
    // All the keys go down before one frame, so Up and W are held at the same time; the axis check
    // below depends on that.
    for (auto [code, name] : keys) key(code, true);
    mouse(Vec2(10, 10), true, SDL_BUTTON_RIGHT);
    rt.frame();  // read before the frame's input step: down in the very frame that follows
    for (auto [code, name] : keys) EXPECT_TRUE(rt.input().keyDown(name)) << name;
    EXPECT_TRUE(rt.input().key("MouseRight"));
    EXPECT_FALSE(rt.input().key("W")) << "keys go by their actions: a W bound elsewhere drives no more";
    EXPECT_FLOAT_EQ(rt.input().axis("Vertical"), 1) << "W and Up move forward once, not twice";
    for (auto [code, name] : keys) key(code, false);
    rt.frame();
    for (auto [code, name] : keys) EXPECT_FALSE(rt.input().key(name)) << name;
    EXPECT_FLOAT_EQ(rt.input().axis("Vertical"), 0);
}

TEST_F(WindowStage, TypingEditsTheFocusedInputField) {
    auto& field = widget<InputField>("Name", Vec2(100, 100), Vec2(600, 90), Vec4(1));
    // The limit is counted against what is typed below: Ann and ie make Annie, the backspace
    // leaves Anni, and a!! makes Annia!!, seven characters that are cut to Annia!.
    field.characterLimit = 6;
    std::string ended;
    field.addEndEditListener([&](const std::string& text) { ended = text; });
    rt.frame();
    typeText("x");  // nothing has the keyboard yet
    mouse(centerOf(field), true);
    mouse(centerOf(field), false);
    typeText("Ann");
    typeText("ie");
    key(SDLK_BACKSPACE, true);
    typeText("a!!");
    rt.frame();
    // Until the field is left, its text keeps the old value; what is being typed is held apart
    // from it.
    EXPECT_EQ(field.text(), "") << "the text is entered when the field is left";
    EXPECT_FALSE(rt.input().key("A")) << "keys typed into a field are not the game's";
    key(SDLK_RETURN, true);
    rt.frame();
    EXPECT_EQ(field.text(), "Annia!") << "cut to the field's limit";
    EXPECT_EQ(ended, "Annia!");

    // Escape leaves the field as it was; a click elsewhere enters what was typed.
    mouse(centerOf(field), true);
    // Typed and then dropped by Escape. The text stays Annia!, so the next round starts from those
    // six characters.
    typeText("bob");
    key(SDLK_ESCAPE, true);
    rt.frame();
    EXPECT_EQ(field.text(), "Annia!");
    mouse(centerOf(field), true);
    // Seven backspaces for six characters: the last one meets an empty text and must do nothing.
    for (int i = 0; i < 7; ++i) key(SDLK_BACKSPACE, true);
    typeText("B\xC3\xB6");  // a character of two bytes, taken back whole
    // Had just one byte been taken back, a stray half character would be left between the B and
    // the o.
    key(SDLK_BACKSPACE, true);
    typeText("o");
    // The field reaches from about x 16.7 to 116.7 near the bottom of the window, so this press is
    // well outside it. The press alone is enough to leave the field; no release is sent.
    mouse(Vec2(300, 20), true);
    rt.frame();
    EXPECT_EQ(field.text(), "Bo");
}

TEST_F(WindowStage, ADropdownOpensAndChooses) {
    auto& drop = widget<Dropdown>("Gender", Vec2(100, 500), Vec2(600, 90), Vec4(1));
    drop.setOptions({"Male", "Female", "Other"});
    std::vector<std::int32_t> chosen;
    // Records each notification, so the comparison below also fails when one choice is reported
    // twice.
    drop.addListener([&](std::int32_t v) { chosen.push_back(v); });
    rt.frame();
    // Copied rather than pointed to, since the box is used again after frames that lay the widgets
    // out anew.
    const WidgetBox box = *window->widgets().boxOf(drop.object());
    // The options are listed in rows as high as the box, here 90 units or 20 pixels. The first
    // row's middle is one height below the box's middle, so two heights reach index 1 and three
    // reach index 2.
    const float h = box.max.y - box.min.y;
    mouse(box.center(), true);
    mouse(box.center(), false);
    rt.frame();
    mouse(box.center() + Vec2(0, 2 * h), true);  // the second option, listed below the box
    mouse(box.center() + Vec2(0, 2 * h), false);
    rt.frame();
    EXPECT_EQ(drop.value(), 1);
    EXPECT_EQ(chosen, std::vector<std::int32_t>{1});
    // Closed again: the same place chooses nothing now.
    mouse(box.center() + Vec2(0, 3 * h), true);
    // With the list still open this press would have chosen the third option and changed the value
    // to 2.
    rt.frame();
    EXPECT_EQ(drop.value(), 1);
}

TEST(SceneInAWindow, AWorldFromItsFilesIsDrawnAndItsButtonsWork) {
    std::string why;
    auto window = offscreenWindow({"test", 480, 270, false, false, "", false}, why);
    if (!window) GTEST_SKIP() << "no OpenGL context here: " << why;
    // mkdtemp replaces the six X's in place, which is why it is given the string's own buffer.
    // Each run gets a directory of its own.
    std::string dir = (std::filesystem::temp_directory_path() / "haulage-desktop-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    Session::Options so;
    so.dataDir = dir;
    so.assetsDir = HAULAGE_SCENARIO_ASSETS;
    so.scripted = true;
    so.logToStderr = false;
    {
        // The inner block destroys the session before its data directory is removed, while the
        // window, made outside the block, outlives it.
        Session session(so);
        // Has to be set before boot, so that the window is attached to the runtime that boot
        // creates.
        session.onRuntimeCreated([&](Runtime& rt) { window->attach(rt); });
        session.boot(3);  // the aids yard: a road, a driving camera and the driving buttons
        Runtime& rt = session.runtime();
        std::ostringstream console;
        // The script spawns the vehicle and then runs 30 frames, so the truck and the camera
        // following it have had time to move into place before the picture is taken.
        const auto spawned = Console(session, "test", console)
                                 .run(parseScript("call VehicleSceneManager.spawnVehicle 2 0,1.3,0 0,0,0\nframes 30"));
        ASSERT_EQ(spawned.status, 0) << spawned.message;
        window->keepNextFrame();
        rt.frame();
        // The chase camera looks down at the truck on the road, the sky above.
        const auto differ = [](std::array<std::uint8_t, 4> a, std::array<std::uint8_t, 4> b) {
            return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
        };
        // Three samples of one 480 by 270 picture: the top middle for the sky, a little below the
        // centre for the truck and the lower left for the road. The truck has to differ from both
        // others, or it could be either of them.
        const auto above = window->keptPixel(240, 10), truck = window->keptPixel(240, 160), road = window->keptPixel(60, 230);
        const auto& sky = above;
        EXPECT_GT(above[2], above[0] + 20) << "the blue sky above";
        EXPECT_TRUE(differ(road, sky)) << "the road below";
        EXPECT_TRUE(differ(truck, sky) && differ(truck, road)) << "the truck in the middle";

        Object* viewButton = rt.world().findByName("ViewButton");
        ASSERT_NE(viewButton, nullptr);
        const WidgetBox* box = window->widgets().boxOf(*viewButton);
        ASSERT_NE(box, nullptr);
        // 240 and 135 are half the window's width and height, so the button must lie wholly in the
        // top-right quarter.
        EXPECT_GT(box->min.x, 240) << "anchored to the top-right corner";
        EXPECT_LT(box->max.y, 135);
        auto* camera = rt.world().findFirst<VehicleCamera>();
        ASSERT_NE(camera, nullptr);
        // Compared with afterwards rather than with a fixed mode, so the test does not depend on
        // which mode the scene starts in.
        const VehicleCameraMode before = camera->mode;
        WindowStage::mouse(box->center(), true);
        WindowStage::mouse(box->center(), false);
        rt.frame();
        EXPECT_NE(camera->mode, before) << "the view button steps the camera";
        session.quit();
    }
    std::filesystem::remove_all(dir);
}

TEST(SceneInAWindow, TheSplashShowsItsTitleAndPrivacyNoticeAndItsContinueButtonWorks) {
    std::string why;
    auto window = offscreenWindow({"test", 640, 360, false, false, "", false}, why);
    if (!window) GTEST_SKIP() << "no OpenGL context here: " << why;
    std::string dir = (std::filesystem::temp_directory_path() / "haulage-splash-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    Session::Options so;
    so.dataDir = dir;  // a fresh install: the privacy notice shows
    so.assetsDir = HAULAGE_GAME_ASSETS;
    so.scripted = true;
    so.logToStderr = false;
    {
        Session session(so);
        session.onRuntimeCreated([&](Runtime& rt) { window->attach(rt); });
        session.boot(0);
        Runtime& rt = session.runtime();
        // The scene gets one frame to itself before the one that is kept.
        rt.frame();
        window->keepNextFrame();
        rt.frame();
        // Paths start below the Canvas object. A path that leads nowhere gives null, which boxOf
        // turns into a failed check instead of a crash.
        auto objectAt = [&](std::string_view path) -> Object* {
            Transform* t = rt.world().findByName("Canvas")->transform().find(path);
            return t ? &t->object() : nullptr;
        };
        // On failure the result is an empty box, in which near counts no pixels, so the checks
        // that follow fail in an orderly way too.
        auto boxOf = [&](std::string_view path) -> WidgetBox {
            Object* o = objectAt(path);
            const WidgetBox* box = o ? window->widgets().boxOf(*o) : nullptr;
            EXPECT_NE(box, nullptr) << path << " was not laid out";
            return box ? *box : WidgetBox{};
        };
        // How many pixels of a box (in window pixels) are near `want`.
        auto near = [&](const WidgetBox& box, std::array<int, 3> want) {
            int count = 0;
            for (int y = static_cast<int>(box.min.y); y < static_cast<int>(box.max.y); ++y)
                for (int x = static_cast<int>(box.min.x); x < static_cast<int>(box.max.x); ++x) {
                    const auto p = window->keptPixel(x, y);
                    // Adds 1 for each pixel whose three channel differences sum to at most 12, so
                    // a letter's blended edges are not counted, just its nearly pure parts.
                    count += std::abs(p[0] - want[0]) + std::abs(p[1] - want[1]) + std::abs(p[2] - want[2]) <= 12;
                }
            return count;
        };
        const std::array<int, 3> background{20, 26, 36}, white{255, 255, 255};
        const auto corner = window->keptPixel(5, 5);
        EXPECT_EQ((std::array<int, 3>{corner[0], corner[1], corner[2]}), background) << "the background fills the window";

        // The title shows above the notice (the notice covers its lower part).
        const WidgetBox title = boxOf("Title"), notice = boxOf("PrivacyNotice");
        WidgetBox titleAbove = title;
        // Window y runs down, so max.y is the bottom edge. Cutting the title's box off where the
        // notice begins keeps the notice's own white letters out of the title's count.
        titleAbove.max.y = std::min(title.max.y, notice.min.y);
        EXPECT_GT(near(titleAbove, white), 200) << "the title's letters";
        // The notice darkens what is under it, and its heading, body and buttons are on it.
        const auto inNotice = window->keptPixel(static_cast<int>(notice.min.x) + 4, static_cast<int>(notice.max.y) - 4);
        // The plain background has a blue of 36 here, so a value under 10 shows that the panel
        // darkens it.
        EXPECT_LT(inNotice[2], 10) << "the notice's dark panel";
        EXPECT_GT(near(boxOf("PrivacyNotice/Heading"), white), 200) << "the heading";
        EXPECT_GT(near(boxOf("PrivacyNotice/Body"), white), 500) << "the body";
        const WidgetBox button = boxOf("PrivacyNotice/ContinueButton");
        // Taken 3 pixels inside the left edge at mid-height, to hit the button's face rather than
        // its label.
        const auto face = window->keptPixel(static_cast<int>(button.min.x) + 3, static_cast<int>(button.center().y));
        EXPECT_GT(std::abs(face[0] - inNotice[0]) + std::abs(face[1] - inNotice[1]) + std::abs(face[2] - inNotice[2]), 30)
            << "the continue button's face";
        EXPECT_GT(near(boxOf("PrivacyNotice/ContinueButton/Label"), white), 100) << "its label";

        // Clicking it through the window leaves the notice for the start-up bar.
        WindowStage::mouse(button.center(), true);
        WindowStage::mouse(button.center(), false);
        rt.frame();
        // activeSelf is the object's own switch, so this tells the notice being closed apart from
        // a parent being switched off.
        EXPECT_FALSE(objectAt("PrivacyNotice")->activeSelf());
        EXPECT_TRUE(objectAt("LoadingPanel")->activeSelf());
        session.quit();
    }
    std::filesystem::remove_all(dir);
}

// One run of the real program: what goes before and after the command, and what its log must show.
struct PlayCase {
    const char* name;
    const char* environment;  // put before the command
    const char* options;
    bool windowed;
    const char* line;  // a line the run must log
};

TEST(PlayCommand, OpensAWindowWhereThereIsADisplayAndPlaysHeadlessOtherwise) {
    // The size is asked for as 800X600 and must be logged as 800x600, so a capital X has to be
    // accepted. The two rows with no options differ in the line they look for: one expects the
    // default size, the other the desktop controls.
    const PlayCase cases[] = {
        {"a display", "SDL_VIDEODRIVER=offscreen", "", true, "playing in a window of 1280x720"},
        {"as a phone", "SDL_VIDEODRIVER=offscreen", "--touch", true, "the game is told it runs on a phone (touch controls)"},
        {"as a desktop", "SDL_VIDEODRIVER=offscreen", "", true, "the game is told it runs on a desktop"},
        {"a window size", "SDL_VIDEODRIVER=offscreen", "--window 800X600", true, "playing in a window of 800x600"},
        {"no vsync", "SDL_VIDEODRIVER=offscreen", "--no-vsync", true, ", vsync off"},
        {"told to stay headless", "SDL_VIDEODRIVER=offscreen", "--headless", false, "AdMob initialized."},
        {"no display", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "", false,
         "playing headless: there is no display"},
    };
    std::string dir = (std::filesystem::temp_directory_path() / "haulage-play-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    for (const PlayCase& c : cases) {
        const std::string log = dir + "/stderr";
        // The case's environment comes first. It is either a plain assignment for the shell or a
        // call of env, which takes the assignments after it as its own. The state, settings and
        // data all go into the temporary directory, and the limit of 5 frames lets the run end by
        // itself.
        const std::string command = std::string(c.environment) + " SDL_AUDIODRIVER=dummy XDG_STATE_HOME=" + dir + " XDG_CONFIG_HOME=" + dir + " " +
                                    HAULAGE_BINARY + " play --max-frames 5 --data-dir " + dir + " --assets " +
                                    HAULAGE_GAME_ASSETS + " " + c.options + " 2>" + log;
        // Zero means that the shell ran the command and that the program itself exited with
        // success.
        ASSERT_EQ(std::system(command.c_str()), 0) << c.name;
        std::ifstream in(log);
        // Reads the whole log. The extra parentheses round the first argument keep the line from
        // being parsed as a function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(c.line), std::string::npos) << c.name << ":\n" << text;
        // Checked both ways: a run with a window must say so, and a headless one must not.
        EXPECT_EQ(text.find("playing in a window") != std::string::npos, c.windowed) << c.name << ":\n" << text;
    }
    std::filesystem::remove_all(dir);
}

// ---- playing with keyboard and mouse ---------------------------------------------------------

/// A touch canvas as the worlds have it: no rectangle of its own, laid out at the screen's size.
Object& screenCanvas(Runtime& rt, const char* name) {
    Object& c = rt.world().create(name);
    // Above the stage's own canvas, so that its widgets are on top where the two overlap.
    c.addComponent<Canvas>().sortOrder = 2;
    return c;
}

/// A widget of `size` with its centre at `center` (canvas units from the bottom-left corner).
Object& placed(Runtime& rt, Object& canvas, const char* name, Vec2 center, Vec2 size) {
    Object& o = rt.world().create(name, &canvas.transform());
    auto& r = o.addComponent<RectTransform>();
    // Unlike widget in the fixture, this leaves the pivot at its default, so that the position is
    // the widget's centre and not its corner.
    r.anchorMin = r.anchorMax = Vec2(0);
    r.anchoredPosition = center;
    r.width = size.x;
    r.height = size.y;
    return o;
}

TEST_F(WindowStage, TheMouseDragsTheJoystickOfACanvasWithoutARectangle) {
    Object& touch = screenCanvas(rt, "MobileInput");
    Object& padObject = placed(rt, touch, "Joystick", Vec2(260, 260), Vec2(320, 320));
    padObject.addComponent<Image>();
    auto& stick = padObject.addComponent<OnScreenJoystick>();
    rt.frame();
    const WidgetBox* box = window->widgets().boxOf(padObject);
    ASSERT_NE(box, nullptr);
    // 0.4 of the pad's full width is 80% of the way from its centre to its edge, a push well
    // beyond the 0.6 asked for below.
    const Vec2 centre = box->center(), right = centre + Vec2((box->max.x - box->min.x) * 0.4f, 0);
    mouse(centre, true);
    // The motion carries the left button's mask, as a real drag does; the press before it fixes
    // where the touch began.
    motion(right, right - centre, SDL_BUTTON_LMASK);
    rt.frame();
    EXPECT_TRUE(stick.touched()) << "the press began inside the pad as it is drawn";
    EXPECT_GT(stick.horizontal(), 0.6f);
    EXPECT_NEAR(stick.vertical(), 0, 0.1f);
    mouse(right, false);
    // Two frames, since a released touch is still listed as ended in the first.
    rt.frames(2);
    EXPECT_FALSE(stick.touched());
    EXPECT_EQ(stick.horizontal(), 0);
}

TEST_F(WindowStage, TheWalkingKeysWalkBesideTheJoystickAndTheFurtherPushWins) {
    Object& ground = rt.world().create("Ground");
    // The box is 1 m thick and centred half a metre down, which puts its top face at y = 0. The
    // walker starts 5 cm above that.
    ground.transform().setPosition(Vec3(0, -0.5f, 0));
    ground.addComponent<BoxCollider>().size = Vec3(200, 1, 200);
    Object& walker = rt.world().create("Walker");
    walker.transform().setPosition(Vec3(0, 0.05f, 0));
    walker.addComponent<CharacterMover>();
    auto& movement = walker.addComponent<game::PlayerMovement>();
    Object& touch = screenCanvas(rt, "MobileInput");
    Object& padObject = placed(rt, touch, "Joystick", Vec2(260, 260), Vec2(320, 320));
    padObject.addComponent<Image>();
    movement.joyStick = padObject.addComponent<OnScreenJoystick>();
    rt.frame();
    // W alone walks forward (+Z).
    key(SDLK_w, true);
    rt.frames(30);
    const Vec3 afterKeys = walker.transform().position();
    EXPECT_GT(afterKeys.z, 1.5f);
    // The stick held a little to the right while W is held: each axis takes the further push.
    const WidgetBox box = *window->widgets().boxOf(padObject);
    // 0.2 of the width is 40% of the way to the pad's edge, and straight sideways. It is weaker
    // than the key's push and adds nothing forward, so each axis has a clear winner.
    const Vec2 a = box.center(), b = a + Vec2((box.max.x - box.min.x) * 0.2f, 0);
    mouse(a, true);
    motion(b, b - a, SDL_BUTTON_LMASK);
    rt.frames(30);
    // Measured from where the walker stood after the first part, so the distance walked on the key
    // alone is not counted again.
    const Vec3 moved = walker.transform().position() - afterKeys;
    EXPECT_GT(moved.z, 1.5f) << "W, the further push forward";
    EXPECT_GT(moved.x, 0.3f) << "the stick, the only push sideways";
    key(SDLK_w, false);
    mouse(b, false);
}

TEST_F(WindowStage, DraggingTheLookFieldWithTheMouseTurnsTheView) {
    Object& touch = screenCanvas(rt, "OnFoot");
    Object& fieldObject = rt.world().create("LookField", &touch.transform());
    auto& r = fieldObject.addComponent<RectTransform>();
    // Anchored from the middle to the right edge and over the full height, with no size of its
    // own: the right half of the window, from x = 160. The press at 60 is therefore outside the
    // field and the one at 240 inside.
    r.anchorMin = Vec2(0.5f, 0);
    r.anchorMax = Vec2(1, 1);
    r.width = r.height = 0;
    auto& field = fieldObject.addComponent<game::TouchFeild>();
    rt.frame();
    // A press on the left half is not the field's; one on the right half drags it.
    mouse(Vec2(60, 120), true);
    rt.frame();
    EXPECT_FALSE(field.pressed);
    mouse(Vec2(60, 120), false);
    rt.frame();
    mouse(Vec2(240, 120), true);
    rt.frame();
    EXPECT_TRUE(field.pressed);
    // Window y runs down, so moving by -5 is a move up and must come out as a positive y.
    motion(Vec2(250, 115), Vec2(10, -5), SDL_BUTTON_LMASK);
    rt.frame();
    EXPECT_GT(field.TouchDist.x, 0) << "dragged right";
    EXPECT_GT(field.TouchDist.y, 0) << "and up (screen space runs upwards)";
    // Nothing moves in this frame. The field reports the distance dragged per frame, so it has to
    // fall back to zero and not keep the last value, or the view would go on turning.
    rt.frame();
    EXPECT_EQ(field.TouchDist, Vec2(0)) << "held still";
    mouse(Vec2(250, 115), false);
    rt.frame();
    EXPECT_FALSE(field.pressed);
    // -1 stands for no pointer, so the field is free for the next press.
    EXPECT_EQ(field.pointerId, -1);
}

/// The on-foot character with desktop controls, an opening panel and a button on it.
struct OnFootInAWindow : WindowStage {
    Object* player = nullptr;
    game::Veltmark::PlayerController* pc = nullptr;
    Object* panel = nullptr;
    void SetUp() override {
        WindowStage::SetUp();
        // The skip in the base SetUp returns from that function alone, so without this check the
        // rest would run on with no window.
        if (!window) return;
        Object& ground = rt.world().create("Ground");
        ground.transform().setPosition(Vec3(0, -0.5f, 0));
        ground.addComponent<BoxCollider>().size = Vec3(200, 1, 200);
        // Created before the player, with the touch controls switched off, so the character is set
        // up for keyboard and mouse.
        rt.world().create("Manager").addComponent<game::GameManager>().mobileControl = false;
        player = &rt.world().create("Player");
        auto& body = player->addComponent<RigidBody>();
        // Without these the capsule could tip over when it is pushed.
        body.freezeRotationX = body.freezeRotationY = body.freezeRotationZ = true;
        auto& capsule = player->addComponent<CapsuleCollider>();
        capsule.radius = 0.3f;
        capsule.height = 1.8f;
        // Half the height of 1.8, which puts the object's origin at the character's feet, level
        // with the ground's top.
        capsule.center = Vec3(0, 0.9f, 0);
        pc = &player->addComponent<game::Veltmark::PlayerController>();
        pc->data.MoveSpeed = 4;
        panel = &widget<Button>("Instruction", Vec2(600, 300), Vec2(700, 400)).object();
        pc->panels = {Handle<Object>(panel)};
        rt.frame();
    }
    // The manager's instance and the rig's axis provider are static and outlive the fixture, so
    // they are cleared here; the next test would otherwise meet those of this one. The scene is
    // unloaded first, while the runtime still exists.
    void TearDown() override {
        rt.world().unloadScene();
        game::GameManager::instace.reset();
        FreeLookRig::axisProvider = nullptr;
    }
    // Read through the class description by name, so the spelling has to match the described field
    // letter for letter: the result of the lookup is used without a check.
    bool aiming() const { return pc->classInfo().field("isAimming")->get(pc).as<bool>(); }
};

TEST_F(OnFootInAWindow, TheCursorIsHeldOnlyWhileThePlayerWalksWithNoPanelUp) {
    int clicks = 0;
    panel->getComponent<Button>()->addListener([&] { ++clicks; });
    const Vec3 from = player->transform().position();
    // W stays down until the end of the test, so the character has a reason to move during every
    // check, and standing still means being held back.
    key(SDLK_w, true);
    rt.frames(10);
    EXPECT_FALSE(window->holdsCursor()) << "the opening panel is up";
    EXPECT_NEAR(player->transform().position().z, from.z, 1e-4f) << "and the character waits for it";
    mouse(centerOf(*panel->getComponent<Button>()), true);
    mouse(centerOf(*panel->getComponent<Button>()), false);
    rt.frame();
    EXPECT_EQ(clicks, 1) << "its button can be clicked";
    panel->setActive(false);
    rt.frames(2);
    EXPECT_TRUE(window->holdsCursor()) << "walking";
    // Each row has one way to set the cursor free and the way back from it. The rows run in turn
    // on the same stage, and each ends with the cursor held, which is where the next one starts.
    const struct {
        const char* name;
        std::function<void()> free, back;
    } releases[] = {
        {"Escape", [] { key(SDLK_ESCAPE, true); key(SDLK_ESCAPE, false); }, [] { mouse(Vec2(160, 120), true); mouse(Vec2(160, 120), false); }},
        {"a panel", [&] { panel->setActive(true); }, [&] { panel->setActive(false); }},
        {"the pause", [&] { rt.time().setTimeScale(0); }, [&] { rt.time().setTimeScale(1); }},
        {"the character switched off", [&] { player->setActive(false); }, [&] { player->setActive(true); }},
    };
    for (const auto& r : releases) {
        r.free();
        rt.frames(2);
        EXPECT_FALSE(window->holdsCursor()) << r.name;
        r.back();
        rt.frames(2);
        EXPECT_TRUE(window->holdsCursor()) << "after " << r.name;
    }
    // A scene built in code with nothing in it, so no walking character is left to hold the cursor
    // for.
    rt.scenes().add(7, std::make_unique<CodeScene>("Empty", [](SceneBuilder&) {}));
    rt.scenes().load(7);
    rt.frames(2);
    EXPECT_FALSE(window->holdsCursor()) << "a new scene";
    key(SDLK_w, false);
}

TEST_F(OnFootInAWindow, ARightDragTurnsTheViewAndARightClickAims) {
    panel->setActive(false);
    rt.frames(2);
    ASSERT_TRUE(window->holdsCursor());
    // A drag: the look axis moves, the character does not aim.
    mouse(Vec2(160, 120), true, SDL_BUTTON_RIGHT);
    // A move between the press and the release is what makes this a drag; the release after it
    // must not be taken for a click.
    motion(Vec2(190, 120), Vec2(30, 0), SDL_BUTTON_RMASK);
    rt.frame();
    EXPECT_GT(rt.input().axis("Mouse X"), 0);
    mouse(Vec2(190, 120), false, SDL_BUTTON_RIGHT);
    rt.frames(2);
    EXPECT_FALSE(aiming());
    // A click: aims, and a second click leaves aiming.
    for (bool expected : {true, false}) {
        mouse(Vec2(160, 120), true, SDL_BUTTON_RIGHT);
        mouse(Vec2(160, 120), false, SDL_BUTTON_RIGHT);
        // Press and release come at one spot within one frame. The first pass must switch aiming
        // on and the second off again.
        rt.frames(2);
        EXPECT_EQ(aiming(), expected);
    }
}

TEST_F(WindowStage, ARightDragTurnsTheChaseCameraRoundTheTruckAndItEasesBack) {
    Object& cam = rt.world().create("DriveCamera");
    auto& chase = cam.addComponent<VehicleCamera>();
    Object& truck = rt.world().create("Truck");
    chase.target = &truck;
    chase.followSharpness = 0;
    rt.frame();
    const Vec3 behind = cam.transform().position();
    EXPECT_LT(behind.z, -5) << "behind the truck";
    mouse(Vec2(160, 120), true, SDL_BUTTON_RIGHT);
    // Ten moves of 10 pixels, 100 in all. The last one is at x = 250, where the button is then
    // released.
    for (int i = 0; i < 10; ++i) {
        motion(Vec2(160 + 10 * i, 120), Vec2(10, 0), SDL_BUTTON_RMASK);
        rt.frame();
    }
    EXPECT_GT(std::abs(chase.orbitYaw), 20);
    EXPECT_GT(std::abs(cam.transform().position().x), 3) << "swung round to the side";
    mouse(Vec2(250, 120), false, SDL_BUTTON_RIGHT);
    // The camera eases back over many frames instead of jumping, so it gets 180 before the angle
    // is checked.
    rt.frames(180);
    EXPECT_LT(std::abs(chase.orbitYaw), 1);
    EXPECT_NEAR(cam.transform().position().x, behind.x, 0.3f) << "back behind the truck";
}

TEST_F(WindowStage, TheKeyboardAndGamepadWorkTheButtons) {
    std::map<std::string, int> clicks;
    auto button = [&](const char* name, Vec2 at) -> Button& {
        Button& b = widget<Button>(name, at, Vec2(300, 120), Vec4(0.2f, 0.2f, 0.8f, 1));
        // The name is captured by value because it is a parameter of this lambda and is gone when
        // the button is pressed; the map lives as long as the test.
        b.addListener([&clicks, name] { ++clicks[name]; });
        return b;
    };
    // Reading order: Play, Garage on the top row; BackButton below.
    button("Play", Vec2(200, 800));
    button("Garage", Vec2(800, 800));
    button("BackButton", Vec2(200, 300));
    rt.frame();
    // The steps build on each other through the focus, which goes from nothing to Play, to Garage
    // and back to Play. Escape and B press BackButton without moving it, so the D-pad goes from
    // Play to Garage and the focus is still there after the last step.
    const struct {
        const char* name;
        std::function<void()> press;
        const char* clicked;  // "" when nothing is pressed
    } steps[] = {
        {"Return with no focus and several buttons", [] { key(SDLK_RETURN, true); }, ""},
        {"Tab, Return: the first", [] { key(SDLK_TAB, true); key(SDLK_RETURN, true); }, "Play"},
        {"Down, Return: the next", [] { key(SDLK_DOWN, true); key(SDLK_RETURN, true); }, "Garage"},
        {"Shift+Tab, Return: back one", [] { key(SDLK_TAB, true, KMOD_LSHIFT); key(SDLK_RETURN, true); }, "Play"},
        {"Escape: the way back", [] { key(SDLK_ESCAPE, true); }, "BackButton"},
        {"D-pad right, A", [] { pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); pad(SDL_CONTROLLER_BUTTON_A); }, "Garage"},
        {"B: the way back", [] { pad(SDL_CONTROLLER_BUTTON_B); }, "BackButton"},
    };
    for (const auto& step : steps) {
        clicks.clear();
        step.press();
        rt.frame();
        int total = 0;
        for (auto& [n, c] : clicks) total += c;
        // The clicks of all buttons are summed, so a step that also presses a wrong one fails. The
        // first character of clicked is zero for an empty string, which stands for no press.
        EXPECT_EQ(total, *step.clicked ? 1 : 0) << step.name;
        if (*step.clicked) {
            EXPECT_EQ(clicks[step.clicked], 1) << step.name;
        }
        // Lets go of every key the steps may have pressed. The releases are queued ahead of the
        // next step's events, so its keys count as fresh presses.
        key(SDLK_RETURN, false);
        key(SDLK_TAB, false);
        key(SDLK_DOWN, false);
        key(SDLK_ESCAPE, false);
    }
    // The focus is drawn: a ring just outside the focused button.
    ASSERT_NE(window->widgets().focused(), nullptr);
    const WidgetBox* focused = window->widgets().boxOf(window->widgets().focused()->object());
    // Three pixels above the button's top edge, where the ring should be. The next checks want
    // high red and green with little blue: a yellow.
    const auto ring = drawnPixel(static_cast<int>(focused->center().x), static_cast<int>(focused->min.y) - 3);
    EXPECT_GT(ring[0], 200);
    EXPECT_GT(ring[1], 150);
    EXPECT_LT(ring[2], 80);

    // The only button of the panel in the middle is the default: Return presses it without a
    // focus, while the buttons round the edges (a level's HUD) stay as they are.
    Image& panel = widget<Image>("Panel", Vec2(560, 240), Vec2(800, 600), Vec4(0.1f, 0.1f, 0.1f, 1));
    // The panel spans 560 to 1360 by 240 to 840 units, so its middle is (960, 540), that of the
    // canvas. GoButton hangs below it as the panel's single button.
    Object& go = rt.world().create("GoButton", &panel.object().transform());
    auto& r = go.addComponent<RectTransform>();
    r.width = 300;
    r.height = 100;
    r.anchoredPosition = Vec2(0, -200);
    go.addComponent<Image>();
    go.addComponent<Button>().addListener([&] { ++clicks["GoButton"]; });
    rt.frame();
    clicks.clear();
    key(SDLK_RETURN, true);
    rt.frame();
    EXPECT_EQ(clicks["GoButton"], 0) << "the focus, still on Garage, comes first";
    EXPECT_EQ(clicks["Garage"], 1);
    // The key is let go so that the next Return is a new press and not one held down.
    key(SDLK_RETURN, false);
    rt.world().findByName("Garage")->setActive(false);  // the focus is gone with it
    // The layout and the focus need this frame to drop Garage; a Return sent before it could still
    // meet the old focus.
    rt.frame();
    clicks.clear();
    key(SDLK_RETURN, true);
    rt.frame();
    EXPECT_EQ(clicks["GoButton"], 1);
    EXPECT_EQ(clicks["Play"] + clicks["BackButton"], 0);
}

TEST_F(WindowStage, ButtonsShowWhenThePointerIsOverThemAndWhileHeld) {
    auto& button = widget<Button>("Go", Vec2(100, 100), Vec2(300, 200), Vec4(0.5f, 0.5f, 0.5f, 1));
    rt.frame();
    const Vec2 on = centerOf(button);
    const int x = static_cast<int>(on.x), y = static_cast<int>(on.y);
    // The grey of 0.5 leaves room both ways, and the later pictures are measured against this one
    // instead of fixed colours.
    const auto rest = drawnPixel(x, y);
    // No button mask is given, so this is plain hovering. The event is read in the frame that
    // drawnPixel runs.
    motion(on, Vec2(1, 0));
    const auto hovered = drawnPixel(x, y);
    EXPECT_GT(hovered[0], rest[0] + 20) << "lighter under the pointer";
    mouse(on, true);
    const auto held = drawnPixel(x, y);
    EXPECT_LT(held[0] + 20, rest[0]) << "darker while held";
    mouse(on, false);
    motion(Vec2(300, 20), Vec2(5, 0));
    const auto left = drawnPixel(x, y);
    EXPECT_NEAR(left[0], rest[0], 3) << "as it was once the pointer has gone";
}

TEST_F(WindowStage, AnAdCardNeverCoversAButton) {
    // This button spans 810 to 1110 by 440 to 640 units, so its centre is the canvas's, just where
    // a centred ad would go. The pause button below is centred across near the top, in the way of
    // the banner.
    auto& restart = widget<Button>("RestartButton", Vec2(810, 440), Vec2(300, 200), Vec4(0, 1, 0, 1));
    auto& pause = widget<Button>("PauseButton", Vec2(810, 900), Vec2(300, 120), Vec4(0, 0, 1, 1));
    Simulation& sim = rt.services().simulation();
    sim.banners.push_back({"mrec", AdFormat::Mrec, AdPosition::Center, true, true});
    sim.banners.push_back({"banner", AdFormat::Banner, AdPosition::Top, true, true});
    rt.frame();
    const auto cards = placeAdCards(sim, rt.input().screenSize(), window->size(), window->widgets().buttonBoxes());
    ASSERT_EQ(cards.size(), 2u);
    for (const WidgetBox& card : cards) {
        // A scale of zero marks a card that found no free place, so there is no rectangle to
        // compare.
        if (card.pixelsPerUnit <= 0) continue;
        // Two boxes overlap when their spans cross on both axes. The comparisons are strict, so
        // touching edges are allowed: 10 to 20 beside 20 to 30 is no overlap, since 20 < 20 is
        // false.
        for (const WidgetBox& b : window->widgets().buttonBoxes())
            EXPECT_FALSE(card.min.x < b.max.x && b.min.x < card.max.x && card.min.y < b.max.y && b.min.y < card.max.y);
    }
    EXPECT_GT(cards[0].pixelsPerUnit, 0) << "the medium rectangle found a slot";
    // The placements above were worked out by the test itself; this and the next check look at the
    // picture, where both buttons must show in their own colours.
    expectColor(drawnPixel(static_cast<int>(centerOf(restart).x), static_cast<int>(centerOf(restart).y)), Vec4(0, 1, 0, 1),
                "the restart button");
    expectColor(window->keptPixel(static_cast<int>(centerOf(pause).x), static_cast<int>(centerOf(pause).y)), Vec4(0, 0, 1, 1),
                "the pause button");
}

TEST(WindowTime, OnASlowDisplayGameTimeStillFollowsTheWallClock) {
    std::string why;
    auto window = offscreenWindow({"test", 160, 120, true, false, "", false}, why);
    if (!window) GTEST_SKIP() << "no OpenGL context here: " << why;
    double wall = 100;
    Runtime::Options o = quiet();
    // The runtime takes its time from the function given next instead of simulating it, so the
    // test decides how much wall time passes.
    o.simulatedClock = false;
    o.wallClock = [&] { return wall; };
    Runtime rt(o);
    window->attach(rt);
    // A display that shows 20 frames a second: each drawn frame takes 50 ms of wall time.
    struct SlowDisplay : FrameSystem {
        double& wall;
        double frameSeconds = 0.05;
        explicit SlowDisplay(double& w) : wall(w) {}
        // Runs once per drawn frame and moves the wall clock on. The next frame is the one that
        // sees the time as passed.
        void draw() override { wall += frameSeconds; }
    } display(wall);
    rt.addSystem(display);
    // The first of the 41 frames has nothing to measure from, so 40 steps of 0.05 s make the 2 s
    // expected.
    rt.frames(41);  // the first frame has no time before it
    EXPECT_NEAR(rt.time().gameClock(), 2.0, 1e-6) << "40 frames of 50 ms";
    EXPECT_NEAR(rt.time().frameTime(), 0.05, 1e-9);
    display.frameSeconds = 2;  // a stall: counts as a third of a second
    // The first of these frames still measures the 50 ms of the draw before it, and its own draw
    // then takes the 2 s. The second frame sees the stall and must count it as 1/3 s.
    rt.frames(2);
    EXPECT_NEAR(rt.time().frameTime(), 1.0 / 3, 1e-9);
    // The display is declared after the runtime and so destroyed before it; it has to be taken out
    // while it still exists.
    rt.removeSystem(display);
}

TEST(WindowFont, TheFontHoldsTheGameTextsCharactersAndNamesTheOnesItLacks) {
    std::string why;
    DesktopWindow::Options o;
    o.title = "test";
    o.width = 160;
    o.height = 120;
    o.vsync = false;
    o.texts = Content(HAULAGE_GAME_ASSETS).allTexts() + "\xF0\x9F\x9A\x9A";  // the game's texts and a delivery truck
    auto window = offscreenWindow(o, why);
    if (!window) GTEST_SKIP() << "no OpenGL context here: " << why;
    Runtime rt{quiet()};
    window->attach(rt);
    // Guards the last check: if the texts held no star, its absence from the warning would prove
    // nothing.
    EXPECT_NE(o.texts.find("\xE2\x98\x85"), std::string::npos) << "the rating stars are among the texts";
    // An ASSERT, as the next line reads the last log entry. One warning has to cover the missing
    // characters together.
    ASSERT_EQ(rt.log().countLevel(LogLevel::Warning), 1u);
    const std::string said = rt.log().lines().back().text;
    EXPECT_NE(said.find("U+1F69A"), std::string::npos) << said;
    EXPECT_EQ(said.find("U+2605"), std::string::npos) << "the stars are drawn: " << said;
}

// ---- what is drawn of the world --------------------------------------------------------------

struct SceneViewTest : ::testing::Test {
    // No window is needed: sceneViewOf works out the shapes from the runtime alone, so these tests
    // run without OpenGL.
    Runtime rt{quiet()};
};

TEST_F(SceneViewTest, CollidersAndRenderersBecomeShapes) {
    Object& truck = rt.world().create("Truck");
    truck.addComponent<BoxCollider>().size = Vec3(2, 1, 6);
    Object& body = rt.world().create("Body", &truck.transform());
    body.addComponent<MeshRenderer>().material().mainTexture = "paint";  // paints the chassis
    Object& pole = rt.world().create("Pole");
    auto& capsule = pole.addComponent<CapsuleCollider>();
    // The caps take 0.5 at each end of the height of 3, so the shaft reaches 1.5 - 0.5 = 1 from
    // the middle and the caps 1.5. The checks on shapes 1 and 3 use these numbers.
    capsule.radius = 0.5f;
    capsule.height = 3;
    Object& gate = rt.world().create("Gate");
    gate.addComponent<SphereCollider>().isTrigger = true;
    Object& sign = rt.world().create("Sign");
    sign.transform().setLocalScale(Vec3(3, 2, 0.1f));
    sign.addComponent<MeshRenderer>();
    // A disabled collider here and an inactive object below must both stay out of the shapes, and
    // so out of the counts.
    rt.world().create("Hidden").addComponent<BoxCollider>().enabled = false;
    Object& away = rt.world().create("Away");
    away.addComponent<MeshRenderer>();
    away.setActive(false);

    // The chassis, the shaft, two caps and the sign make five. Passing true in the next call adds
    // the trigger as the sixth.
    EXPECT_EQ(sceneViewOf(rt, 1.5f).shapes.size(), 5u) << "a bare trigger volume is not drawn";
    const SceneView v = sceneViewOf(rt, 1.5f, true);
    EXPECT_FALSE(v.hasCamera);
    ASSERT_EQ(v.shapes.size(), 6u) << "chassis, capsule (shaft and two ends), trigger (when asked for), sign";
    // Body has no collider, so it gives no shape of its own; its texture colours the chassis
    // instead. The checks rely on the shapes' order: 0 chassis, 1 shaft, 2 and 3 caps, 4 trigger,
    // 5 sign.
    EXPECT_EQ(v.shapes[0].color, colorForName("paint"));
    // The model matrix maps a unit cube to the box, so the corner at 0.5 lands on half the size:
    // (2, 1, 6) gives (1, 0.5, 3).
    EXPECT_EQ(Vec3(v.shapes[0].model * Vec4(0.5f, 0.5f, 0.5f, 1)), Vec3(1, 0.5f, 3));
    EXPECT_EQ(v.shapes[1].kind, ShapeKind::Cylinder);
    EXPECT_EQ(Vec3(v.shapes[1].model * Vec4(0, 0.5f, 0, 1)), Vec3(0, 1, 0)) << "the shaft stops where the caps begin";
    EXPECT_EQ(Vec3(v.shapes[3].model * Vec4(0, 0.5f, 0, 1)), Vec3(0, 1.5f, 0)) << "the top cap reaches the capsule's end";
    EXPECT_TRUE(v.shapes[4].translucent) << "a bare trigger volume";
    EXPECT_FALSE(v.shapes[1].translucent);
    EXPECT_EQ(Vec3(v.shapes[5].model * Vec4(0.5f, 0.5f, 0.5f, 1)), Vec3(1.5f, 1, 0.05f)) << "the sign's scale is its size";
}

TEST_F(SceneViewTest, AModelHidesTheCollidersOfItsBodyButNotASlabThatPaintsItself) {
    // A level with a model on one of its parts and a painted slab of ground beside it, and a
    // truck whose body model stands for its painted cab collider.
    Object& level = rt.world().create("Level");
    rt.world().create("Fakery", &level.transform()).addComponent<MeshRenderer>().model = "models/props/box.glb";
    Object& ground = rt.world().create("Ground", &level.transform());
    ground.addComponent<BoxCollider>().size = Vec3(120, 1, 240);
    ground.addComponent<MeshRenderer>().material().mainTexture = "grass";
    Object& truck = rt.world().create("Truck");
    // The truck has a rigid body and the level has none. That is the difference between them here:
    // the truck's model hides the cab beside it, while the level's model leaves the ground alone.
    truck.addComponent<RigidBody>();
    rt.world().create("Body", &truck.transform()).addComponent<MeshRenderer>().model = "models/trucks/truck0.glb";
    Object& cab = rt.world().create("Cab", &truck.transform());
    cab.addComponent<BoxCollider>();
    cab.addComponent<MeshRenderer>().material().mainTexture = "paint";

    std::vector<std::string> drawn;
    // A shape is noted by its model file or, without one, by its material, so a cab that was drawn
    // after all would turn up as paint.
    for (const Shape& s : sceneViewOf(rt, 1).shapes) drawn.push_back(s.modelFile.empty() ? s.material : s.modelFile);
    // Sorted because the order of the shapes is not what is tested.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, (std::vector<std::string>{"grass", "models/props/box.glb", "models/trucks/truck0.glb"}));
}

TEST_F(SceneViewTest, TheSceneLightWinsOverLampsOnThings) {
    Object& truck = rt.world().create("Truck");
    Object& lamp = rt.world().create("Lamp", &truck.transform());
    // The lamp is created before the sun and hangs on another object, so taking the first light
    // found would pick the wrong one.
    lamp.addComponent<Light>().intensity = 0.3f;
    Object& sun = rt.world().create("Sun");
    sun.transform().setEulerAngles(Vec3(90, 0, 0));  // straight down
    // The colour is left at its default, so the expected light of 2 in each channel comes from
    // this intensity; the lamp would give 0.3.
    sun.addComponent<Light>().intensity = 2;
    const SceneView v = sceneViewOf(rt, 1);
    EXPECT_NEAR(v.lightDirection.y, -1, 1e-5);
    EXPECT_EQ(v.lightColor, Vec3(2));
    rt.media().setSkyMaterial("night");
    EXPECT_NE(sceneViewOf(rt, 1).sky, v.sky);
}

// ---- sound -----------------------------------------------------------------------------------

TEST(SoundOutput, PlaysTheRuntimesSoundsFromTheGamesClips) {
    // Has to be set before the output is opened, as SDL picks its audio driver then. The final 1
    // replaces a value already in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Runtime rt{quiet()};
    loadMediaLibrary(HAULAGE_GAME_ASSETS, rt.media());
    std::string how;
    SoundOutput sound(how);
    if (!sound.open()) GTEST_SKIP() << how;
    sound.listenTo(rt);
    Object& panel = rt.world().create("Panel");
    auto& source = panel.addComponent<AudioSource>();
    source.playOneShot("checkpoint-chime");
    source.playOneShot("no-such-clip");  // the model runs it as silence; nothing is mixed for it
    sound.update();
    // Two sounds were asked for, but just the one with a clip gets a voice.
    EXPECT_EQ(sound.mixer()->voiceCount(), 1u);
    rt.frames(60);  // the chime's 0.8 s end in the model, and its voice fades out of the mix
    // Bounded, so that a voice which does not end fails the check below instead of hanging the
    // test: 100 rounds of 5 ms are about half a second.
    for (int i = 0; i < 100 && sound.mixer()->voiceCount() > 0; ++i) {
        SDL_Delay(5);  // the silent driver takes the queue in real time
        sound.update();
    }
    EXPECT_EQ(sound.mixer()->voiceCount(), 0u);
}

}  // namespace
}  // namespace haulage
