#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context, taking part in a
// runtime's frames as one of its systems. At the platform-events step it turns the window's
// events into the runtime's input (keys and gamepads through the player's bindings, controls.h;
// the left mouse button as touch 0 and as the widgets' pointer) and its pause, resume and quit; at
// the draw step it draws the world through the current camera, then the widgets, and shows the
// frame; the runtime's sounds are mixed and played (sound_output.h). F12 saves the frame as
// a PNG under the pictures folder ($XDG_PICTURES_DIR, else ~/Pictures, else the state folder);
// F1 shows the controls (controls_help.h).
// The window can be resized; F11 and Alt+Enter switch it to and from the full screen
// (window_mode.h). While it is in the background the game is paused (window_presence.h).
// Closing it quits as the game's own quit does: the store is synced.
// F3 shows the frame rate (frame_overlay.h). A touch screen's fingers are touches 1, 2, ...
// (touch_events.h).

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/frame_system.h"
#include "platform/core/math.h"

namespace haulage {

class Runtime;
class WidgetLayer;

class DesktopWindow final : public FrameSystem {
public:
    struct Options {
        std::string title = "Haulage";
        int width = 1280;
        int height = 720;
        bool vsync = true;  ///< frames wait for the display
        bool lowQuality = false;  ///< no shadows, fewer particles, a smaller picture of the world
        /// Every text the game may show (UTF-8): the font is loaded with their characters, and
        /// the ones it cannot draw are logged as a warning.
        std::string texts;
        bool fullscreen = false;  ///< fill the screen at the desktop's resolution from the start
    };

    /// Opens the window; null when there is no display or no OpenGL 3.3 context can be made,
    /// and then `why` says why.
    static std::unique_ptr<DesktopWindow> open(const Options& options, std::string& why);
    ~DesktopWindow() override;
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    /// Takes part in `runtime`'s frames from now on (a relaunch attaches the new runtime). The
    /// runtime must be gone, or run no more frames, before the window closes.
    void attach(Runtime& runtime);

    /// The display's refresh rate in frames a second (60 when it does not say).
    double refreshRate() const;
    /// The window's size in its own units (mouse positions and widget boxes are in them).
    Vec2 size() const;
    /// The widgets as last laid out and drawn.
    const WidgetLayer& widgets() const;
    /// Whether the window holds the mouse now (hidden, its movement turning the view).
    bool holdsCursor() const;
    /// Whether the window fills the screen now.
    bool fullscreen() const;

    /// Plays with the keys and gamepad buttons of the bindings file `file` (controls.h), written
    /// with the defaults when it is missing, and the gamepad mappings of gamecontrollerdb.txt
    /// beside it; until then, with the defaults. What it says goes to the runtime's log.
    void useBindings(const std::filesystem::path& file);
    /// The gamepads connected now.
    std::size_t gamepadCount() const;
    /// Whether the controls are on screen (F1), and what they say now.
    bool showsHelp() const;
    std::string helpText() const;
    /// Whether the frame-rate overlay is up (F3 toggles it).
    bool showsFrameRate() const;

    /// Keeps the next drawn frame, so that its pixels can be read afterwards.
    void keepNextFrame();
    /// Red, green, blue and alpha of a pixel of the kept frame, in drawable pixels from the
    /// window's top-left corner; zeros outside it or when no frame was kept.
    std::array<std::uint8_t, 4> keptPixel(int x, int y) const;

    /// Draws `runtime`'s world and widgets now, as a frame would, and saves the picture as a PNG
    /// file. Returns what went wrong, or "" when it was saved.
    std::string screenshot(Runtime& runtime, const std::filesystem::path& file);
    /// Where F12 saves its pictures.
    static std::filesystem::path picturesFolder();

    void platformEvents() override;
    void draw() override;

private:
    struct Parts;
    explicit DesktopWindow(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts_;
};

}  // namespace haulage
