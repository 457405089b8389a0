/*
 * Turns key and button events and stick positions into held actions, and those into the runtime's
 * keys, taps and axes and the window's commands. Events change the sets of what is down, then
 * refresh() compares the held actions with wasHeld_ to find which went down. Sticks and triggers
 * are polled in frame() instead, which also sets the axes and passes on rumble. wasHeld_ runs
 * parallel to the actions of bindings_, so the two have to change together.
 */
#include "platform/desktop/controls.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/input/input.h"

namespace haulage {

namespace {

/// Sticks rest a little off centre.
constexpr float kDeadzone = 0.12f;
/// An axis pushed this far works an action that has no axis of its own, as a button would.
constexpr float kAxisPress = 0.5f;

/// How far `pad`'s axis is pushed in `direction`, 0 to 1.
float pushed(SDL_GameController* pad, int axis, int direction) {
    const float v = static_cast<float>(SDL_GameControllerGetAxis(pad, static_cast<SDL_GameControllerAxis>(axis))) / 32767.0f;
    // The raw axis runs from -32768 to 32767, so -32768 with direction -1 gives slightly over 1
    // and is clamped. A push the other way turns negative and becomes 0: raw 16384 is about 0.5
    // for +1 and 0 for -1.
    const float along = std::clamp(v * static_cast<float>(direction), 0.0f, 1.0f);
    return along < kDeadzone ? 0.0f : along;
}

void addCommand(std::vector<WindowCommand>& to, WindowCommand c) {
    if (c != WindowCommand::None && std::find(to.begin(), to.end(), c) == to.end()) to.push_back(c);
}

}  // namespace

// bindings_ is declared before wasHeld_ and so is built first; its action count sizes wasHeld_
// here.
Controls::Controls() : bindings_(Bindings::defaults()), wasHeld_(bindings_.actions().size(), false) {}

Controls::~Controls() {
    for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
}

void Controls::use(Bindings bindings, Input* input) {
    // Must come before the swap: refresh() has to walk the old actions while wasHeld_ still has
    // their size.
    releaseAll(input);
    bindings_ = std::move(bindings);
    wasHeld_.assign(bindings_.actions().size(), false);
}

void Controls::releaseAll(Input* input) {
    keys_.clear();
    buttons_.clear();
    for (Pad& p : pads_) p.pushed.clear();
    // With the three sources of holds empty, refresh() finds no action held, so it lifts the
    // runtime keys and has no commands to return.
    refresh(input);
    if (!input) runtimeHeld_.clear();
}

bool Controls::held(const Action& a) const {
    for (int k : a.keys)
        if (keys_.count(k)) return true;
    for (const PadInput& in : a.pad) {
        // A trigger bound to an action with an axis therefore does not fire that action's command,
        // tap or runtime key; a key or button bound to it still does.
        if (in.axis && !a.axis.empty()) continue;  // the action's axis takes it as it is
        for (const auto& [pad, held] : buttons_)
            if (!in.axis && held.count(in.index)) return true;
        for (const Pad& p : pads_)
            if (in.axis && p.pushed.count({in.index, in.direction})) return true;
    }
    return false;
}

std::vector<WindowCommand> Controls::refresh(Input* input) {
    std::vector<WindowCommand> commands;
    // Gathered over the actions before anything is sent, so a runtime key shared by two actions
    // stays down until both are let go.
    std::set<std::string> runtimeKeys;
    const auto& actions = bindings_.actions();
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const Action& a = actions[i];
        const bool now = held(a);
        if (now && !a.runtimeKey.empty()) runtimeKeys.insert(a.runtimeKey);
        // Just the change from up to down counts, so a repeated key-down event gives no second
        // command or tap.
        if (now && !wasHeld_[i]) {
            addCommand(commands, a.command);
            if (input && !a.tapKey.empty()) input->tapKey(a.tapKey);
        }
        wasHeld_[i] = now;
    }
    if (input) {
        for (const std::string& k : runtimeHeld_)
            if (!runtimeKeys.count(k)) input->setKey(k, false);
        for (const std::string& k : runtimeKeys)
            if (!runtimeHeld_.count(k)) input->setKey(k, true);
    }
    runtimeHeld_ = std::move(runtimeKeys);
    return commands;
}

std::vector<WindowCommand> Controls::key(int keycode, bool down, Input& input) {
    if (down) keys_.insert(keycode);
    else keys_.erase(keycode);
    return refresh(&input);
}

std::vector<WindowCommand> Controls::padButton(int pad, int button, bool down, Input& input) {
    if (down) buttons_[pad].insert(button);
    else buttons_[pad].erase(button);
    return refresh(&input);
}

void Controls::joystickAdded(int device, Log& log) {
    if (SDL_IsGameController(device)) return;
    const char* name = SDL_JoystickNameForIndex(device);
    log.info(std::string("a joystick with no gamepad mapping is left alone: ") + (name ? name : "unnamed") +
             " (SDL_GAMECONTROLLERCONFIG or gamecontrollerdb.txt beside the bindings file can map it)");
}

void Controls::padAdded(int device, Log& log) {
    SDL_GameController* controller = SDL_GameControllerOpen(device);
    if (!controller) {
        log.warning(std::string("a gamepad cannot be opened: ") + SDL_GetError());
        return;
    }
    // Pads are kept by instance id, as a device index can shift when devices come and go.
    const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (std::any_of(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; })) {
        // SDL counts the opens of a device, so this close undoes the second one and the stored pad
        // stays open.
        SDL_GameControllerClose(controller);  // told twice (at start and by its event)
        return;
    }
    const char* name = SDL_GameControllerName(controller);
    Pad pad{controller, id, name ? name : "a gamepad", {}};
    log.info("gamepad connected: " + pad.name + (SDL_GameControllerHasRumble(controller) ? " (it can rumble)" : ""));
    pads_.push_back(std::move(pad));
}

void Controls::padRemoved(int pad, Input& input, Log& log) {
    const auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == pad; });
    if (it == pads_.end()) return;
    log.info("gamepad disconnected: " + it->name);
    SDL_GameControllerClose(it->controller);
    pads_.erase(it);
    // Both the pad and its buttons have to be gone before refresh(), or held() would still count
    // them.
    buttons_.erase(pad);
    refresh(&input);
}

std::vector<WindowCommand> Controls::frame(Input& input) {
    // Axes pushed past half way work the actions without an axis as buttons do.
    for (Pad& p : pads_) {
        p.pushed.clear();
        for (const Action& a : bindings_.actions())
            for (const PadInput& in : a.pad)
                if (in.axis && pushed(p.controller, in.index, in.direction) >= kAxisPress) p.pushed.insert({in.index, in.direction});
    }
    std::vector<WindowCommand> commands = refresh(&input);

    // Each axis: the strongest push each way, a held key or button pushing all the way.
    std::map<std::string, std::pair<float, float>> axes;  // name -> (positive, negative)
    for (const Action& a : bindings_.actions()) {
        if (a.axis.empty()) continue;
        float value = held(a) ? 1.0f : 0.0f;
        for (const Pad& p : pads_)
            for (const PadInput& in : a.pad)
                if (in.axis) value = std::max(value, pushed(p.controller, in.index, in.direction));
        // Actions pushing the same way compete and the strongest wins; the two ways are subtracted
        // below. A key held for the positive side against a stick at 0.3 the other way gives 1 -
        // 0.3 = 0.7. The entry is made even for a push of 0, so an axis let go is sent as 0.
        auto& [plus, minus] = axes[a.axis];
        (a.axisSign > 0 ? plus : minus) = std::max(a.axisSign > 0 ? plus : minus, value);
    }
    axes_.clear();
    for (const auto& [name, push] : axes) input.setAxis(name, axes_[name] = push.first - push.second);

    if (const Input::Rumble r = input.takeRumble(); r.strength > 0) {
        // Both motors get the same strength, scaled to SDL's 16-bit range: 0.5 becomes 32767, and
        // 0.25 seconds becomes 250 ms.
        const auto motor = static_cast<Uint16>(r.strength * 0xFFFF);
        const auto ms = static_cast<Uint32>(r.seconds * 1000);
        for (Pad& p : pads_)
            if (SDL_GameControllerHasRumble(p.controller)) SDL_GameControllerRumble(p.controller, motor, motor, ms);
    }
    return commands;
}

float Controls::axis(const std::string& name) const {
    const auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Controls::addMappings(const std::filesystem::path& file, std::vector<std::string>& notes,
                           std::vector<std::string>& warnings) {
    std::error_code ec;
    // A missing file passes without a note or a warning; the error code keeps the check from
    // throwing.
    if (!std::filesystem::is_regular_file(file, ec)) return;
    const int added = SDL_GameControllerAddMappingsFromFile(file.string().c_str());
    if (added < 0) warnings.push_back("the gamepad mappings in " + file.string() + " cannot be read: " + SDL_GetError());
    else notes.push_back("gamepad mappings added from " + file.string() + ": " + std::to_string(added));
}

}  // namespace haulage
