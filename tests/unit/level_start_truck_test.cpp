// The start of a driving level, on the Oil Tanker world's own content: every truck of the
// catalogue starts with the tanker coupled at its hitch, whatever its hitch point, and only the
// start of the level being played couples anything.

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include <memory>

#include "game_fixture.h"
#include "gameplay/level_start_truck.h"
#include "platform/scene/content.h"
#include "platform/scene/media_library.h"
#include "platform/scene/scenes.h"
#include "platform/vehicle/trailer_link.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "test_paths.h"

namespace haulage::game {
namespace {

struct LevelStartTruckWorld : testing::GameWorld {
    std::shared_ptr<Content> content = std::make_shared<Content>(haulage::testing::gameAssets());

    void load(int level, int truck) {
        content->addScenesTo(rt.scenes());
        loadMediaLibrary(content->root(), rt.media());
        stored.set(key::oilTankerMode, level);
        stored.set(key::truck, truck);
        rt.scenes().load(scene::kOilTankerWorld);
        rt.frames(3);
    }
    TrailerLink& trailerOf(int level) {
        return *named("Level" + std::to_string(level)).transform().find("Trailer")->object().getComponent<TrailerLink>();
    }
    VehicleController* player() { return VehicleSceneManager::current(rt.world())->playerVehicle().get(); }
};

struct EveryTruck : LevelStartTruckWorld, ::testing::WithParamInterface<int> {};

TEST_P(EveryTruck, StartsWithTheTankerCoupledAtItsHitchAndInLine) {
    load(2, GetParam());  // level 2 swaps no truck
    VehicleController* truck = player();
    ASSERT_NE(truck, nullptr);
    EXPECT_EQ(truck->object().name(), "Truck" + std::to_string(GetParam()));
    TrailerLink& trailer = trailerOf(2);
    EXPECT_EQ(trailer.truck(), truck);
    EXPECT_LT(glm::length(truck->hitchWorldPosition() - trailer.couplingWorldPosition()), 0.05f);
    const Vec3 truckAhead = truck->transform().rotation() * Vec3(0, 0, 1);
    const Vec3 trailerAhead = trailer.transform().rotation() * Vec3(0, 0, 1);
    EXPECT_GT(glm::dot(truckAhead, trailerAhead), 0.999f);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, EveryTruck, ::testing::Range(0, 10));

TEST_F(LevelStartTruckWorld, OnlyTheLevelBeingPlayedCouplesItsTrailerAfterATruckSwap) {
    load(2, 0);
    VehicleSceneManager& vehicles = *VehicleSceneManager::current(rt.world());
    const Vec3 where = player()->transform().position();
    vehicles.removePlayerVehicle();
    vehicles.spawn(5, where, kIdentityRotation);
    rt.frame();
    ASSERT_FALSE(trailerOf(2).isHitched());

    // One button names every level's start: the others stay as they are.
    const Vec3 idle = trailerOf(3).transform().position();
    for (int n : {1, 3, 2}) {
        Transform* start = named("Level" + std::to_string(n)).transform().find("Start");
        ASSERT_NE(start, nullptr);
        start->object().getComponent<LevelStartTruck>()->hitchTrailer();
    }
    EXPECT_EQ(trailerOf(2).truck(), player());
    EXPECT_FALSE(trailerOf(1).isHitched());
    EXPECT_FALSE(trailerOf(3).isHitched());
    EXPECT_EQ(trailerOf(3).transform().position(), idle);
}

}  // namespace
}  // namespace haulage::game
