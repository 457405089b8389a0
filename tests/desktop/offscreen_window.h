#pragma once
// A window for the desktop tests: drawn offscreen by SDL's offscreen driver, its sound sent to
// nowhere, so the tests need neither a display nor a sound device.

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/desktop/window.h"

namespace haulage {

/// The window `options` ask for; null (and `why`) where no OpenGL context can be made.
inline std::unique_ptr<DesktopWindow> offscreenWindow(const DesktopWindow::Options& options, std::string& why) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return DesktopWindow::open(options, why);
}

/// A `width` by `height` window named "test", without waiting for the display.
inline std::unique_ptr<DesktopWindow> offscreenWindow(int width, int height, std::string& why, bool lowQuality = false) {
    DesktopWindow::Options o;
    o.title = "test";
    o.width = width;
    o.height = height;
    o.vsync = false;
    o.lowQuality = lowQuality;
    return offscreenWindow(o, why);
}

}  // namespace haulage
