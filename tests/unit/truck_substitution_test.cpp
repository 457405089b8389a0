// The Heavy Vehicle and Oil Tanker worlds' truck substitution and its restore.

#include <gtest/gtest.h>

#include "frontend/truck_substitution.h"
#include "game_fixture.h"

namespace haulage::game {
namespace {

// One stored truck and level, and whether the world's component must swap it.
struct Substitution {
    const char* world;
    int truck;
    int level;
    bool swapped;
};

class TruckSubstitution : public testing::GameWorld, public ::testing::WithParamInterface<Substitution> {};

TEST_P(TruckSubstitution, SwapsForTruck0WhileTheLevelRunsAndRestoresAfterwards) {
    const Substitution c = GetParam();
    const bool heavy = std::string(c.world) == "Heavy";
    stored.set(key::truck, c.truck);
    // Truck and level are stored before the component exists, since it decides from them once it
    // is active.
    stored.set(heavy ? key::heavyMode : key::oilTankerMode, c.level);
    Object& o = rt.world().create("Substitution");
    if (heavy) o.addComponent<truckIndexHeavy>();
    else o.addComponent<truckIndexOil>();
    rt.frame();
    EXPECT_EQ(stored.get(key::truck), c.swapped ? 0 : c.truck);
    EXPECT_EQ(rt.log().contains("proc reached"), c.swapped);
    // Deactivation triggers the restore. In rows without a swap this checks that nothing else gets
    // written.
    o.setActive(false);
    EXPECT_EQ(stored.get(key::truck), c.truck);
}

// A swap needs a matching pair, not one matching number: Heavy takes truck 6 at level 7, while Oil
// takes 6 at level 1 and 3 at level 6, and the crossed pairs leave the truck alone.
INSTANTIATE_TEST_SUITE_P(Cases, TruckSubstitution,
                         ::testing::Values(Substitution{"Heavy", 6, 7, true}, Substitution{"Heavy", 6, 6, false},
                                           Substitution{"Heavy", 5, 7, false}, Substitution{"Oil", 6, 1, true},
                                           Substitution{"Oil", 3, 6, true}, Substitution{"Oil", 3, 1, false},
                                           Substitution{"Oil", 6, 6, false}));

}  // namespace
}  // namespace haulage::game
