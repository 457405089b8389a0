// The main menu's backdrop: its camera rig and dusk sky show behind every panel but the garage,
// and give way to the showroom while the garage is open.

#include "frontend/menu_backdrop.h"

#include <gtest/gtest.h>

#include "game_fixture.h"
#include "platform/media/media_system.h"

namespace haulage::game {
namespace {

struct Backdrop : testing::GameWorld {
    Object& garage = rt.world().create("Garage");
    Object& rig = rt.world().create("Rig");
    Object& holder = rt.world().create("Backdrop");

    Backdrop() {
        holder.setActive(false);
        auto& b = holder.addComponent<MenuBackdrop>();
        b.garage = garage;
        b.view = rig;
    }
    std::string sky() { return rt.media().renderSettings().skyMaterial; }
};

TEST_F(Backdrop, ShowsBehindThePanelsAndGivesWayToTheGarageEachTimeItOpens) {
    garage.setActive(false);
    rig.setActive(false);
    holder.setActive(true);
    EXPECT_TRUE(rig.activeSelf()) << "shown from the start when the garage is closed";
    EXPECT_EQ(sky(), "sky_dusk");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        garage.setActive(true);
        rt.frame();
        EXPECT_FALSE(rig.activeSelf());
        EXPECT_EQ(sky(), "");
        garage.setActive(false);
        rt.frame();
        EXPECT_TRUE(rig.activeSelf());
        EXPECT_EQ(sky(), "sky_dusk");
    }
}

TEST_F(Backdrop, AMenuThatStartsInTheGarageStartsWithTheShowroom) {
    holder.setActive(true);
    EXPECT_FALSE(rig.activeSelf());
    EXPECT_EQ(sky(), "");
}

}  // namespace
}  // namespace haulage::game
