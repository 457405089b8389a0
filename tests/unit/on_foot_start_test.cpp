// A level that opens on foot: the parked truck is kept still and the cab door beside its driving
// seat (a truck swapped in while on foot included), the door opens only with the keys, and the
// handover switches the character out and the truck, its camera and interface in.

#include <gtest/gtest.h>

#include <memory>

#include "character/player_controller.h"
#include "game_fixture.h"
#include "gameplay/on_foot_start.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/scene/content.h"
#include "platform/scene/scenes.h"
#include "platform/vehicle/vehicle_camera.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"
#include "test_paths.h"

namespace haulage::game {
namespace {

using Veltmark::PlayerController;

constexpr int kPickUpLayer = 9;

/// A yard in a world of its own: a floor, the truck catalogue (truck 0 and truck 9), the driving
/// camera, a piece of driving interface, the character (a root with its walking body), the keys,
/// the yard gate, the locked-door hint and the cab door carrying the behaviour.
struct OnFootYard : testing::GameWorld {
    Content content{haulage::testing::gameAssets()};
    bool withKeys = true;

    void start() {
        Object& truck0 = content.prefab("prefabs/trucks/truck0.json", rt.world());
        Object& truck9 = content.prefab("prefabs/trucks/truck9.json", rt.world());
        rt.scenes().add(scene::kHeavyVehicleWorld, std::make_unique<CodeScene>("Yard", [&](SceneBuilder& b) {
            Object& floor = b.root("Floor");
            floor.transform().setPosition(Vec3(0, -0.5f, 0));
            floor.addComponent<BoxCollider>().size = Vec3(60, 1, 60);
            auto& vehicles = b.root("Vehicles").addComponent<VehicleSceneManager>();
            vehicles.vehicles = {Handle<Object>(&truck0), Handle<Object>(&truck9)};
            Object& camera = b.root("DriveCamera");
            camera.addComponent<VehicleCamera>();
            Object& speedRead = b.root("SpeedRead");
            Object& character = b.root("Character");
            Object& body = b.child(character, "Walker");
            body.transform().setPosition(Vec3(0, 1, -10));
            body.addComponent<CapsuleCollider>();
            body.addComponent<RigidBody>().useGravity = false;
            auto& walker = body.addComponent<PlayerController>();
            Object& keys = b.root("Keys");
            keys.transform().setPosition(Vec3(-5, 0.3f, -8));
            keys.setLayer(kPickUpLayer);
            keys.addComponent<BoxCollider>().isTrigger = true;
            Object& gate = b.root("Gate");
            Object& hint = b.root("LockedHint");
            hint.setActive(false);
            Object& door = b.root("CabDoor");
            door.addComponent<BoxCollider>().isTrigger = true;
            auto& s = door.addComponent<OnFootStart>();
            s.character = character;
            s.driver = walker;
            if (withKeys) s.keys = keys;
            s.lockedHint = hint;
            s.driveCamera = camera;
            s.drivingInterface = {Handle<Object>(&speedRead)};
            s.onFootOnly = {Handle<Object>(&gate)};
        }));
        rt.scenes().load(scene::kHeavyVehicleWorld);
        rt.frame();
        vehicles().spawn(0, Vec3(10, 1.3f, 5), kIdentityRotation);
        rt.input().setCursorLocked(true);  // as the walking character does with desktop controls
        rt.frames(2);
    }

    VehicleSceneManager& vehicles() { return *VehicleSceneManager::current(rt.world()); }
    VehicleController& truck() { return *vehicles().playerVehicle(); }
    OnFootStart& door() { return *named("CabDoor").getComponent<OnFootStart>(); }
    Object& body() { return named("Walker"); }
    /// Where the door should stand: beside the driving seat, in the truck's frame.
    Vec3 doorOf(VehicleController& t) {
        return t.transform().position() + t.transform().rotation() * (t.driverSeat + door().doorOffset);
    }
    void expectAt(const Vec3& where) {
        const Vec3 at = named("CabDoor").transform().position();
        EXPECT_NEAR(at.x, where.x, 1e-3f);
        EXPECT_NEAR(at.y, where.y, 1e-3f);
        EXPECT_NEAR(at.z, where.z, 1e-3f);
    }
};

TEST_F(OnFootYard, OnFootTheTruckStaysParkedAndTheDoorStaysBesideItsCabThroughATruckSwap) {
    start();
    EXPECT_TRUE(door().onFoot);
    EXPECT_FALSE(truck().engineRunning);
    EXPECT_FALSE(truck().engineStarting());
    EXPECT_FALSE(named("DriveCamera").activeSelf());
    EXPECT_FALSE(named("SpeedRead").activeSelf());
    expectAt(doorOf(truck()));

    // The driving keys do nothing while the driver is on foot.
    rt.input().setKey("Up", true);
    rt.frames(60);
    rt.input().setKey("Up", false);
    EXPECT_LT(std::abs(truck().speedKmh()), 0.5f);

    // A longer truck spawned in its place, turned round, starts running: it is parked at once
    // and the door moves to its cab.
    vehicles().spawn(1, Vec3(-20, 1.3f, 0), quatFromEuler(Vec3(0, 90, 0)));
    ASSERT_TRUE(truck().engineRunning);
    rt.frame();
    EXPECT_FALSE(truck().engineRunning);
    expectAt(doorOf(truck()));
    EXPECT_TRUE(door().onFoot);
}

TEST_F(OnFootYard, TheDoorOpensOnlyWithTheKeysAndHandsTheDriverOverOnce) {
    start();
    // Something other than the driver at the door: nothing happens.
    door().onTriggerEnter(named("Gate"));
    EXPECT_FALSE(named("LockedHint").activeSelf());
    // The driver without the keys: the door stays shut and says why, until the driver walks off.
    door().onTriggerEnter(body());
    EXPECT_TRUE(door().onFoot);
    EXPECT_TRUE(named("LockedHint").activeSelf());
    door().onTriggerLeave(body());
    EXPECT_FALSE(named("LockedHint").activeSelf());

    // Standing in the keys' pick-up volume takes them.
    body().getComponent<PlayerController>()->onTriggerEnter(named("Keys"));
    rt.frame();
    EXPECT_TRUE(door().hasKeys);
    EXPECT_FALSE(named("Keys").activeSelf());
    EXPECT_TRUE(door().onFoot);

    door().onTriggerEnter(body());
    EXPECT_FALSE(door().onFoot);
    EXPECT_FALSE(named("Character").activeSelf());
    EXPECT_FALSE(body().activeInHierarchy());
    EXPECT_FALSE(rt.input().cursorLocked());
    EXPECT_FALSE(named("Gate").activeSelf());
    EXPECT_TRUE(named("DriveCamera").activeSelf());
    EXPECT_TRUE(named("SpeedRead").activeSelf());
    EXPECT_TRUE(truck().engineStarting());
    const double cranking = gameSecondsUntil([&] { return truck().engineRunning; });
    EXPECT_GT(cranking, 0.9);
    EXPECT_LT(cranking, 1.1);

    // Aboard, the truck drives, and the door no longer follows or parks it.
    const Vec3 doorWas = named("CabDoor").transform().position();
    rt.input().setKey("Up", true);
    rt.frames(60);
    EXPECT_GT(truck().speedKmh(), 3.0f);
    EXPECT_EQ(named("CabDoor").transform().position(), doorWas);
    // The handover runs once: the character stays out, the engine is not cranked again.
    door().handOver();
    EXPECT_TRUE(truck().engineRunning);
    EXPECT_FALSE(named("Character").activeSelf());
}

TEST_F(OnFootYard, ADoorWithNoKeysToFindOpensAtOnce) {
    withKeys = false;
    start();
    door().onTriggerEnter(body());
    EXPECT_FALSE(door().onFoot);
    EXPECT_FALSE(named("LockedHint").activeSelf());
    EXPECT_TRUE(truck().engineStarting());
}

TEST_F(OnFootYard, ALevelSwitchedOffOnFootTakesTheBodyLeftLooseByCoverWithIt) {
    start();
    body().transform().setParent(nullptr);  // where leaving cover leaves it
    named("CabDoor").setActive(false);       // its level times out
    EXPECT_FALSE(body().activeSelf());
}

}  // namespace
}  // namespace haulage::game
