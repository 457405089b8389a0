/*
 * Keeps one flag, `value`, as the source for the stored style, the vehicle controls and the
 * toggle's face. The first frame loads it from the store, a press flips it, and everyFrame copies
 * it outwards.
 */
#include "frontend/ui_controller_switch.h"

#include "platform/runtime/runtime.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "state/stored_keys.h"

namespace haulage::game {

void UIControllerSwitch::onFirstFrame() {
    const std::int32_t style = stored(runtime()).get(key::controller);
    // Any stored number but 0 or 1 leaves `value` unchanged, and everyFrame then stores a 0 or 1
    // in its place.
    if (style == 0) value = true;
    if (style == 1) value = false;
    const VehicleSceneManager* controls = VehicleSceneManager::current(world());
    const bool touchButtons = controls && controls->mobileControlStyle == MobileControlStyle::TouchButtons;
    setActive(ButtonControlSprite, !touchButtons);
    setActive(SteeringControlSprite, touchButtons);
}

void UIControllerSwitch::everyFrame() {
    stored(runtime()).set(key::controller, value ? 0 : 1);
    if (VehicleSceneManager* controls = VehicleSceneManager::current(world()))
        controls->setMobileControlStyle(value ? MobileControlStyle::TouchButtons : MobileControlStyle::SteeringWheel);
    setActive(ButtonControlSprite, !value);
    setActive(SteeringControlSprite, value);
}

HAULAGE_REGISTER(UIControllerSwitch);

}  // namespace haulage::game
