#pragma once
// Player input as the game reads it: named axes, keys, touches and the on-screen joystick's
// stick. A desktop window, a gamepad or the automation console feed it between frames; the
// changes take effect at the start of the next frame, so "went down this frame" is exact.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/frame_system.h"
#include "platform/core/math.h"
#include "platform/ui/screen.h"

namespace haulage {

/// Canceled: the system took the touch away (a call, a gesture); like Ended, it is gone a frame
/// later.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int id = 0;
    Vec2 position{0};
    Vec2 delta{0};  ///< movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
    /// Ended or canceled: the finger is no longer on the screen.
    bool finished() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }
};

/// Of two readings of one axis (a stick and the keys, say), the one pushed further.
inline float strongerOf(float a, float b) { return (a < 0 ? -a : a) >= (b < 0 ? -b : b) ? a : b; }

class Input : public FrameSystem {
public:
    /// An axis value, -1 to 1 (0 for an axis never set).
    float axis(std::string_view name) const;
    bool key(std::string_view name) const;       ///< held down
    bool keyDown(std::string_view name) const;   ///< went down this frame
    bool keyUp(std::string_view name) const;     ///< came up this frame
    /// Touches of this frame, in the order they began.
    const std::vector<Touch>& touches() const { return touches_; }
    /// The on-screen joystick's stick, each axis -1 to 1.
    Vec2 joystick() const { return joystick_; }
    /// The screen's size in pixels (touch positions are in the same space).
    Vec2 screenSize() const { return screen_.size; }
    Screen& screen() { return screen_; }
    /// Whether the player plays by touch: a finger has touched a touch screen in this run (not
    /// the mouse's touch 0), or the run was told it is on a phone. The on-screen controls then
    /// show.
    bool touchScreenSeen() const { return touchScreenSeen_; }
    /// Whether the mouse cursor is locked to the window's centre and hidden.
    bool cursorLocked() const { return cursorLocked_; }
    void setCursorLocked(bool locked) { cursorLocked_ = locked; }
    /// Whether a key or axis of this name was read (key, keyDown, keyUp, axis) in this frame or
    /// one of the `frames` before it: what the game is listening to now (the desktop's help shows
    /// the controls of the inputs being read).
    bool readLately(std::string_view name, int frames = 30) const;

    /// Asks the player's hand-held devices to shake, 0 to 1, for `seconds` (a hard knock, say);
    /// within one frame the strongest ask wins. Devices without a motor ignore it.
    void rumble(float strength, float seconds);
    struct Rumble {
        float strength = 0;
        float seconds = 0;
    };
    /// The ask since the last call, cleared (strength 0: none); the window's gamepads take it.
    Rumble takeRumble();

    // ---- feeding it (takes effect at the start of the next frame) ------------------------
    void setAxis(const std::string& name, float value);
    void setKey(const std::string& name, bool down);
    void setTouch(int id, Vec2 position, TouchPhase phase);
    void setJoystick(Vec2 stick);
    /// A finger touched the screen, or the run plays as on a phone (takes effect at once).
    void noteTouchScreen() { touchScreenSeen_ = true; }
    /// A press of a key that lasts one frame: it goes down next frame and comes up the frame
    /// after (on-screen buttons press their key this way). A key already held stays as it is.
    void tapKey(const std::string& name);
    /// Takes effect at once (the window reports its size as it changes).
    void setScreenSize(Vec2 size) { screen_.size = size; }

    void platformEvents() override;

private:
    struct KeyState {
        bool down = false;
        bool wentDown = false;
        bool wentUp = false;
    };
    std::map<std::string, float, std::less<>> axes_, pendingAxes_;
    std::map<std::string, KeyState, std::less<>> keys_;
    std::vector<std::pair<std::string, bool>> pendingKeys_;
    std::vector<std::string> pendingTaps_, tapped_;
    std::vector<Touch> touches_;
    std::vector<Touch> pendingTouches_;
    Vec2 joystick_{0}, pendingJoystick_{0};
    Screen screen_;
    bool cursorLocked_ = false;
    void noteRead(std::string_view name) const;
    mutable std::map<std::string, std::uint64_t, std::less<>> lastRead_;  // name -> frame
    std::uint64_t frame_ = 0;  // frames begun (platform-event steps)
    Rumble rumble_;
    bool touchScreenSeen_ = false;
};

}  // namespace haulage
