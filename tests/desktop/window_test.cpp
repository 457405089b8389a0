// The desktop window, drawn into an offscreen OpenGL context: the world through the camera,
// the widgets over it, and the mouse and keyboard working the widgets and the input.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

#include "platform/automation/console.h"
#include "platform/automation/script.h"
#include "platform/automation/session.h"
#include "platform/core/runtime.h"
#include "platform/desktop/scene_view.h"
#include "platform/desktop/sound_output.h"
#include "platform/scene/media_library.h"
#include "platform/desktop/widget_layer.h"
#include "platform/desktop/window.h"
#include "platform/input/input.h"
#include "platform/media/camera.h"
#include "platform/media/audio_source.h"
#include "platform/media/light.h"
#include "platform/media/mesh_renderer.h"
#include "platform/physics/colliders.h"
#include "platform/services/services.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"

namespace haulage {
namespace {

Runtime::Options quiet() {
    Runtime::Options o;
    o.logToStderr = false;
    return o;
}

/// A 320 by 240 window on a runtime with a camera looking along +Z from 10 m behind the origin,
/// a light shining the same way, and a canvas of 1920 by 1080 units.
struct WindowStage : ::testing::Test {
    std::unique_ptr<DesktopWindow> window;  // outlives the runtime
    Runtime rt{quiet()};
    Object* canvas = nullptr;

    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string why;
        window = DesktopWindow::open({"test", 320, 240, false}, why);
        if (!window) GTEST_SKIP() << "no OpenGL context here: " << why;
        window->attach(rt);
        Object& eye = rt.world().create("Eye");
        eye.transform().setPosition(Vec3(0, 0, -10));
        eye.addComponent<Camera>().fieldOfView = 60;
        rt.world().create("Sun").addComponent<Light>();
        canvas = &rt.world().create("Canvas");
        canvas->addComponent<Canvas>();
        auto& space = canvas->addComponent<RectTransform>();
        space.width = 1920;
        space.height = 1080;
    }

    /// A widget at `position` (canvas units from the bottom-left corner), `size` big.
    template <class W>
    W& widget(const char* name, Vec2 position, Vec2 size, Vec4 color = Vec4(1, 0, 0, 1)) {
        Object& o = rt.world().create(name, &canvas->transform());
        auto& r = o.addComponent<RectTransform>();
        r.anchorMin = r.anchorMax = r.pivot = Vec2(0);
        r.anchoredPosition = position;
        r.width = size.x;
        r.height = size.y;
        o.addComponent<Image>().color = color;
        if constexpr (std::is_same_v<W, Image>) return *o.getComponent<Image>();
        else return o.addComponent<W>();
    }

    Vec2 centerOf(const Component& c) const {
        const WidgetBox* box = window->widgets().boxOf(c.object());
        EXPECT_NE(box, nullptr) << c.object().name() << " was not laid out";
        return box ? box->center() : Vec2(-1);
    }

    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void mouse(Vec2 at, bool down, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Sint32>(at.x);
        e.button.y = static_cast<Sint32>(at.y);
        push(e);
    }
    static void key(SDL_Keycode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = code;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }
    static void typeText(const char* text) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::strncpy(e.text.text, text, sizeof e.text.text - 1);
        push(e);
    }

    /// Draws a frame and returns one of its pixels (x right, y down).
    std::array<std::uint8_t, 4> drawnPixel(int x, int y) {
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
    const auto besideBadge = window->keptPixel(80, 195);
    expectColor(window->keptPixel(42, 195), Vec4(1, 0, 0, 1), "the badge");

    // A deactivated object is drawn no more, widget or solid.
    crate.setActive(false);
    rt.world().findByName("Badge")->setActive(false);
    const auto skyAt = drawnPixel(160, 120);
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
    panel.getComponent<RectTransform>()->width = panel.getComponent<RectTransform>()->height = 0;
    panel.addComponent<Image>().color = Vec4(0, 0, 1, 1);
    widget<Image>("Under", Vec2(0), Vec2(1920, 1080), Vec4(1, 0, 0, 1));
    expectColor(drawnPixel(160, 120), Vec4(0, 0, 1, 1), "the higher canvas");
    over.getComponent<Canvas>()->sortOrder = -1;
    expectColor(drawnPixel(160, 120), Vec4(1, 0, 0, 1), "the higher canvas, now the other");
}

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
    const Vec2 on = centerOf(button), off(200, 60);
    const ClickCase cases[] = {
        {"down and up on it", on, on, 1},
        {"down on it, up elsewhere", on, off, 0},
        {"down elsewhere, up on it", off, on, 0},
        {"nowhere near it", off, off, 0},
    };
    for (const ClickCase& c : cases) {
        presses = 0;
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
    rt.services().simulation().showing = AdFormat::Interstitial;
    const auto covered = drawnPixel(42, 195);
    EXPECT_LT(covered[0], 60) << "the card, not the red button";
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
    coverImage.color = Vec4(0, 0, 0, 0.5f);
    rt.frame();
    const Vec2 on = centerOf(button);
    mouse(on, true);
    mouse(on, false);
    rt.frame();
    EXPECT_EQ(presses, 0) << "the panel over it is in the way";
    cover.setActive(false);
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
    rt.frames(2);  // fed during one frame's events, seen from the next
    ASSERT_EQ(rt.input().touches().size(), 1u);
    const Touch t = rt.input().touches()[0];
    EXPECT_EQ(t.phase, TouchPhase::Began);
    // Touch widgets compare touches with their own rectangles: the point must fall inside.
    const auto rect = pad.object().getComponent<RectTransform>()->rectInCanvas();
    EXPECT_TRUE(rect.contains(t.position)) << t.position.x << ", " << t.position.y;
    EXPECT_NEAR(t.position.x, rect.center().x, 12);
    EXPECT_NEAR(t.position.y, rect.center().y, 12);
    mouse(centerOf(pad), false);
    rt.frames(2);
    EXPECT_EQ(rt.input().touches()[0].phase, TouchPhase::Ended);
}

TEST_F(WindowStage, KeysReachTheInputByTheirNames) {
    const std::pair<SDL_Keycode, const char*> keys[] = {
        {SDLK_UP, "Up"}, {SDLK_w, "W"}, {SDLK_SPACE, "Space"}, {SDLK_ESCAPE, "Escape"}, {SDLK_c, "C"}};
    for (auto [code, name] : keys) key(code, true);
    mouse(Vec2(10, 10), true, SDL_BUTTON_RIGHT);
    rt.frames(2);  // fed during one frame's events, seen from the next
    for (auto [code, name] : keys) EXPECT_TRUE(rt.input().key(name)) << name;
    EXPECT_TRUE(rt.input().key("MouseRight"));
    EXPECT_FLOAT_EQ(rt.input().axis("Vertical"), 1) << "W and Up move forward once, not twice";
    for (auto [code, name] : keys) key(code, false);
    rt.frames(2);
    for (auto [code, name] : keys) EXPECT_FALSE(rt.input().key(name)) << name;
    EXPECT_FLOAT_EQ(rt.input().axis("Vertical"), 0);
}

TEST_F(WindowStage, TypingEditsTheFocusedInputField) {
    auto& field = widget<InputField>("Name", Vec2(100, 100), Vec2(600, 90), Vec4(1));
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
    EXPECT_EQ(field.text(), "") << "the text is entered when the field is left";
    EXPECT_FALSE(rt.input().key("A")) << "keys typed into a field are not the game's";
    key(SDLK_RETURN, true);
    rt.frame();
    EXPECT_EQ(field.text(), "Annia!") << "cut to the field's limit";
    EXPECT_EQ(ended, "Annia!");

    // Escape leaves the field as it was; a click elsewhere enters what was typed.
    mouse(centerOf(field), true);
    typeText("bob");
    key(SDLK_ESCAPE, true);
    rt.frame();
    EXPECT_EQ(field.text(), "Annia!");
    mouse(centerOf(field), true);
    for (int i = 0; i < 7; ++i) key(SDLK_BACKSPACE, true);
    typeText("B\xC3\xB6");  // a character of two bytes, taken back whole
    key(SDLK_BACKSPACE, true);
    typeText("o");
    mouse(Vec2(300, 20), true);
    rt.frame();
    EXPECT_EQ(field.text(), "Bo");
}

TEST_F(WindowStage, ADropdownOpensAndChooses) {
    auto& drop = widget<Dropdown>("Gender", Vec2(100, 500), Vec2(600, 90), Vec4(1));
    drop.setOptions({"Male", "Female", "Other"});
    std::vector<std::int32_t> chosen;
    drop.addListener([&](std::int32_t v) { chosen.push_back(v); });
    rt.frame();
    const WidgetBox box = *window->widgets().boxOf(drop.object());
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
    rt.frame();
    EXPECT_EQ(drop.value(), 1);
}

TEST(SceneInAWindow, AWorldFromItsFilesIsDrawnAndItsButtonsWork) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    auto window = DesktopWindow::open({"test", 480, 270, false}, why);
    if (!window) GTEST_SKIP() << "no OpenGL context here: " << why;
    std::string dir = (std::filesystem::temp_directory_path() / "haulage-desktop-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    Session::Options so;
    so.dataDir = dir;
    so.assetsDir = HAULAGE_SCENARIO_ASSETS;
    so.scripted = true;
    so.logToStderr = false;
    {
        Session session(so);
        session.onRuntimeCreated([&](Runtime& rt) { window->attach(rt); });
        session.boot(3);  // the aids yard: a road, a driving camera and the driving buttons
        Runtime& rt = session.runtime();
        std::ostringstream console;
        const auto spawned = Console(session, "test", console)
                                 .run(parseScript("call VehicleSceneManager.spawnVehicle 2 0,1.3,0 0,0,0\nframes 30"));
        ASSERT_EQ(spawned.status, 0) << spawned.message;
        window->keepNextFrame();
        rt.frame();
        // The chase camera looks down at the truck on the road, the sky above.
        const auto differ = [](std::array<std::uint8_t, 4> a, std::array<std::uint8_t, 4> b) {
            return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
        };
        const auto above = window->keptPixel(240, 10), truck = window->keptPixel(240, 160), road = window->keptPixel(60, 230);
        const auto& sky = above;
        EXPECT_GT(above[2], above[0] + 20) << "the blue sky above";
        EXPECT_TRUE(differ(road, sky)) << "the road below";
        EXPECT_TRUE(differ(truck, sky) && differ(truck, road)) << "the truck in the middle";

        Object* viewButton = rt.world().findByName("ViewButton");
        ASSERT_NE(viewButton, nullptr);
        const WidgetBox* box = window->widgets().boxOf(*viewButton);
        ASSERT_NE(box, nullptr);
        EXPECT_GT(box->min.x, 240) << "anchored to the top-right corner";
        EXPECT_LT(box->max.y, 135);
        auto* camera = rt.world().findFirst<VehicleCamera>();
        ASSERT_NE(camera, nullptr);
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
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string why;
    auto window = DesktopWindow::open({"test", 640, 360, false}, why);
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
        rt.frame();
        window->keepNextFrame();
        rt.frame();
        auto objectAt = [&](std::string_view path) -> Object* {
            Transform* t = rt.world().findByName("Canvas")->transform().find(path);
            return t ? &t->object() : nullptr;
        };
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
        titleAbove.max.y = std::min(title.max.y, notice.min.y);
        EXPECT_GT(near(titleAbove, white), 200) << "the title's letters";
        // The notice darkens what is under it, and its heading, body and buttons are on it.
        const auto inNotice = window->keptPixel(static_cast<int>(notice.min.x) + 4, static_cast<int>(notice.max.y) - 4);
        EXPECT_LT(inNotice[2], 10) << "the notice's dark panel";
        EXPECT_GT(near(boxOf("PrivacyNotice/Heading"), white), 200) << "the heading";
        EXPECT_GT(near(boxOf("PrivacyNotice/Body"), white), 500) << "the body";
        const WidgetBox button = boxOf("PrivacyNotice/ContinueButton");
        const auto face = window->keptPixel(static_cast<int>(button.min.x) + 3, static_cast<int>(button.center().y));
        EXPECT_GT(std::abs(face[0] - inNotice[0]) + std::abs(face[1] - inNotice[1]) + std::abs(face[2] - inNotice[2]), 30)
            << "the continue button's face";
        EXPECT_GT(near(boxOf("PrivacyNotice/ContinueButton/Label"), white), 100) << "its label";

        // Clicking it through the window leaves the notice for the start-up bar.
        WindowStage::mouse(button.center(), true);
        WindowStage::mouse(button.center(), false);
        rt.frame();
        EXPECT_FALSE(objectAt("PrivacyNotice")->activeSelf());
        EXPECT_TRUE(objectAt("LoadingPanel")->activeSelf());
        session.quit();
    }
    std::filesystem::remove_all(dir);
}

struct PlayCase {
    const char* name;
    const char* environment;  // put before the command
    const char* options;
    bool windowed;
    const char* line;  // a line the run must log
};

TEST(PlayCommand, OpensAWindowWhereThereIsADisplayAndPlaysHeadlessOtherwise) {
    const PlayCase cases[] = {
        {"a display", "SDL_VIDEODRIVER=offscreen", "", true, "playing in a window of 1280x720"},
        {"told to stay headless", "SDL_VIDEODRIVER=offscreen", "--headless", false, "AdMob initialized."},
        {"no display", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "", false,
         "playing headless: there is no display"},
    };
    std::string dir = (std::filesystem::temp_directory_path() / "haulage-play-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    for (const PlayCase& c : cases) {
        const std::string log = dir + "/stderr";
        const std::string command = std::string(c.environment) + " SDL_AUDIODRIVER=dummy XDG_STATE_HOME=" + dir + " " +
                                    HAULAGE_BINARY + " play --max-frames 5 --data-dir " + dir + " --assets " +
                                    HAULAGE_GAME_ASSETS + " " + c.options + " 2>" + log;
        ASSERT_EQ(std::system(command.c_str()), 0) << c.name;
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find(c.line), std::string::npos) << c.name << ":\n" << text;
        EXPECT_EQ(text.find("playing in a window") != std::string::npos, c.windowed) << c.name << ":\n" << text;
    }
    std::filesystem::remove_all(dir);
}

// ---- what is drawn of the world --------------------------------------------------------------

struct SceneViewTest : ::testing::Test {
    Runtime rt{quiet()};
};

TEST_F(SceneViewTest, CollidersAndRenderersBecomeShapes) {
    Object& truck = rt.world().create("Truck");
    truck.addComponent<BoxCollider>().size = Vec3(2, 1, 6);
    Object& body = rt.world().create("Body", &truck.transform());
    body.addComponent<MeshRenderer>().material().mainTexture = "paint";  // paints the chassis
    Object& pole = rt.world().create("Pole");
    auto& capsule = pole.addComponent<CapsuleCollider>();
    capsule.radius = 0.5f;
    capsule.height = 3;
    Object& gate = rt.world().create("Gate");
    gate.addComponent<SphereCollider>().isTrigger = true;
    Object& sign = rt.world().create("Sign");
    sign.transform().setLocalScale(Vec3(3, 2, 0.1f));
    sign.addComponent<MeshRenderer>();
    rt.world().create("Hidden").addComponent<BoxCollider>().enabled = false;
    Object& away = rt.world().create("Away");
    away.addComponent<MeshRenderer>();
    away.setActive(false);

    const SceneView v = sceneViewOf(rt, 1.5f);
    EXPECT_FALSE(v.hasCamera);
    ASSERT_EQ(v.shapes.size(), 6u) << "chassis, capsule (shaft and two ends), trigger, sign";
    EXPECT_EQ(v.shapes[0].color, colorForName("paint"));
    EXPECT_EQ(Vec3(v.shapes[0].model * Vec4(0.5f, 0.5f, 0.5f, 1)), Vec3(1, 0.5f, 3));
    EXPECT_EQ(v.shapes[1].kind, ShapeKind::Cylinder);
    EXPECT_EQ(Vec3(v.shapes[1].model * Vec4(0, 0.5f, 0, 1)), Vec3(0, 1, 0)) << "the shaft stops where the caps begin";
    EXPECT_EQ(Vec3(v.shapes[3].model * Vec4(0, 0.5f, 0, 1)), Vec3(0, 1.5f, 0)) << "the top cap reaches the capsule's end";
    EXPECT_TRUE(v.shapes[4].translucent) << "a bare trigger volume";
    EXPECT_FALSE(v.shapes[1].translucent);
    EXPECT_EQ(Vec3(v.shapes[5].model * Vec4(0.5f, 0.5f, 0.5f, 1)), Vec3(1.5f, 1, 0.05f)) << "the sign's scale is its size";
}

TEST_F(SceneViewTest, TheSceneLightWinsOverLampsOnThings) {
    Object& truck = rt.world().create("Truck");
    Object& lamp = rt.world().create("Lamp", &truck.transform());
    lamp.addComponent<Light>().intensity = 0.3f;
    Object& sun = rt.world().create("Sun");
    sun.transform().setEulerAngles(Vec3(90, 0, 0));  // straight down
    sun.addComponent<Light>().intensity = 2;
    const SceneView v = sceneViewOf(rt, 1);
    EXPECT_NEAR(v.lightDirection.y, -1, 1e-5);
    EXPECT_EQ(v.lightColor, Vec3(2));
    rt.media().setSkyMaterial("night");
    EXPECT_NE(sceneViewOf(rt, 1).sky, v.sky);
}

// ---- sound -----------------------------------------------------------------------------------

TEST(SoundOutput, PlaysTheRuntimesSoundsFromTheGamesClips) {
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
    EXPECT_EQ(sound.mixer()->voiceCount(), 1u);
    rt.frames(60);  // the chime's 0.8 s end in the model, and its voice fades out of the mix
    for (int i = 0; i < 100 && sound.mixer()->voiceCount() > 0; ++i) {
        SDL_Delay(5);  // the silent driver takes the queue in real time
        sound.update();
    }
    EXPECT_EQ(sound.mixer()->voiceCount(), 0u);
}

}  // namespace
}  // namespace haulage
