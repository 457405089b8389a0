#pragma once
// A button. Pressing it runs the scene's bindings (onClick), then the listeners that game code
// added, in the order they were added. A press does nothing unless the button's object is
// active in the hierarchy and the button is interactable; once it has started, it runs to the
// end even if a listener deactivates the button or removes listeners.

#include <cstdint>
#include <functional>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/scene_event.h"
#include "platform/ui/listeners.h"

namespace haulage {

class Button final : public Component {
    HAULAGE_CLASS(Button)
public:
    bool interactable = true;
    SceneEvent onClick;  ///< the scene's bindings, run first

    static void describe(Describe<Button>& d) { d.HL_FIELD(interactable).HL_FIELD(onClick).HL_OP(click); }

    /// Presses the button; returns whether the press went through (active and interactable).
    bool click();
    /// How many presses of any button have gone through in this process (the window's sound
    /// clicks on each).
    static std::uint64_t pressesSoFar() { return presses_; }

    /// Adds a code listener, run after the scene's bindings; returns its id.
    ListenerId addListener(std::function<void()> listener) { return clicked_.add(std::move(listener)); }
    /// Removes a code listener; false when it is not one of this button's.
    bool removeListener(ListenerId id) { return clicked_.remove(id); }
    /// Removes every code listener (the scene's bindings stay).
    void removeAllListeners() { clicked_.clear(); }

private:
    Listeners<> clicked_;
    static inline std::uint64_t presses_ = 0;
};

}  // namespace haulage
