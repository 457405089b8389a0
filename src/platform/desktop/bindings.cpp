/*
 * Builds the list of actions with their keys and gamepad inputs from a built-in table, then lets a
 * text file replace either side of an action. load() is the way in: it writes defaultText() when
 * the file is missing, and otherwise hands the text to parse(), which starts from defaults() and
 * changes just what a line states correctly. The table and the file go through the same
 * readList(), and keyName() and padName() turn inputs back into names it can read. Problems in the
 * file become warnings, and the defaults stand in for what could not be read.
 */
#include "platform/desktop/bindings.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace haulage {

namespace {

// One row of the built-in table. Keys and gamepad inputs are kept as text and turned into codes by
// defaults(). Two rows can share an axis with opposite signs, as accelerate (+1) and brake (-1) do
// on "Throttle".
struct ActionDefault {
    // Must be lower case and unique: parse() lowers the name in the file before it compares, and
    // takes the first match.
    const char* name;
    const char* label;
    ControlContext context;
    const char* runtimeKey;
    const char* tapKey;
    const char* axis;
    float axisSign;
    WindowCommand command;
    const char* keys;  // as the file writes them
    // In the form padFromName() accepts, so a stick axis needs its sign and a trigger must not
    // have one.
    const char* pad;
};

using C = ControlContext;
using W = WindowCommand;

// The order is the file's and the help's.
constexpr ActionDefault kActions[] = {
    {"accelerate", "Accelerate", C::Driving, "Up", "", "Throttle", 1, W::None, "Up, W", "righttrigger"},
    {"brake", "Brake, reverse", C::Driving, "Down", "", "Throttle", -1, W::None, "Down, S", "lefttrigger"},
    {"steer-left", "Steer left", C::Driving, "Left", "", "Steer", -1, W::None, "Left, A", "-leftx"},
    {"steer-right", "Steer right", C::Driving, "Right", "", "Steer", 1, W::None, "Right, D", "+leftx"},
    {"handbrake", "Handbrake", C::Driving, "Space", "", "", 1, W::None, "Space", "a"},
    {"horn", "Horn", C::Driving, "H", "", "", 1, W::None, "H", "leftstick"},
    {"lights", "Headlights", C::Driving, "L", "", "", 1, W::None, "L", "x"},
    {"camera", "Camera view", C::Driving, "V", "", "", 1, W::None, "V", "y"},
    {"walk-forward", "Walk forward", C::OnFoot, "", "", "Vertical", 1, W::None, "Up, W", "-lefty"},
    {"walk-back", "Walk back", C::OnFoot, "", "", "Vertical", -1, W::None, "Down, S", "+lefty"},
    {"walk-left", "Walk left", C::OnFoot, "", "", "Horizontal", -1, W::None, "Left, A", "-leftx"},
    {"walk-right", "Walk right", C::OnFoot, "", "", "Horizontal", 1, W::None, "Right, D", "+leftx"},
    {"jump", "Jump", C::OnFoot, "Space", "", "", 1, W::None, "Space", "a"},
    {"aim", "Aim (also a right click)", C::OnFoot, "", "MouseRightClick", "", 1, W::None, "E", "leftshoulder"},
    {"cover", "Take cover", C::OnFoot, "C", "", "", 1, W::None, "C", "rightshoulder"},
    // The mouse looks as well (the window adds it): these are for a gamepad's right stick.
    {"look-left", "Look around (also the mouse)", C::OnFoot, "", "", "Mouse X", -1, W::None, "", "-rightx"},
    {"look-right", "Look around (also the mouse)", C::OnFoot, "", "", "Mouse X", 1, W::None, "", "+rightx"},
    {"look-up", "Look around (also the mouse)", C::OnFoot, "", "", "Mouse Y", 1, W::None, "", "-righty"},
    {"look-down", "Look around (also the mouse)", C::OnFoot, "", "", "Mouse Y", -1, W::None, "", "+righty"},
    {"pause", "Pause", C::Anywhere, "", "", "", 1, W::Back, "Escape", "start"},
    {"menu-up", "Previous button", C::Menus, "", "", "", 1, W::FocusUp, "Up", "dpup"},
    {"menu-down", "Next button", C::Menus, "", "", "", 1, W::FocusDown, "Down", "dpdown"},
    {"menu-left", "Previous button", C::Menus, "", "", "", 1, W::FocusLeft, "Left", "dpleft"},
    {"menu-right", "Next button", C::Menus, "", "", "", 1, W::FocusRight, "Right", "dpright"},
    {"menu-next", "Next button (Shift: previous)", C::Menus, "", "", "", 1, W::FocusNext, "Tab", ""},
    {"menu-press", "Press the button", C::Menus, "", "", "", 1, W::Press, "Return, Keypad Enter", "a"},
    {"menu-back", "Back", C::Menus, "", "", "", 1, W::Back, "Escape", "b"},
    {"help", "These controls", C::Anywhere, "", "", "", 1, W::Help, "F1", "back"},
    {"screenshot", "Screenshot", C::Anywhere, "", "", "", 1, W::Screenshot, "F12", ""},
};

// The carriage return is in the set so that files with Windows line ends read the same. Text that
// is all blanks has to return early, since substr() would throw on a start of npos.
std::string trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return "";
    const auto last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

std::string lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // bytes beyond ASCII would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

/// The comma-separated names of `list`, trimmed, empty ones left out.
std::vector<std::string> names(std::string_view list) {
    std::vector<std::string> out;
    std::size_t from = 0;
    // The bound includes size() so the piece after the last comma is taken too. For "Up, W" the
    // first pass takes 0 to 2 and moves to 3; the second finds no comma, uses the size 5 and moves
    // to 6, which ends the loop. An empty list makes one pass and adds nothing.
    while (from <= list.size()) {
        std::size_t comma = list.find(',', from);
        if (comma == std::string_view::npos) comma = list.size();
        if (std::string name = trim(list.substr(from, comma - from)); !name.empty()) out.push_back(name);
        from = comma + 1;
    }
    return out;
}

/// A keyboard key by SDL's name (any case), or SDLK_UNKNOWN.
int keyFromName(const std::string& name) { return SDL_GetKeyFromName(name.c_str()); }

/// A gamepad input by its name: a button ("a", "dpup"), a trigger, or a stick axis with its
/// direction ("+leftx", "-lefty"); false when there is no such input.
bool padFromName(std::string name, PadInput& out) {
    name = lower(name);
    int direction = 0;
    if (!name.empty() && (name[0] == '+' || name[0] == '-')) {
        direction = name[0] == '+' ? 1 : -1;
        name.erase(0, 1);
    }
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    // A signed name is not accepted as a button: "+a" goes on to the axis look-up and fails there.
    // Buttons and triggers get direction 1, so the same input compares equal however it was
    // written.
    if (button != SDL_CONTROLLER_BUTTON_INVALID && direction == 0) {
        out = PadInput{false, button, 1};
        return true;
    }
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
    if (axis == SDL_CONTROLLER_AXIS_INVALID) return false;
    const bool trigger = axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT || axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    if (trigger ? direction != 0 : direction == 0) return false;  // a trigger pulls one way; a stick needs its way
    out = PadInput{true, axis, trigger ? 1 : direction};
    return true;
}

/// Reads one side of a line into `into`; on a name it does not know, says which and returns false.
template <class T, class Read>
bool readList(std::string_view list, std::vector<T>& into, Read read, std::string& bad) {
    // Names are collected aside and moved into `into` after the last one is accepted. One unknown
    // name therefore leaves the caller's list untouched, which is how parse() keeps the defaults.
    // An empty list succeeds and clears `into`, so a file can leave an action without keys.
    std::vector<T> got;
    for (const std::string& name : names(list)) {
        T value{};
        if (!read(name, value)) {
            bad = name;
            return false;
        }
        // Repeats are dropped and the first one's place is kept: "Up, up" gives a single key.
        if (std::find(got.begin(), got.end(), value) == got.end()) got.push_back(value);
    }
    into = std::move(got);
    return true;
}

// Joined with commas so that readList() can read it back; used both in the default file and in
// warnings.
std::string keysText(const Action& a) {
    std::string out;
    for (int key : a.keys) out += (out.empty() ? "" : ", ") + Bindings::keyName(key);
    return out;
}

// The gamepad side of the same text; padName() puts back the sign that a stick axis needs.
std::string padText(const Action& a) {
    std::string out;
    for (const PadInput& p : a.pad) out += (out.empty() ? "" : ", ") + Bindings::padName(p);
    return out;
}

}  // namespace

Bindings Bindings::defaults() {
    Bindings b;
    std::string bad;
    for (const ActionDefault& d : kActions) {
        Action a;
        a.name = d.name;
        a.label = d.label;
        a.context = d.context;
        a.runtimeKey = d.runtimeKey;
        a.tapKey = d.tapKey;
        a.axis = d.axis;
        a.axisSign = d.axisSign;
        a.command = d.command;
        // The results of both reads go unused, so a name in the table that SDL does not know
        // leaves that side of the action unfilled without a message. Check the names when adding a
        // row.
        readList(d.keys, a.keys, [](const std::string& n, int& k) { return (k = keyFromName(n)) != SDLK_UNKNOWN; }, bad);
        readList(d.pad, a.pad, padFromName, bad);
        b.actions_.push_back(std::move(a));
    }
    return b;
}

// Compares exactly, so the name must be in lower case like those in the table. The pointer leads
// into this object's own list and must not outlive it; null means no such action.
const Action* Bindings::find(std::string_view name) const {
    for (const Action& a : actions_)
        if (a.name == name) return &a;
    return nullptr;
}

Bindings Bindings::parse(std::string_view text, const std::string& file, std::vector<std::string>& warnings) {
    const Bindings fallbacks = defaults();
    // The copy in `b` is edited while `fallbacks` stays as it was, to supply the default names
    // quoted in warnings.
    Bindings b = fallbacks;
    std::map<std::string, int> seenOn;  // action -> its line
    std::istringstream lines{std::string(text)};
    std::string line;
    // The count goes up in the loop header, so blank, comment and rejected lines count too and the
    // number matches what a text editor shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        const std::string body = trim(line);
        if (body.empty() || body[0] == '#') continue;
        const auto warn = [&](const std::string& what) {
            warnings.push_back("the controls file " + file + ", line " + std::to_string(number) + ": " + what);
        };
        const auto equals = body.find('=');
        // The bar is searched for from the equals sign on, so one that comes earlier does not
        // count and the length bar - equals - 1 cannot wrap round. In "horn = H | x" they are at 5
        // and 9, which makes the keys the 3 characters " H ".
        const auto bar = body.find('|', equals == std::string::npos ? 0 : equals);
        if (equals == std::string::npos || bar == std::string::npos) {
            warn("\"" + body + "\" is not of the form `action = keys | gamepad`; the line is left out");
            continue;
        }
        const std::string name = lower(trim(std::string_view(body).substr(0, equals)));
        const auto named = std::find_if(b.actions_.begin(), b.actions_.end(), [&](const Action& x) { return x.name == name; });
        Action* a = named == b.actions_.end() ? nullptr : &*named;
        if (!a) {
            warn("there is no action \"" + name + "\"; the line is left out");
            continue;
        }
        // The name is claimed before its lists are read, so the first line for an action counts
        // even if part of it is wrong. It also means an action still holds its defaults when its
        // line is read, as the warnings below say.
        if (auto [at, fresh] = seenOn.emplace(name, number); !fresh) {
            warn("\"" + name + "\" is set already on line " + std::to_string(at->second) + "; this line is left out");
            continue;
        }
        // Dereferencing is fine here: `b` began as a copy of `fallbacks`, so a name found in one
        // is in the other.
        const Action& fallback = *fallbacks.find(name);
        std::string bad;
        // Each side stands alone. "horn = H, Foo | x" keeps the default keys because of Foo, yet
        // still sets the gamepad input to x.
        if (!readList(std::string_view(body).substr(equals + 1, bar - equals - 1), a->keys,
                      [](const std::string& n, int& k) { return (k = keyFromName(n)) != SDLK_UNKNOWN; }, bad))
            warn("\"" + bad + "\" is not a key name; " + name + " keeps its default keys (" + keysText(fallback) + ")");
        if (!readList(std::string_view(body).substr(bar + 1), a->pad, padFromName, bad))
            warn("\"" + bad + "\" is not a gamepad button or axis; " + name + " keeps its default gamepad input (" +
                 padText(fallback) + ")");
    }
    return b;
}

std::string Bindings::defaultText() {
    std::string out =
        "# The controls of Haulage. Change what you like and start the game again.\n"
        "#\n"
        "# One action a line:   action = keys | gamepad\n"
        "# Several keys or gamepad inputs are separated by commas; either side may be empty.\n"
        "# Keys go by their names: A to Z, 0 to 9, F1 to F12, Up, Down, Left, Right, Space, Return,\n"
        "# Escape, Tab, Backspace, Left Shift, Right Shift, Left Ctrl, Right Ctrl, Left Alt, Keypad 8 ...\n"
        "# Gamepad buttons: a, b, x, y, back, guide, start, leftstick, rightstick, leftshoulder,\n"
        "# rightshoulder, dpup, dpdown, dpleft, dpright; the triggers: lefttrigger, righttrigger; a stick\n"
        "# pushed one way: +leftx (right), -leftx (left), -lefty (up), +lefty (down), and the same\n"
        "# for rightx and righty.\n"
        "# An action left out of this file keeps its default. A line the game cannot read is reported\n"
        "# in the log with its number, and the defaults stay for what is wrong in it.\n"
        "# Lines starting with # are comments. Delete this file to have the defaults written again.\n"
        "\n";
    const Bindings fallbacks = defaults();
    for (const Action& a : fallbacks.actions()) {
        const std::string keys = keysText(a), pad = padText(a);
        // An empty side is written as nothing, with the bar kept because parse() requires it:
        // "look-left = | -rightx" and "menu-next = Tab |".
        out += a.name + " =" + (keys.empty() ? "" : " " + keys) + " |" + (pad.empty() ? "" : " " + pad) + "\n";
    }
    return out;
}

Bindings Bindings::load(const std::filesystem::path& file, std::vector<std::string>& warnings) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        // A failure here is not reported on its own: the file then cannot be opened, and the check
        // on `out` gives the warning. The error_code overloads keep these calls from throwing file
        // system errors.
        std::filesystem::create_directories(file.parent_path(), ec);
        std::ofstream out(file);
        out << defaultText();
        if (!out) warnings.push_back("the controls file " + file.string() + " cannot be written; the default controls are used");
        return defaults();
    }
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The check is on `in`, which shows whether the file opened. An empty file sets the fail state
    // on `text` instead, and parsing its empty text simply gives the defaults.
    if (!in) {
        warnings.push_back("the controls file " + file.string() + " cannot be read; the default controls are used");
        return defaults();
    }
    return parse(text.str(), file.string(), warnings);
}

std::filesystem::path Bindings::defaultFile() {
    // A variable that is set but empty counts as unset. Without a usable HOME either, the path is
    // relative to the working directory: ./.config/haulage/bindings.txt.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        return std::filesystem::path(config) / "haulage" / "bindings.txt";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".config" / "haulage" / "bindings.txt";
}

// Returns a copy, since SDL may reuse the buffer behind the name on its next call.
std::string Bindings::keyName(int keycode) { return SDL_GetKeyName(keycode); }

// The reverse of padFromName(). The index must be one SDL knows, as those from padFromName() are:
// for others SDL returns null, which a std::string cannot be built from.
std::string Bindings::padName(const PadInput& p) {
    if (!p.axis) return SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(p.index));
    const std::string axis = SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(p.index));
    const bool trigger = p.index == SDL_CONTROLLER_AXIS_TRIGGERLEFT || p.index == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    return trigger ? axis : (p.direction > 0 ? "+" : "-") + axis;
}

// Wording for people to read; padFromName() does not take it back, so text meant for the file has
// to come from padName().
std::string Bindings::padLabel(const PadInput& p) {
    // Axis and button numbers overlap (the left stick's X axis and button A are both 0), so the
    // kind must be settled before the index means anything.
    if (p.axis) {
        switch (p.index) {
            case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return "Left trigger";
            case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return "Right trigger";
            case SDL_CONTROLLER_AXIS_LEFTX: return p.direction > 0 ? "Left stick right" : "Left stick left";
            // SDL's vertical stick axes grow downwards, so "-lefty", the default for walk-forward,
            // reads "Left stick up".
            case SDL_CONTROLLER_AXIS_LEFTY: return p.direction > 0 ? "Left stick down" : "Left stick up";
            case SDL_CONTROLLER_AXIS_RIGHTX: return p.direction > 0 ? "Right stick right" : "Right stick left";
            case SDL_CONTROLLER_AXIS_RIGHTY: return p.direction > 0 ? "Right stick down" : "Right stick up";
            default: return padName(p);
        }
    }
    switch (p.index) {
        case SDL_CONTROLLER_BUTTON_A: return "A";
        case SDL_CONTROLLER_BUTTON_B: return "B";
        case SDL_CONTROLLER_BUTTON_X: return "X";
        case SDL_CONTROLLER_BUTTON_Y: return "Y";
        case SDL_CONTROLLER_BUTTON_BACK: return "Back";
        case SDL_CONTROLLER_BUTTON_GUIDE: return "Guide";
        case SDL_CONTROLLER_BUTTON_START: return "Start";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "Left stick press";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "Right stick press";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "Left bumper";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "Right bumper";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "D-pad up";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "D-pad down";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "D-pad left";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "D-pad right";
        // A button without a wording here shows SDL's own name.
        default: return padName(p);
    }
}

}  // namespace haulage
