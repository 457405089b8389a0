#pragma once
// The event system: which object the player's input is aimed at (the selected widget). The
// current one is the first live event system among the loaded objects.

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace haulage {

class World;

class EventSystem final : public Component {
    HAULAGE_CLASS(EventSystem)
public:
    static void describe(Describe<EventSystem>& d) { d.field("selected", &Self::selected_); }

    /// The selected object, or null when none is (or it has been destroyed).
    Object* selected() const { return selected_.get(); }
    /// Selects an object; null clears the selection.
    void setSelected(Object* object) { selected_ = Handle<Object>(object); }

    /// The first event system on an object active in the hierarchy, persistent objects first,
    /// or null.
    static EventSystem* current(World& world);

private:
    Handle<Object> selected_;
};

}  // namespace haulage
