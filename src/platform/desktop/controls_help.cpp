/*
 * Builds the help panel from the live bindings and from what the runtime has lately read, then
 * gives it as text or draws it. of() first settles one context, then filters and merges the
 * actions into lines of label, keys and pad inputs. text() and draw() work from that stored result
 * and do not look at the bindings or the input again.
 */
#include "platform/desktop/controls_help.h"

#include <imgui.h>

#include <algorithm>

#include "platform/desktop/widget_layer.h"
#include "platform/input/input.h"

namespace haulage {

namespace {

/// The axes of `context`'s actions are being read: the player is doing that.
bool listening(const Bindings& bindings, const Input& input, ControlContext context) {
    return std::any_of(bindings.actions().begin(), bindings.actions().end(), [&](const Action& a) {
        return a.context == context && !a.axis.empty() && input.readLately(a.axis);
    });
}

void append(std::string& list, const std::string& item) {
    // Both sides are wrapped in separators so that whole items are compared: "H" is not found in
    // "Home, J", since ", H, " does not occur in ", Home, J, ".
    if (item.empty() || (", " + list + ", ").find(", " + item + ", ") != std::string::npos) return;
    list += (list.empty() ? "" : ", ") + item;
}

}  // namespace

ControlsHelp ControlsHelp::of(const Bindings& bindings, const Input& input) {
    // Driving is asked first and wins when the axes of both contexts are being read; menus are
    // what remains.
    const ControlContext context = listening(bindings, input, ControlContext::Driving)  ? ControlContext::Driving
                                   : listening(bindings, input, ControlContext::OnFoot) ? ControlContext::OnFoot
                                                                                        : ControlContext::Menus;
    ControlsHelp help;
    help.title = context == ControlContext::Driving ? "Driving" : context == ControlContext::OnFoot ? "On foot" : "Menus";
    std::vector<WindowCommand> given;  // by the context's own actions
    for (const Action& a : bindings.actions())
        if (a.context == context && a.command != WindowCommand::None) given.push_back(a.command);
    for (const Action& a : bindings.actions()) {
        if (a.context != context && a.context != ControlContext::Anywhere) continue;
        // An action for anywhere gives way when the context has its own action with the same
        // command, which would otherwise be listed twice. Actions with no command are never in the
        // given list and so pass.
        if (a.context == ControlContext::Anywhere && std::count(given.begin(), given.end(), a.command)) continue;
        // A key of the game's that nothing reads here is no control of this place.
        const std::string& key = a.runtimeKey.empty() ? a.tapKey : a.runtimeKey;
        // An action with an axis, or with neither a runtime key nor a tap key, is kept without
        // this test.
        if (a.axis.empty() && !key.empty() && !input.readLately(key)) continue;
        auto line = std::find_if(help.lines.begin(), help.lines.end(), [&](const Line& l) { return l.label == a.label; });
        // Actions sharing a label share a line. insert() may move the lines, so its returned
        // iterator replaces the old one.
        if (line == help.lines.end()) line = help.lines.insert(help.lines.end(), Line{a.label, "", ""});
        for (int k : a.keys) append(line->keys, Bindings::keyName(k));
        if (a.command == WindowCommand::Help)
            for (int k : a.keys) append(help.closeWith, Bindings::keyName(k));
        for (const PadInput& p : a.pad) append(line->pad, Bindings::padLabel(p));
    }
    return help;
}

std::string ControlsHelp::text() const {
    std::string out = title + "\n";
    for (const Line& l : lines) out += l.label + ": " + l.keys + " | " + l.pad + "\n";
    return out;
}

void ControlsHelp::draw(ImDrawList& list, Vec2 window) const {
    const float pixels = std::max(14.0f, window.y / 34);
    const float rowHeight = pixels * 1.35f;
    const float width = std::min(window.x * 0.9f, pixels * 34);
    // The three extra rows hold the title at 0.3 and the headings at 1.4; the lines start at 2.4,
    // which leaves 0.6 of a row below the last.
    const float height = rowHeight * (static_cast<float>(lines.size()) + 3);
    const Vec2 min((window.x - width) / 2, std::max(0.0f, (window.y - height) / 2));
    list.AddRectFilled(ImVec2(min.x, min.y), ImVec2(min.x + width, min.y + height), packedColor(Vec4(0.05f, 0.07f, 0.1f, 0.9f)), pixels / 2);
    const auto cell = [&](float from, float to, float row, const std::string& text, const Vec4& color, bool centred) {
        const WidgetBox box{nullptr, Vec2(min.x + width * from, min.y + rowHeight * row),
                            Vec2(min.x + width * to, min.y + rowHeight * (row + 1)), 1};
        drawLabel(list, box, text, pixels, color, centred);
    };
    const Vec4 white(1, 1, 1, 1), grey(0.7f, 0.75f, 0.8f, 1), gold(0.95f, 0.75f, 0.2f, 1);
    cell(0, 1, 0.3f, "Controls: " + title + (closeWith.empty() ? "" : "   (" + closeWith + " to close)"), gold, true);
    cell(0.02f, 0.38f, 1.4f, "", grey, false);
    cell(0.38f, 0.68f, 1.4f, "Keyboard", grey, false);
    cell(0.68f, 1.0f, 1.4f, "Gamepad", grey, false);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const float row = 2.4f + static_cast<float>(i);
        cell(0.02f, 0.38f, row, lines[i].label, white, false);
        cell(0.38f, 0.68f, row, lines[i].keys, white, false);
        cell(0.68f, 1.0f, row, lines[i].pad, white, false);
    }
}

}  // namespace haulage
