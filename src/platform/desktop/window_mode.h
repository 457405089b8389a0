#pragma once
// How the window is shown: in a window of its own or filling the screen at the desktop's own
// resolution (nothing changes the display's mode, so switching is quick and the other windows
// stay as they were). F11 and Alt+Enter switch between the two.

#include <string>

#include <SDL.h>

namespace haulage {

/// Whether `key` is one of the keys that switch between a window and the full screen.
bool switchesFullscreen(const SDL_KeyboardEvent& key);

/// Whether `window` fills the screen now.
bool isFullscreen(SDL_Window* window);

/// Fills the screen with `window`, or puts it back in a window of the size it had. Returns what
/// went wrong, or "" when it is done.
std::string setFullscreen(SDL_Window* window, bool on);

/// How the window is shown, for the log: "full screen at 1920x1080" or "in a window of 1280x720",
/// with the drawing size as well where it differs (a high-density display).
std::string describeWindowMode(SDL_Window* window);

}  // namespace haulage
