#pragma once
// The player's controls: every action the window knows, with the keyboard keys and gamepad
// inputs that work it. Each has a default; the player changes them in a plain text file
// (bindings.txt in the config folder, written with the defaults and an explanation on the first
// run), one action a line:
//
//     horn = H, J | leftstick
//
// keys by SDL's key names before the bar, gamepad buttons and axes by SDL's game-controller names
// after it ("a", "dpup", "lefttrigger", "+leftx" for the left stick pushed right). A line that
// cannot be read is reported with its line number and the defaults stay for what it got wrong.
//
// What an action does is given here in the runtime's terms only: the key the runtime sees held
// (the names the game reads), an axis it pushes, or a command of the window's own (the menus'
// focus and presses, the help, the screenshot).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace haulage {

/// What the player is doing, as far as the controls go.
enum class ControlContext { Driving, OnFoot, Menus, Anywhere };

/// A command the window carries out itself.
enum class WindowCommand { None, FocusUp, FocusDown, FocusLeft, FocusRight, FocusNext, Press, Back, Help, Screenshot };

/// A gamepad input: a button, or one direction of an axis (a trigger has one).
struct PadInput {
    bool axis = false;
    int index = -1;     ///< SDL_GameControllerButton or SDL_GameControllerAxis
    int direction = 1;  ///< an axis: +1 or -1
    bool operator==(const PadInput&) const = default;
};

struct Action {
    std::string name;      ///< as in the file
    std::string label;     ///< as in the help
    ControlContext context = ControlContext::Anywhere;
    std::string runtimeKey;  ///< held in the runtime's input while the action is held ("" none)
    std::string tapKey;      ///< pressed for one frame when the action goes down ("" none)
    std::string axis;        ///< pushed by the action ("" none) ...
    float axisSign = 1;      ///< ... this way
    WindowCommand command = WindowCommand::None;
    std::vector<int> keys;        ///< SDL keycodes
    std::vector<PadInput> pad;
};

class Bindings {
public:
    /// Every action with its default keys and pad inputs.
    static Bindings defaults();
    /// The defaults, overridden by `file`; writes the defaults there first when it is missing.
    /// What cannot be read is added to `warnings`, naming the file and the line.
    static Bindings load(const std::filesystem::path& file, std::vector<std::string>& warnings);
    /// Reads the lines of a bindings file over the defaults (`file` names it in the warnings).
    static Bindings parse(std::string_view text, const std::string& file, std::vector<std::string>& warnings);
    /// The file as written on the first run: the format explained, then every default.
    static std::string defaultText();
    /// `$XDG_CONFIG_HOME/haulage/bindings.txt`, else `~/.config/haulage/bindings.txt`.
    static std::filesystem::path defaultFile();

    const std::vector<Action>& actions() const { return actions_; }
    const Action* find(std::string_view name) const;

    /// The names the file and the help use.
    static std::string keyName(int keycode);
    static std::string padName(const PadInput& input);
    /// A pad input in words, for the help ("A", "Left trigger", "Left stick right").
    static std::string padLabel(const PadInput& input);

private:
    std::vector<Action> actions_;
};

}  // namespace haulage
