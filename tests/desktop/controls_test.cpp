// The player's controls in the window: gamepads coming and going while the game runs, their
// buttons and sticks through the bindings, the bindings file (written on the first run, read
// with its faults reported by line), and the controls on screen for what the player is doing.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/automation/console.h"
#include "platform/automation/script.h"
#include "platform/automation/session.h"
#include "platform/core/class_info.h"
#include "platform/runtime/runtime.h"
#include "platform/desktop/bindings.h"
#include "platform/desktop/widget_layer.h"
#include "platform/desktop/window.h"
#include "offscreen_window.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace haulage {
namespace {

/// Reads these inputs every frame, as a driving or walking behaviour would.
class ReadsInput : public Behaviour {
    HAULAGE_CLASS(ReadsInput)
public:
    std::vector<std::string> names;
    static void describe(Describe<ReadsInput>&) {}
    // The values are thrown away, because the reading itself is what counts: the help text chooses
    // its title and its lines by which inputs something in the world has lately asked for. Each
    // name is asked for both as an axis and as a key, so a test need not say which it is.
    void everyFrame() override {
        for (const std::string& n : names) {
            runtime().input().axis(n);
            runtime().input().key(n);
        }
    }
};

// Only the copy to stderr is turned off. The runtime's own log still fills, and the tests below
// read their messages from it.
Runtime::Options quiet() {
    Runtime::Options o;
    o.logToStderr = false;
    return o;
}

/// A temporary folder as the config folder, for the test's length.
struct ConfigFolder {
    std::filesystem::path root;
    std::string saved;
    // Kept apart from the saved text so that a variable that was not set at all can be told from
    // one set to an empty string, and is removed again rather than left empty.
    bool had = false;
    ConfigFolder() {
        std::string dir = (std::filesystem::temp_directory_path() / "haulage-controls-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs the string's own writable buffer, and
        // dir holds the real name only after this call.
        EXPECT_NE(mkdtemp(dir.data()), nullptr);
        root = dir;
        // The old value is copied before setenv, because the pointer from getenv may no longer
        // hold it once the environment changes.
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
            had = true;
            saved = old;
        }
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    }
    // The environment belongs to the whole process, so it is put back here for whatever test runs
    // next, and the folder goes with everything written in it.
    ~ConfigFolder() {
        if (had) setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
        else unsetenv("XDG_CONFIG_HOME");
        std::filesystem::remove_all(root);
    }
    std::filesystem::path bindings() const { return root / "haulage" / "bindings.txt"; }
    void write(const std::string& text) const {
        std::filesystem::create_directories(bindings().parent_path());
        // The stream is a temporary, closed at the end of this statement, so the whole text is on
        // disk before anything reads it. Writing again replaces the file rather than adding to it.
        std::ofstream(bindings()) << text;
    }
};

struct ControlsStage : ::testing::Test {
    // Declared first so that the config folder is redirected before the window and the runtime
    // exist, and put back only after both are gone.
    ConfigFolder config;
    std::unique_ptr<DesktopWindow> window;  // outlives the runtime
    Runtime rt{quiet()};

    void SetUp() override {
        std::string why;
        window = offscreenWindow(320, 240, why);
        // A skip in SetUp keeps the test body from running, so the tests can use the window
        // without checking it.
        if (!window) GTEST_SKIP() << "no OpenGL context here: " << why;
        window->attach(rt);
    }

    // SDL copies the event into its queue, where it waits for the next rt.frame(). A result of 1
    // means it was queued; 0 means a filter dropped it, and a negative number is an error.
    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void key(SDL_Keycode code, bool down) {
        SDL_Event e{};
        // Only the key code and the state are filled in; the scancode and the modifiers stay zero,
        // so a key is recognised by its code alone.
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = code;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }
    /// A button of a pad that is not connected as far as SDL knows: the events alone.
    static void padButton(Uint8 button, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = 7;
        e.cbutton.button = button;
        e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }
    /// A button on a 1920 by 1080 canvas, counting its presses.
    Button& button(const char* name, Vec2 at, int& presses) {
        // The canvas is made with the first button and found by name after that, so all the
        // buttons of a test share one canvas and the focus can move between them.
        Object* canvas = rt.world().findByName("Canvas");
        if (!canvas) {
            canvas = &rt.world().create("Canvas");
            canvas->addComponent<Canvas>();
            auto& space = canvas->addComponent<RectTransform>();
            space.width = 1920;
            space.height = 1080;
        }
        Object& o = rt.world().create(name, &canvas->transform());
        auto& r = o.addComponent<RectTransform>();
        // With the anchors and the pivot all at zero, the position is that of the button's own
        // lower left corner measured from the canvas's. Y grows upwards, so a button at 400 lies
        // below one at 800.
        r.anchorMin = r.anchorMax = r.pivot = Vec2(0);
        r.anchoredPosition = at;
        r.width = 300;
        r.height = 120;
        o.addComponent<Image>();
        Button& b = o.addComponent<Button>();
        // The counter is held by reference, so it must still exist whenever the button can be
        // pressed. Several buttons may share one, as Play and Garage do.
        b.addListener([&presses] { ++presses; });
        return b;
    }
};

// ---- gamepads ---------------------------------------------------------------------------------

struct VirtualPad {
    std::vector<std::pair<Uint16, Uint16>> rumbles;  // low, high
    // Null while nothing is plugged in, which is how the destructor knows whether there is still a
    // device to remove.
    SDL_Joystick* joystick = nullptr;

    // SDL calls this as a plain function and hands back the userdata pointer, which plugIn sets to
    // the pad itself. Returning 0 tells SDL that the rumble was accepted.
    static int SDLCALL rumble(void* self, Uint16 low, Uint16 high) {
        static_cast<VirtualPad*>(self)->rumbles.emplace_back(low, high);
        return 0;
    }
    /// Plugs it in (a stick SDL has no gamepad mapping for, unless `mapped`); false where SDL
    /// cannot make virtual joysticks.
    bool plugIn(bool mapped = true) {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        // A virtual device of the game controller type with the full set of axes and buttons gets
        // a mapping from SDL. The other kind, of unknown type with 2 axes and 4 buttons, is there
        // to get none.
        d.type = mapped ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
        d.naxes = mapped ? SDL_CONTROLLER_AXIS_MAX : 2;
        d.nbuttons = mapped ? SDL_CONTROLLER_BUTTON_MAX : 4;
        d.name = mapped ? "Test pad" : "Plain stick";
        // SDL keeps this address for as long as the device is attached, so the pad must stay where
        // it is in memory until unplug() has run.
        d.userdata = this;
        d.Rumble = &VirtualPad::rumble;
        const int index = SDL_JoystickAttachVirtualEx(&d);
        if (index < 0) return false;
        joystick = SDL_JoystickOpen(index);  // our own hold on it, to move its buttons
        return joystick != nullptr;
    }
    void unplug() {
        // Device indexes shift as devices come and go, so the one from plugIn is not kept and the
        // device is looked for again. The first virtual one is taken, which holds as long as a
        // test has a single pad plugged in.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickIsVirtual(i)) {
                // Our own hold is closed before the device is detached, and the pointer is cleared
                // so that the destructor does not unplug it a second time.
                SDL_JoystickClose(joystick);
                joystick = nullptr;
                SDL_JoystickDetachVirtual(i);
                return;
            }
    }
    // The new state does not reach SDL's events at once but at its next joystick update, which
    // polling for events brings about, so a frame has to run before the change can be seen.
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down ? SDL_PRESSED : SDL_RELEASED); }
    void axis(SDL_GameControllerAxis a, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick, a, value); }
    // Takes the device away even when an ASSERT leaves the test early; otherwise it would stay
    // attached, with a pointer to a dead pad, into the next test.
    ~VirtualPad() {
        if (joystick) unplug();
    }
};

TEST_F(ControlsStage, APadConnectedAndRemovedMidRunDrivesWhileThereAndLetsGoWhenGone) {
    int presses = 0;
    button("Play", Vec2(200, 800), presses);
    button("Garage", Vec2(200, 400), presses);
    rt.frame();
    // The offscreen window never has the focus, and SDL keeps a pad's events from a window
    // without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    VirtualPad pad;
    if (!pad.plugIn()) GTEST_SKIP() << "no virtual joysticks here: " << SDL_GetError();
    rt.frame();
    ASSERT_EQ(window->gamepadCount(), 1u);
    EXPECT_TRUE(rt.log().contains("gamepad connected: Test pad (it can rumble)"));

    // Its buttons, trigger and stick through SDL's mapping and the default bindings.
    pad.button(SDL_CONTROLLER_BUTTON_X, true);
    pad.axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    // About half way to the left: -16000 of 32767 is about -0.488, and both axes bound to this
    // stick must report that same value.
    pad.axis(SDL_CONTROLLER_AXIS_LEFTX, -16000);
    // SDL counts a stick pushed up as negative, while looking up is positive on the runtime's
    // axis, so the sign turns round on the way.
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTY, -32767);
    rt.frame();
    EXPECT_TRUE(rt.input().key("L")) << "X: the headlights";
    EXPECT_NEAR(rt.input().axis("Throttle"), 1, 0.01f);
    EXPECT_NEAR(rt.input().axis("Steer"), -16000.0f / 32767, 0.01f);
    EXPECT_NEAR(rt.input().axis("Horizontal"), -16000.0f / 32767, 0.01f) << "the same stick walks";
    EXPECT_GT(rt.input().axis("Mouse Y"), 0) << "the right stick looks up";
    EXPECT_EQ(rt.input().axis("Mouse X"), 0);

    // The runtime asks for a shake; the pad's motors get it.
    rt.input().rumble(0.8f, 0.3f);
    rt.frame();
    ASSERT_EQ(pad.rumbles.size(), 1u);
    // The strength from 0 to 1 is spread over 16 bits: 0.8 of 65535 is 52428. The margin of 2
    // covers rounding, and the call must have reached the motor exactly once.
    EXPECT_NEAR(pad.rumbles[0].first, 0.8 * 0xFFFF, 2);

    // The D-pad moves the focus over the menu's buttons and A presses the focused one.
    for (auto b : {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_A}) {
        // Press and release each get a frame of their own, so the two presses of the same D-pad
        // button count as two.
        pad.button(b, true);
        rt.frame();
        pad.button(b, false);
        rt.frame();
    }
    // Both buttons add to this one counter, so a count of 1 together with the focus on Garage
    // shows that A pressed that button and that moving the focus pressed nothing.
    EXPECT_EQ(presses, 1);
    ASSERT_NE(window->widgets().focused(), nullptr);
    EXPECT_EQ(window->widgets().focused()->object().name(), "Garage");

    // Pulled out with X and the trigger held: nothing stays held.
    pad.unplug();
    rt.frame();
    EXPECT_EQ(window->gamepadCount(), 0u);
    EXPECT_TRUE(rt.log().contains("gamepad disconnected: Test pad"));
    EXPECT_FALSE(rt.input().key("L"));
    EXPECT_EQ(rt.input().axis("Throttle"), 0);
    EXPECT_EQ(rt.input().axis("Steer"), 0);

    // And plugged in again, it works again.
    ASSERT_TRUE(pad.plugIn());
    rt.frame();
    EXPECT_EQ(window->gamepadCount(), 1u);
    // A different button from those used before the pad was pulled out, so its press cannot be
    // mistaken for a state left over from then.
    pad.button(SDL_CONTROLLER_BUTTON_LEFTSTICK, true);
    rt.frame();
    EXPECT_TRUE(rt.input().key("H"));
    EXPECT_EQ(rt.log().countLevel(LogLevel::Error), 0u);
}

TEST_F(ControlsStage, AJoystickWithNoGamepadMappingIsNamedAndLeftAlone) {
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    VirtualPad stick;
    if (!stick.plugIn(false)) GTEST_SKIP() << "no virtual joysticks here: " << SDL_GetError();
    rt.frame();
    // The pad count leaves the stick out although SDL lists it as a joystick; the log line is how
    // the player learns why it does nothing.
    EXPECT_EQ(window->gamepadCount(), 0u);
    EXPECT_TRUE(rt.log().contains("a joystick with no gamepad mapping is left alone: Plain stick"));
}

TEST_F(ControlsStage, PadButtonsWorkTheirActionsThroughTheBindings) {
    // Each row fills in just one of held and tapped and leaves the other as an empty string; the
    // checks tell the two kinds apart by looking at the first character.
    const struct {
        SDL_GameControllerButton button;
        const char* held;    // the runtime key held while the button is
        const char* tapped;  // or pressed for a frame
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, "Space", ""},        {SDL_CONTROLLER_BUTTON_X, "L", ""},
        {SDL_CONTROLLER_BUTTON_Y, "V", ""},            {SDL_CONTROLLER_BUTTON_LEFTSTICK, "H", ""},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "C", ""}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "", "MouseRightClick"},
    };
    for (const auto& c : cases) {
        const std::string name = Bindings::padName({false, c.button, 1});
        const std::string runtimeKey = *c.held ? c.held : c.tapped;
        padButton(static_cast<Uint8>(c.button), true);
        rt.frame();
        EXPECT_TRUE(rt.input().keyDown(runtimeKey)) << name;
        // A second frame with no new event parts the two kinds: a held key such as Space for A is
        // still down, while the right click from the left bumper lasted one frame and is over.
        rt.frame();
        EXPECT_EQ(rt.input().key(runtimeKey), *c.held != 0) << name << ": held while the button is, a tap for a frame";
        padButton(static_cast<Uint8>(c.button), false);
        rt.frame();
        EXPECT_FALSE(rt.input().key(runtimeKey)) << name << " let go";
    }

    // Start pauses (the way back of a level is its pause button); Back shows the controls.
    int pauses = 0;
    button("Pause", Vec2(100, 900), pauses);
    rt.frame();
    // Both presses arrive in the same frame, and each must do its own work without taking the
    // other's place.
    padButton(SDL_CONTROLLER_BUTTON_START, true);
    padButton(SDL_CONTROLLER_BUTTON_BACK, true);
    rt.frame();
    EXPECT_EQ(pauses, 1);
    EXPECT_TRUE(window->showsHelp());
}

// ---- the bindings file ------------------------------------------------------------------------

TEST_F(ControlsStage, TheFirstRunWritesTheDefaultsThatReadBackAsThemselves) {
    // The config folder is new and empty, so the file is not there yet and this call has to write
    // it.
    window->useBindings(config.bindings());
    ASSERT_TRUE(std::filesystem::exists(config.bindings()));
    std::ifstream in(config.bindings());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().rfind("# The controls of Haulage.", 0), 0u) << "it explains itself";
    // The line breaks on both sides make this match a whole line, so text in a comment or a longer
    // line would not do.
    EXPECT_NE(text.str().find("\nhorn = H | leftstick\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("\nsteer-left = Left, A | -leftx\n"), std::string::npos);

    std::vector<std::string> warnings;
    const Bindings read = Bindings::parse(text.str(), "bindings.txt", warnings);
    // The message is put together only when the check fails, which means there is at least one
    // warning, so front() is not reached on an empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    const Bindings defaults = Bindings::defaults();
    // An ASSERT, because the loop below uses one index for both lists and would run past the end
    // of the shorter one. Comparing by index also asks for the same order.
    ASSERT_EQ(read.actions().size(), defaults.actions().size());
    for (std::size_t i = 0; i < read.actions().size(); ++i) {
        EXPECT_EQ(read.actions()[i].keys, defaults.actions()[i].keys) << read.actions()[i].name;
        EXPECT_TRUE(read.actions()[i].pad == defaults.actions()[i].pad) << read.actions()[i].name;
    }

    // Without XDG_CONFIG_HOME the file is in ~/.config.
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/home/driver", 1);
    // An EXPECT and not an ASSERT, so that a failure here still reaches the line that puts HOME
    // back.
    EXPECT_EQ(Bindings::defaultFile(), "/home/driver/.config/haulage/bindings.txt");
    setenv("HOME", home.c_str(), 1);
}

TEST_F(ControlsStage, ABadBindingsFileIsReportedByLineAndTheDefaultsStayForWhatIsWrong) {
    config.write(
        "# my controls\n"
        "horn = J | b\n"
        "fly = F | a\n"
        "lights = Bogus, K | x\n"
        "camera = V | nosuchbutton\n"
        "steer-left Left\n"
        "horn = G |\n");
    window->useBindings(config.bindings());
    const std::string file = config.bindings().string();
    const struct {
        int line;
        const char* says;
    } reported[] = {
        {3, "there is no action \"fly\"; the line is left out"},
        {4, "\"Bogus\" is not a key name; lights keeps its default keys (L)"},
        {5, "\"nosuchbutton\" is not a gamepad button or axis; camera keeps its default gamepad input (y)"},
        {6, "\"steer-left Left\" is not of the form `action = keys | gamepad`"},
        {7, "\"horn\" is set already on line 2; this line is left out"},
    };
    for (const auto& r : reported)
        EXPECT_TRUE(rt.log().contains("the controls file " + file + ", line " + std::to_string(r.line) + ": " + r.says))
            << "line " << r.line;
    // The exact count catches a fault reported twice and a report for a line that is in order,
    // neither of which the loop above would notice.
    EXPECT_EQ(rt.log().count("the controls file"), std::size(reported)) << "one warning a fault";
    EXPECT_FALSE(rt.log().contains("line 2:")) << "the good line is not reported";

    const struct {
        SDL_Keycode press;
        const char* holds;  // "" nothing
    } keys[] = {
        {SDLK_j, "H"},    // rebound
        {SDLK_h, ""},     // not the horn any more
        {SDLK_l, "L"},    // the bad line's defaults
        {SDLK_k, ""},     // named on the bad side only
        {SDLK_v, "V"},    // keys of a line with a bad pad side still count
        {SDLK_LEFT, "Left"},
    };
    for (const auto& k : keys) {
        // One key at a time, let go again before the next. All four names are checked on each
        // press, so a key that also works something else fails as surely as one that does nothing.
        key(k.press, true);
        rt.frame();
        for (const char* name : {"H", "L", "V", "Left"})
            EXPECT_EQ(rt.input().key(name), std::string(name) == k.holds) << SDL_GetKeyName(k.press) << " and " << name;
        key(k.press, false);
        rt.frame();
    }
    padButton(SDL_CONTROLLER_BUTTON_B, true);
    rt.frame();
    EXPECT_TRUE(rt.input().key("H")) << "B is the horn now";
    EXPECT_EQ(rt.log().countLevel(LogLevel::Error), 0u) << "a bad file is a warning, not an error";
}

// ---- the controls on screen ------------------------------------------------------------------

TEST_F(ControlsStage, F1ShowsTheControlsForWhatThePlayerDoesFromTheLiveBindings) {
    rt.frame();
    const auto centre = [&] {
        // The frame to keep has to be asked for before it is drawn; the pixel is then read from
        // the kept copy, a little off the middle of the 320 by 240 window and within the help
        // panel.
        window->keepNextFrame();
        rt.frame();
        return window->keptPixel(160, 150);
    };
    const auto without = centre();
    key(SDLK_F1, true);
    // The press and the release are both queued before one frame, and the help must still be
    // switched exactly once.
    key(SDLK_F1, false);
    rt.frame();
    ASSERT_TRUE(window->showsHelp());
    const auto with = centre();
    EXPECT_LT(with[0] + with[1] + with[2], without[0] + without[1] + without[2]) << "a dark panel over the world";

    // Nothing reads the driving or walking inputs: the menus.
    std::string help = window->helpText();
    EXPECT_EQ(help.rfind("Menus\n", 0), 0u) << help;
    EXPECT_NE(help.find("Press the button: Return, Keypad Enter | A\n"), std::string::npos) << help;
    EXPECT_NE(help.find("Previous button: Up, Left | D-pad up, D-pad left\n"), std::string::npos) << help;
    EXPECT_EQ(help.find("Horn"), std::string::npos) << help;

    // A truck reads the driving axes and its horn (it has no headlights): driving, horn shown,
    // headlights not.
    Object& truck = rt.world().create("Truck");
    // The plain key names stand next to the axes because a truck may read either. L is left out,
    // which is why the help must say nothing of the headlights.
    truck.addComponent<ReadsInput>().names = {"Steer", "Throttle", "Up", "Down", "Left", "Right", "Space", "H"};
    rt.frame();
    help = window->helpText();
    EXPECT_EQ(help.rfind("Driving\n", 0), 0u) << help;
    EXPECT_NE(help.find("Steer left: Left, A | Left stick left\n"), std::string::npos) << help;
    EXPECT_NE(help.find("Horn: H | Left stick press\n"), std::string::npos) << help;
    EXPECT_NE(help.find("Pause: Escape | Start\n"), std::string::npos) << help;
    EXPECT_EQ(help.find("Headlights"), std::string::npos) << help;
    EXPECT_EQ(help.find("Jump"), std::string::npos) << help;

    // Rebound, the help says so at once.
    config.write("horn = J, G | b\n");
    // The window is already attached and showing the help, and takes on the new file without being
    // opened again. The next help text must carry the new keys.
    window->useBindings(config.bindings());
    rt.frame();
    EXPECT_NE(window->helpText().find("Horn: J, G | B\n"), std::string::npos) << window->helpText();

    // Out of the truck and walking.
    truck.destroy();
    rt.world().create("Walker").addComponent<ReadsInput>().names = {"Horizontal", "Vertical", "Space", "MouseRightClick"};
    // What the destroyed truck read stays known for a while after it is gone. Forty frames are
    // enough for it to lapse, so that the title can change from driving to walking.
    rt.frames(40);  // the truck's reads are old news
    help = window->helpText();
    EXPECT_EQ(help.rfind("On foot\n", 0), 0u) << help;
    EXPECT_NE(help.find("Jump: Space | A\n"), std::string::npos) << help;
    EXPECT_NE(help.find("Aim (also a right click): E | Left bumper\n"), std::string::npos) << help;
    EXPECT_EQ(help.find("Take cover"), std::string::npos) << "nothing reads C here";

    key(SDLK_F1, true);
    rt.frame();
    EXPECT_FALSE(window->showsHelp()) << "F1 again hides it";
}

TEST(ControlsInTheWorlds, TheHelpFollowsWhatTheGameReadsInTheDrivingYardTheWalkingYardAndAMenu) {
    // Made before the window and each session, so none of them touches the user's own config
    // folder; it also gives the sessions somewhere to keep their data.
    ConfigFolder config;
    std::string why;
    auto window = offscreenWindow(480, 270, why);
    if (!window) GTEST_SKIP() << "no OpenGL context here: " << why;
    const struct {
        int scene;
        const char* script;
        const char* title;
        std::vector<std::string> shows, leavesOut;
    } cases[] = {
        {3, "call VehicleSceneManager.spawnVehicle 2 0,1.3,0 0,0,0\nframes 30", "Driving",
         {"Headlights: L | X", "Camera view: V | Y", "Horn: H | Left stick press", "Accelerate: Up, W | Right trigger"},
         {"Jump", "Previous button"}},
        {5, "frames 30", "On foot", {"Walk forward: Up, W | Left stick up", "Jump: Space | A", "Take cover: C | Right bumper"},
         {"Accelerate", "Headlights"}},
        {1, "frames 30", "Menus", {"Press the button: Return, Keypad Enter | A", "Back: Escape | B"}, {"Accelerate", "Jump", "Pause"}},
    };
    for (const auto& c : cases) {
        Session::Options so;
        // One data folder for each scene, so nothing stored while one case runs can change what
        // the next one reads.
        so.dataDir = config.root / ("data" + std::to_string(c.scene));
        so.assetsDir = HAULAGE_SCENARIO_ASSETS;
        so.scripted = true;
        so.logToStderr = false;
        Session session(so);
        // Registered before the boot, so that the window is attached to the runtime as soon as the
        // session makes it and sees the inputs read from its first frames.
        session.onRuntimeCreated([&](Runtime& rt) { window->attach(rt); });
        session.boot(c.scene);
        std::ostringstream console;
        // The script stands in for a player: in the driving yard it spawns a vehicle, and in every
        // case 30 frames pass so that the scene's own behaviours have read their inputs.
        const auto ran = Console(session, "test", console).run(parseScript(c.script));
        ASSERT_EQ(ran.status, 0) << ran.message;
        const std::string help = window->helpText();
        EXPECT_EQ(help.rfind(std::string(c.title) + "\n", 0), 0u) << help;
        // The line break after each entry pins the end of the line, so a key or pad button too
        // many on it fails the check. The words to be left out are looked for anywhere in the
        // text.
        for (const std::string& line : c.shows) EXPECT_NE(help.find(line + "\n"), std::string::npos) << c.title << ": " << line << "\n" << help;
        for (const std::string& word : c.leavesOut) EXPECT_EQ(help.find(word), std::string::npos) << c.title << ": " << word << "\n" << help;
        // Ended before the next case attaches the same window to another session's runtime.
        session.quit();
    }
}

}  // namespace
}  // namespace haulage
