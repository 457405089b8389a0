#pragma once
// The controls on screen (F1): what the player is doing now, told by what the game reads of
// its input (the driving axes, the walking axes, or neither: the menus), and the live bindings of
// the actions for it, keys and gamepad side by side. An action the game is not listening to just
// now (a headlight key in a truck without headlights) is left out.

#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/desktop/bindings.h"

struct ImDrawList;

namespace haulage {

class Input;

struct ControlsHelp {
    struct Line {
        std::string label, keys, pad;
    };
    std::string title;  ///< "Driving", "On foot", "Menus"
    std::string closeWith;  ///< the keys of the help itself
    std::vector<Line> lines;

    /// The help for what `input` shows the player doing, with `bindings`.
    static ControlsHelp of(const Bindings& bindings, const Input& input);
    /// The help as lines of text ("Horn: H | Left stick press").
    std::string text() const;
    /// Draws it as a panel in the middle of a window of `window` pixels.
    void draw(ImDrawList& list, Vec2 window) const;
};

}  // namespace haulage
