// The on-screen controls through the window's events: a press-and-hold button worked by the
// mouse and by a touch screen's fingers, the fingers as touches, and the frame-rate overlay.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/runtime.h"
#include "platform/desktop/widget_layer.h"
#include "platform/desktop/window.h"
#include "offscreen_window.h"
#include "platform/input/hold_button.h"
#include "platform/input/input.h"
#include "platform/media/camera.h"
#include "platform/services/services.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace haulage {
namespace {

/// A 320 by 240 window over a 1920 by 1080 canvas (6 canvas units a pixel across, 4.5 up),
/// with a hold button "Gas" whose box is x 1600..1900, y 100..400 on the canvas: window x
/// 266.7..316.7, y 173.3..223.3.
struct HoldStage : ::testing::Test {
    std::unique_ptr<DesktopWindow> window;  // outlives the runtime
    Runtime rt{[] {
        Runtime::Options o;
        o.logToStderr = false;
        return o;
    }()};
    HoldButton* gas = nullptr;

    void SetUp() override {
        std::string why;
        window = offscreenWindow(320, 240, why);
        if (!window) GTEST_SKIP() << "no OpenGL context here: " << why;
        window->attach(rt);
        rt.world().create("Eye").addComponent<Camera>();
        Object& canvas = rt.world().create("Canvas");
        canvas.addComponent<Canvas>();
        auto& space = canvas.addComponent<RectTransform>();
        space.width = 1920;
        space.height = 1080;
        Object& pedal = rt.world().create("Gas", &canvas.transform());
        auto& r = pedal.addComponent<RectTransform>();
        r.anchorMin = r.anchorMax = r.pivot = Vec2(0);
        r.anchoredPosition = Vec2(1600, 100);
        r.width = r.height = 300;
        pedal.addComponent<Image>();
        gas = &pedal.addComponent<HoldButton>();
        gas->buttonName = "Gas";
        rt.frame();
    }

    static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
};

/// One window event, as a player's mouse or finger makes it.
struct Event {
    enum Kind { MouseDown, MouseDrag, MouseUp, FingerDown, FingerMove, FingerUp } kind;
    Vec2 at;             // window pixels of the 320 by 240 window
    SDL_FingerID finger = 0;
    bool fromTouchScreen = false;  // a mouse event SDL makes of a touch screen's first finger

    SDL_Event sdl() const {
        SDL_Event e{};
        const Uint32 which = fromTouchScreen ? SDL_TOUCH_MOUSEID : 0;
        switch (kind) {
            case MouseDown:
            case MouseUp:
                e.type = kind == MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                e.button.which = which;
                e.button.button = SDL_BUTTON_LEFT;
                e.button.state = kind == MouseDown ? SDL_PRESSED : SDL_RELEASED;
                e.button.x = static_cast<Sint32>(at.x);
                e.button.y = static_cast<Sint32>(at.y);
                break;
            case MouseDrag:
                e.type = SDL_MOUSEMOTION;
                e.motion.which = which;
                e.motion.state = SDL_BUTTON_LMASK;
                e.motion.x = static_cast<Sint32>(at.x);
                e.motion.y = static_cast<Sint32>(at.y);
                break;
            default:
                e.type = kind == FingerDown ? SDL_FINGERDOWN : kind == FingerMove ? SDL_FINGERMOTION : SDL_FINGERUP;
                e.tfinger.touchId = 1;
                e.tfinger.fingerId = finger;
                e.tfinger.x = at.x / 320;
                e.tfinger.y = at.y / 240;
                e.tfinger.pressure = 1;
                break;
        }
        return e;
    }
};

/// What the game sees after a frame: whether the button is held and the touches (id, phase and
/// position on the canvas, which runs up from the bottom).
struct Seen {
    bool held;
    std::vector<Touch> touches;
};

struct InputCase {
    const char* name;
    std::vector<std::pair<std::vector<Event>, Seen>> frames;
};

const Vec2 kOnGas{290, 200}, kAlsoOnGas{300, 180}, kOffGas{100, 120};
/// kOnGas and kOffGas on the canvas.
const Vec2 kOnGasCanvas{1740, 180}, kOffGasCanvas{600, 540};

Touch touch(int id, Vec2 at, TouchPhase phase) { return Touch{id, at, Vec2(0), phase}; }

class WindowInput : public HoldStage, public ::testing::WithParamInterface<InputCase> {};

TEST_P(WindowInput, PressAndHoldAndTouches) {
    int n = 0;
    for (const auto& [events, want] : GetParam().frames) {
        SCOPED_TRACE(::testing::Message() << "frame " << ++n);
        for (const Event& e : events) push(e.sdl());
        rt.frame();
        EXPECT_EQ(gas->held(), want.held);
        const auto& got = rt.input().touches();
        ASSERT_EQ(got.size(), want.touches.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].id, want.touches[i].id) << "touch " << i;
            EXPECT_EQ(got[i].phase, want.touches[i].phase) << "touch " << i;
            EXPECT_NEAR(got[i].position.x, want.touches[i].position.x, 6) << "touch " << i;
            EXPECT_NEAR(got[i].position.y, want.touches[i].position.y, 6) << "touch " << i;
        }
    }
}

using E = Event;
using P = TouchPhase;
INSTANTIATE_TEST_SUITE_P(
    TouchControls, WindowInput,
    ::testing::Values(
        // The mouse is touch 0: held while down on the button, let go when it leaves (and not
        // taken back when it returns), or when it lifts.
        InputCase{"MouseHeldLeavesAndReturns",
                  {{{{E::MouseDown, kOnGas}}, {true, {touch(0, kOnGasCanvas, P::Began)}}},
                   {{}, {true, {touch(0, kOnGasCanvas, P::Stationary)}}},
                   {{{E::MouseDrag, kOffGas}}, {false, {touch(0, kOffGasCanvas, P::Moved)}}},
                   {{{E::MouseDrag, kOnGas}}, {false, {touch(0, kOnGasCanvas, P::Moved)}}},
                   {{{E::MouseUp, kOnGas}}, {false, {touch(0, kOnGasCanvas, P::Ended)}}},
                   {{}, {false, {}}}}},
        // Down and moved within one frame: a touch that moved, taken all the same.
        InputCase{"MouseHeldAndLifted",
                  {{{{E::MouseDown, kOnGas}, {E::MouseDrag, kAlsoOnGas}}, {true, {touch(0, Vec2(1800, 270), P::Moved)}}},
                   {{{E::MouseUp, kAlsoOnGas}}, {false, {touch(0, Vec2(1800, 270), P::Ended)}}}}},
        // Fingers are touches 1, 2, ... for as long as they are down; a finger's number is free
        // again once it lifts. The mouse SDL makes of the first finger is not a touch of its own.
        InputCase{"FingersNumberedFromOne",
                  {{{{E::FingerDown, kOffGas, 900}, {E::MouseDown, kOffGas, 0, true}}, {false, {touch(1, kOffGasCanvas, P::Began)}}},
                   {{{E::FingerDown, kOnGas, 901}}, {true, {touch(1, kOffGasCanvas, P::Stationary), touch(2, kOnGasCanvas, P::Began)}}},
                   {{{E::FingerUp, kOffGas, 900}, {E::MouseUp, kOffGas, 0, true}, {E::FingerMove, kAlsoOnGas, 901}},
                    {true, {touch(1, kOffGasCanvas, P::Ended), touch(2, Vec2(1800, 270), P::Moved)}}},
                   {{{E::FingerDown, kOffGas, 902}}, {true, {touch(2, Vec2(1800, 270), P::Stationary), touch(1, kOffGasCanvas, P::Began)}}},
                   {{{E::FingerUp, kAlsoOnGas, 901}}, {false, {touch(2, Vec2(1800, 270), P::Ended), touch(1, kOffGasCanvas, P::Stationary)}}}}},
        InputCase{"FingerSlidesOffTheButton",
                  {{{{E::FingerDown, kOnGas, 5}}, {true, {touch(1, kOnGasCanvas, P::Began)}}},
                   {{{E::FingerMove, kOffGas, 5}}, {false, {touch(1, kOffGasCanvas, P::Moved)}}}}},
        // A finger that came down before the window saw it is not a touch.
        InputCase{"UnknownFingerIgnored", {{{{E::FingerMove, kOnGas, 7}, {E::FingerUp, kOnGas, 7}}, {false, {}}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HoldStage, OnlyAFingerSaysThereIsATouchScreen) {
    push(Event{Event::MouseDown, kOnGas}.sdl());
    push(Event{Event::MouseUp, kOnGas}.sdl());
    rt.frames(2);
    EXPECT_FALSE(rt.input().touchScreenSeen());
    push(Event{Event::FingerDown, kOffGas, 3}.sdl());
    rt.frame();
    EXPECT_TRUE(rt.input().touchScreenSeen());
}

TEST_F(HoldStage, AFullScreenAdTakesTheFingersThatComeDownOnIt) {
    rt.services().simulation().showing = AdFormat::Interstitial;
    push(Event{Event::FingerDown, kOnGas, 4}.sdl());
    rt.frame();
    EXPECT_TRUE(rt.input().touches().empty());
    rt.services().simulation().showing.reset();
    push(Event{Event::FingerMove, kAlsoOnGas, 4}.sdl());  // still the finger the ad had
    rt.frame();
    EXPECT_TRUE(rt.input().touches().empty());
    EXPECT_FALSE(gas->held());
}

TEST_F(HoldStage, F3ShowsTheFrameRateOverTheTopLeftCorner) {
    auto pixel = [&] {
        window->keepNextFrame();
        rt.frame();
        return window->keptPixel(100, 28);  // inside the panel, between its text and its graph
    };
    auto f3 = [&] {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = SDLK_F3;
            push(e);
        }
    };
    const auto without = pixel();
    EXPECT_FALSE(window->showsFrameRate()) << "off until asked for";
    f3();
    const auto with = pixel();
    EXPECT_TRUE(window->showsFrameRate());
    EXPECT_LT(with[0] + with[1] + with[2] + 60, without[0] + without[1] + without[2]) << "a dark panel over the sky";
    f3();
    const auto again = pixel();
    EXPECT_FALSE(window->showsFrameRate());
    EXPECT_NEAR(again[0] + again[1] + again[2], without[0] + without[1] + without[2], 6);
}

}  // namespace
}  // namespace haulage
