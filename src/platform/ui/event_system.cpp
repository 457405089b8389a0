/*
 * Registers the event system and looks up a world's current one by type.
 */
#include "platform/ui/event_system.h"

#include "platform/core/world.h"

namespace haulage {

HAULAGE_REGISTER(EventSystem);

EventSystem* EventSystem::current(World& world) { return world.findFirst<EventSystem>(); }

}  // namespace haulage
