#pragma once
// The main menu's backdrop: a truck yard at dusk seen through a camera of its own that circles
// slowly, behind the start panel, the mode and level selection and the settings. While the
// garage is open the backdrop gives way to the showroom: its camera rig goes inactive (the menu
// camera round the turntable shows again) and the sky goes back to the showroom's plain dark.

#include <string>

#include "platform/core/class_info.h"

namespace haulage::game {

class MenuBackdrop : public Behaviour {
    HAULAGE_CLASS(MenuBackdrop)
public:
    Handle<Object> garage;     ///< the garage panel: while it is open the backdrop is not shown
    Handle<Object> view;       ///< the backdrop's camera rig
    std::string sky = "sky_dusk";  ///< the sky while the backdrop shows

    static void describe(Describe<MenuBackdrop>& d) { d.HL_FIELD(garage).HL_FIELD(view).HL_FIELD(sky); }

    void onEnabled() override { show(!garageOpen()); }
    void everyFrame() override;

private:
    int shown_ = -1;  // 1 shown, 0 given way, -1 not yet set
    bool garageOpen() const { return garage && garage->activeInHierarchy(); }
    void show(bool shown);
};

}  // namespace haulage::game
