/*
 * Decides which key presses toggle the full screen, and reads, changes and describes the window's
 * mode. Nothing is stored here: the mode is read back from SDL's window flags each time.
 */
#include "platform/desktop/window_mode.h"

namespace haulage {

bool switchesFullscreen(const SDL_KeyboardEvent& key) {
    // A held key sends repeats, which would flip the window back and forth.
    if (key.repeat) return false;
    const SDL_Keycode code = key.keysym.sym;
    if (code == SDLK_F11) return true;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    return alt && (code == SDLK_RETURN || code == SDLK_KP_ENTER);
}

bool isFullscreen(SDL_Window* window) {
    return (SDL_GetWindowFlags(window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

std::string setFullscreen(SDL_Window* window, bool on) {
    if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return std::string(on ? "the window cannot fill the screen: " : "the window cannot leave the full screen: ") +
               SDL_GetError();
    return "";
}

std::string describeWindowMode(SDL_Window* window) {
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GL_GetDrawableSize(window, &pw, &ph);
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    std::string text = isFullscreen(window) ? "full screen at " + size : "in a window of " + size;
    // A 1280x720 window with a 2560x1440 drawable gets both sizes in the text; a drawable size of
    // zero is left out.
    if ((pw != w || ph != h) && pw > 0 && ph > 0) text += ", drawn at " + std::to_string(pw) + "x" + std::to_string(ph) + " pixels";
    return text;
}

}  // namespace haulage
