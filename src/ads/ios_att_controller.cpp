/*
 * Only registers the controller, whose one hook, onCreated, has an empty body.
 */
#include "ads/ios_att_controller.h"

namespace haulage::game {

HAULAGE_REGISTER(IOSATTController);

}  // namespace haulage::game
