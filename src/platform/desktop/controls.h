#pragma once
// The keyboard and the gamepads as the runtime's input, through the player's bindings: a bound
// key or pad button holds its actions, and a held action holds its key in the runtime's input,
// pushes its axis, or gives the window one of its commands as it goes down. Gamepads come and
// go while the game runs (SDL's game-controller interface: its built-in mapping database, the
// SDL_GAMECONTROLLERCONFIG variable, and a mapping file the player may add); one that goes
// lets go of everything it held. Pads with a motor shake when the runtime asks for it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop/bindings.h"

struct _SDL_GameController;

namespace haulage {

class Input;
class Log;

class Controls {
public:
    Controls();
    ~Controls();
    Controls(const Controls&) = delete;
    Controls& operator=(const Controls&) = delete;

    /// Plays with these bindings from now on; what was held is let go first.
    void use(Bindings bindings, Input* input);
    const Bindings& bindings() const { return bindings_; }

    /// A key went down or up; the window commands of the actions that went down.
    std::vector<WindowCommand> key(int keycode, bool down, Input& input);
    /// A button of the pad `pad` (its joystick instance id) went down or up.
    std::vector<WindowCommand> padButton(int pad, int button, bool down, Input& input);

    /// A joystick at SDL device index `device` came: one SDL has no gamepad mapping for is
    /// named in `log` and left alone (a gamepad also comes as a game controller).
    static void joystickAdded(int device, Log& log);
    /// Opens the game controller at SDL device index `device`, and says so in `log`.
    void padAdded(int device, Log& log);
    /// Closes the pad of joystick instance `pad`; what it held is let go.
    void padRemoved(int pad, Input& input, Log& log);
    std::size_t padCount() const { return pads_.size(); }

    /// Once a frame: the axes of the held actions and the pads' sticks and triggers into
    /// `input`, the pads shaken as it asks; the commands of actions the sticks pushed down.
    std::vector<WindowCommand> frame(Input& input);

    /// An axis as the last frame set it (0 for one no action pushes).
    float axis(const std::string& name) const;

    /// Lets go of everything held (a new runtime starts with nothing down).
    void releaseAll(Input* input);

    /// Adds the gamepad mappings of `file` (SDL's mapping format, one pad a line) when it
    /// exists; how many goes to `notes`, why not to `warnings`.
    static void addMappings(const std::filesystem::path& file, std::vector<std::string>& notes,
                            std::vector<std::string>& warnings);

private:
    struct Pad {
        _SDL_GameController* controller = nullptr;
        int id = 0;
        std::string name;
        std::set<std::pair<int, int>> pushed;  ///< axis directions pushed past half way
    };
    /// Whether `a` is held by a key, a pad button, or (when it has no axis) a pad axis pushed.
    bool held(const Action& a) const;
    /// Brings the actions' held state, the runtime's keys and taps up to date; the commands of
    /// actions that went down.
    std::vector<WindowCommand> refresh(Input* input);

    Bindings bindings_;
    std::set<int> keys_;  ///< SDL keycodes held
    std::map<int, std::set<int>> buttons_;  ///< pad instance id -> its buttons held
    std::vector<Pad> pads_;
    std::vector<bool> wasHeld_;          ///< per action
    std::set<std::string> runtimeHeld_;  ///< the runtime keys held now
    std::map<std::string, float> axes_;  ///< as the last frame set them
};

}  // namespace haulage
