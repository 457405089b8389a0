/*
 * Passes a component's questions on to the object holding it, so all but the class name, which a
 * detached copy can also give, need an attached component.
 */
#include "platform/core/component.h"

#include "platform/core/class_info.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace haulage {

Transform& Component::transform() const { return object_->transform(); }
Runtime& Component::runtime() const { return object_->runtime(); }
RuntimeCore& Component::core() const { return object_->core(); }
std::string_view Component::className() const { return classInfo().name; }
void Component::destroy() { object_->world().destroy(*this); }

}  // namespace haulage
