// The window as the player handles it: resized, switched to the full screen and back, left in
// the background and come back to, and closed.

#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/runtime/runtime.h"
#include "platform/desktop/widget_layer.h"
#include "platform/desktop/window.h"
#include "offscreen_window.h"
#include "platform/input/input.h"
#include "platform/store/settings_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace haulage {

/// Notes each application pause and resume it hears.
class PauseNotes final : public Behaviour {
    HAULAGE_CLASS(PauseNotes)
public:
    static void describe(Describe<PauseNotes>&) {}
    // Holds the calls in order of arrival, true for a pause and false for a resume, so a test can
    // compare the whole sequence and notice a repeated or missing call.
    std::vector<bool> heard;
    void onApplicationPause(bool paused) override { heard.push_back(paused); }
};
HAULAGE_REGISTER(PauseNotes);

namespace {

Runtime::Options quiet() {
    Runtime::Options o;
    o.logToStderr = false;
    return o;
}

// SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a negative number
// on an error, so both of the latter fail here. A failed ASSERT leaves just this helper; the
// calling test goes on. The event then waits in SDL's queue for a later frame.
void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

void windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    push(e);
}

// Queues a whole keystroke, the press and then the release, despite the name. Both are waiting
// when the next frame runs, so a test that needs a key to stay down has to build its own event.
void keyDown(SDL_Keycode code, Uint16 mod = KMOD_NONE) {
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        e.key.keysym.mod = mod;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        push(e);
    }
}

/// A canvas of 1920 by 1080 units with widgets anchored to its corners, its middle and its
/// whole width, as the game's screens place theirs.
struct Screen {
    Object* canvas = nullptr;
    std::vector<Object*> widgets;

    // The canvas and its widgets are created in the runtime's world and kept here as plain
    // pointers, so a Screen is of use just as long as that runtime and its objects exist.
    explicit Screen(Runtime& rt) {
        canvas = &rt.world().create("Canvas");
        canvas->addComponent<Canvas>();
        auto& space = canvas->addComponent<RectTransform>();
        space.width = 1920;
        space.height = 1080;
        // Anchors are fractions of the canvas and positions are offsets from them in canvas units.
        // TopRight is anchored at (1920, 1080) and pivots on its own top-right corner, so an
        // offset of -40 puts its right edge at 1880. Bar is anchored from 0 to 1 across, so its
        // width of 0 means the full width of the canvas.
        const struct {
            const char* name;
            Vec2 anchorMin, anchorMax, pivot, position, size;
        } placed[] = {
            {"BottomLeft", Vec2(0), Vec2(0), Vec2(0), Vec2(40, 40), Vec2(300, 120)},
            {"TopRight", Vec2(1), Vec2(1), Vec2(1), Vec2(-40, -40), Vec2(160, 160)},
            {"Middle", Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0), Vec2(700, 400)},
            {"Bar", Vec2(0, 1), Vec2(1, 1), Vec2(0.5f, 1), Vec2(0), Vec2(0, 90)},
        };
        for (const auto& p : placed) {
            Object& o = rt.world().create(p.name, &canvas->transform());
            auto& r = o.addComponent<RectTransform>();
            r.anchorMin = p.anchorMin;
            r.anchorMax = p.anchorMax;
            r.pivot = p.pivot;
            r.anchoredPosition = p.position;
            r.width = p.size.x;
            r.height = p.size.y;
            o.addComponent<Image>();
            // Kept in the order of the table, which the size test relies on when it takes index 0
            // for BottomLeft and index 1 for TopRight.
            widgets.push_back(&o);
        }
    }

    /// Each widget's box as fractions of the window, and the text size in canvas units.
    std::vector<Vec4> proportions(const DesktopWindow& window) const {
        std::vector<Vec4> out;
        const Vec2 size = window.size();
        for (const Object* o : widgets) {
            const WidgetBox* box = window.widgets().boxOf(*o);
            EXPECT_NE(box, nullptr) << o->name();
            // A widget without a box is reported and left out, which makes the result shorter;
            // expectSameLayout then stops at its size check.
            if (!box) continue;
            // x and y hold the minimum corner, z and w the maximum one. BottomLeft runs from 40 to
            // 340 of 1920 units, so its x is about 0.021 and its z about 0.177 at either window
            // size.
            out.emplace_back(box->min / size, box->max / size);
            EXPECT_NEAR(box->pixelsPerUnit * 1080 / size.y, 1.0f, 1e-4f) << o->name() << ": text scales with the window";
        }
        return out;
    }
};

// The size check is an ASSERT because the loop indexes both lists by the length of the first. The
// tolerance is a fraction of the window: 1e-4 is about 0.2 pixels across 1920.
void expectSameLayout(const std::vector<Vec4>& a, const std::vector<Vec4>& b, const char* what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(a[i][k], b[i][k], 1e-4f) << what << ", widget " << i << ", edge " << k;
}

TEST(WindowSizes, ASmallAndALargeWindowShowTheSameLayoutAndAResizedOneFollows) {
    std::vector<Vec4> small, large;
    // Both sizes have the canvas's own 16:9 shape, so a unit becomes 720/1080, about 0.667 pixels,
    // in the first and exactly one pixel in the second.
    for (auto [width, height, into] : {std::tuple{1280, 720, &small}, std::tuple{1920, 1080, &large}}) {
        std::string why;
        auto window = offscreenWindow(width, height, why);
        if (!window) GTEST_SKIP() << "no OpenGL context here: " << why;
        Runtime rt(quiet());
        window->attach(rt);
        Screen screen(rt);
        // The request has to come before the frame it concerns; keptPixel below reads the picture
        // that frame leaves.
        window->keepNextFrame();
        rt.frame();
        EXPECT_EQ(window->size(), Vec2(width, height));
        // The whole window is drawn: its far corner holds a picture too.
        EXPECT_EQ(window->keptPixel(width - 1, height - 1)[3], 255) << width << "x" << height;
        *into = screen.proportions(*window);
    }
    expectSameLayout(small, large, "1280x720 and 1920x1080");
    // Where the widgets land in the larger window, in its pixels: the canvas stretched over it.
    EXPECT_NEAR(large[0].x * 1920, 40, 1e-2f);
    // The z of TopRight is its right edge: 1920 less the offset of 40.
    EXPECT_NEAR(large[1].z * 1920, 1880, 1e-2f);

    // One window, made larger by the player: the next frame is laid out for its new size.
    std::string why;
    auto window = offscreenWindow(1280, 720, why);
    if (!window) GTEST_SKIP() << "no OpenGL context here: " << why;
    Runtime rt(quiet());
    window->attach(rt);
    Screen screen(rt);
    rt.frame();
    // The window is reached through the current OpenGL context, so this relies on the context of
    // the window made just above being the current one.
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 1920, 1080);
    rt.frame();
    EXPECT_EQ(window->size(), Vec2(1920, 1080));
    expectSameLayout(screen.proportions(*window), large, "resized to 1920x1080");
}

/// A window and a runtime with something listening for the application's pause.
struct PresenceStage : ::testing::Test {
    std::unique_ptr<DesktopWindow> window;  // outlives the runtime
    Runtime rt{quiet()};
    // Owned by the world in rt, and null until SetUp has got past the window check.
    PauseNotes* notes = nullptr;

    void SetUp() override {
        std::string why;
        window = offscreenWindow(320, 180, why);
        // A skip in SetUp also keeps the test body from running, so the tests can use window and
        // notes without checking them.
        if (!window) GTEST_SKIP() << "no OpenGL context here: " << why;
        window->attach(rt);
        notes = &rt.world().create("Listener").addComponent<PauseNotes>();
        rt.frame();
    }
};

TEST_F(PresenceStage, LeavingTheWindowPausesTheGameAndComingBackResumesIt) {
    using Ev = SDL_WindowEventID;
    const struct {
        const char* what;
        std::vector<Ev> leave, back;
    } cases[] = {
        {"another window takes the focus", {SDL_WINDOWEVENT_FOCUS_LOST}, {SDL_WINDOWEVENT_FOCUS_GAINED}},
        {"minimised and restored", {SDL_WINDOWEVENT_MINIMIZED}, {SDL_WINDOWEVENT_RESTORED}},
        // Minimising takes the focus too; the player is back once both have returned.
        {"minimised with the focus", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED},
         {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        notes->heard.clear();
        // All the leaving events are queued before one frame, so losing the focus and being
        // minimised together must still count as a single pause.
        for (Ev e : c.leave) windowEvent(e);
        rt.frame();
        EXPECT_TRUE(rt.applicationPaused());
        EXPECT_EQ(rt.time().timeScale(), 0);
        const double clock = rt.time().gameClock();
        rt.frames(5);
        // Compared without a tolerance: at a time scale of 0 the five frames must add nothing at
        // all to the clock.
        EXPECT_EQ(rt.time().gameClock(), clock) << "the game stands still while the player is away";

        // Half-way back (restored, the focus still elsewhere) is still away.
        for (std::size_t i = 0; i + 1 < c.back.size(); ++i) windowEvent(c.back[i]);
        // In the cases with a single way back the loop above queues nothing, and this frame just
        // confirms that the pause lasts.
        rt.frame();
        EXPECT_TRUE(rt.applicationPaused());
        windowEvent(c.back.back());
        rt.frame();
        EXPECT_FALSE(rt.applicationPaused());
        EXPECT_EQ(rt.time().timeScale(), 1);
        EXPECT_EQ(notes->heard, (std::vector<bool>{true, false})) << "one pause and one resume";
    }
}

TEST_F(PresenceStage, AGameThePlayerPausedStaysPausedAndAScaleTheGameSetMeanwhileStands) {
    rt.time().setTimeScale(0);  // the player's own pause
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    rt.frame();
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    rt.frame();
    // Two separate states are checked: the application's pause is over, yet the time scale returns
    // to the 0 it had before the player left, not to 1.
    EXPECT_FALSE(rt.applicationPaused());
    EXPECT_EQ(rt.time().timeScale(), 0) << "still paused by the player";

    // Now the scale is 0.5 on leaving and changed to 1 while away. Coming back must not put the
    // remembered 0.5 over the newer value.
    rt.time().setTimeScale(0.5f);
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    rt.frame();
    rt.time().setTimeScale(1);  // the game moved on by itself (a transition)
    windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    rt.frame();
    EXPECT_EQ(rt.time().timeScale(), 1);
}

TEST_F(PresenceStage, KeysHeldWhenThePlayerLeavesAreLetGo) {
    // Only the press is queued, so the key stays down until the focus is lost; no release event
    // follows in this test.
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_UP;
    push(e);
    rt.frame();
    ASSERT_TRUE(rt.input().key("Up"));
    windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);  // the key goes up in another window
    rt.frame();
    EXPECT_FALSE(rt.input().key("Up"));
}

TEST_F(PresenceStage, F11AndAltEnterSwitchToTheFullScreenAndBackWithoutPressingAButton) {
    Object& canvas = rt.world().create("Canvas");
    canvas.addComponent<Canvas>();
    Object& only = rt.world().create("Only", &canvas.transform());
    only.addComponent<RectTransform>().anchorMax = Vec2(1);
    only.addComponent<Image>();
    int presses = 0;
    only.addComponent<Button>().addListener([&presses] { ++presses; });
    rt.frame();
    ASSERT_FALSE(window->fullscreen());
    for (auto [code, mod] : {std::pair{SDLK_F11, KMOD_NONE}, std::pair{SDLK_RETURN, KMOD_LALT}}) {
        // The press and the release both arrive before the check, so a release that switched as
        // well would undo the change and fail it.
        keyDown(code, static_cast<Uint16>(mod));
        rt.frame();
        EXPECT_TRUE(window->fullscreen()) << SDL_GetKeyName(code);
        keyDown(code, static_cast<Uint16>(mod));
        rt.frame();
        EXPECT_FALSE(window->fullscreen()) << SDL_GetKeyName(code);
    }
    EXPECT_EQ(presses, 0) << "Alt+Enter is not the Return that presses the only button";
    // The same key without Alt does press the button, which shows that the count of 0 above was
    // not due to an unreachable button.
    keyDown(SDLK_RETURN);
    rt.frame();
    EXPECT_EQ(presses, 1);
}

TEST(WindowClose, ClosingTheWindowQuitsWithTheStoreSyncedToItsFile) {
    for (const Uint32 how : {static_cast<Uint32>(SDL_WINDOWEVENT), static_cast<Uint32>(SDL_QUIT)}) {
        // The process id and the event type keep parallel runs and the two passes apart; leftovers
        // under the same name are removed first.
        const std::filesystem::path dir =
            std::filesystem::temp_directory_path() / ("haulage-close-" + std::to_string(getpid()) + "-" + std::to_string(how));
        std::filesystem::remove_all(dir);
        {
            std::string why;
            auto window = offscreenWindow(320, 180, why);
            if (!window) GTEST_SKIP() << "no OpenGL context here: " << why;
            // Declared before the runtime, so that it is destroyed after the runtime that was
            // given a pointer to it.
            SettingsStore store({dir / "settings.db"});
            Runtime rt(quiet());
            rt.setStore(&store);
            window->attach(rt);
            rt.frame();
            store.setInt("lastWord", 7);
            SDL_Event e{};
            e.type = how;
            // SDL_Event is a union and a quit event has no such field, so this value matters just
            // in the pass that sends a window event.
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            push(e);
            rt.frame();
            EXPECT_TRUE(rt.quitRequested()) << how;
            // The store file alone, as a power cut would leave it: the value is in it.
            std::filesystem::create_directories(dir / "copy");
            // Copied while the store and the runtime are still alive, so nothing their destructors
            // might write can make the check pass.
            std::filesystem::copy_file(dir / "settings.db", dir / "copy" / "settings.db");
        }
        SettingsStore copy({dir / "copy" / "settings.db"});
        EXPECT_EQ(copy.getInt("lastWord"), 7) << how;
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
}  // namespace haulage
