#pragma once
// Whether the player is with the window. A window that loses the keyboard focus or is minimised
// pauses the application (the runtime's pause, which behaviours hear as it is delivered) and
// stops the game clock, so nothing moves on while the player is elsewhere; when they come back
// (the window has the focus again and is not minimised) the application resumes and the clock
// runs at the time scale it had. A time scale the game changed in the meantime is left as the
// game set it.

#include <cstdint>

namespace haulage {

class Runtime;

class WindowPresence {
public:
    enum class Change { None, Left, Returned };

    /// Takes one of SDL's window events (its SDL_WindowEventID); says whether the player left or
    /// came back with it. Other window events change nothing.
    Change windowEvent(Runtime& runtime, std::uint8_t event);
    /// The player is elsewhere: the window has no focus or is minimised.
    bool away() const { return !focused_ || minimised_; }
    bool minimised() const { return minimised_; }
    /// A new runtime: the window is taken as being in front of the player.
    void reset();

private:
    bool focused_ = true;
    bool minimised_ = false;
    bool stopped_ = false;       // the game clock was stopped when the player left
    double timeScale_ = 1;       // and ran at this scale before
};

}  // namespace haulage
