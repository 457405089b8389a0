// The non-driving trucks of the intros, cut scenes and finales look as the driving ones do: each
// copy has the driving truck's body and wheel models and wheel layout, nothing to collide with,
// and its wheels hanging below their mounts as at rest, on the ground where its level places the
// rig; the Cargo intro's trailer hangs on the hitch with its wheels on the ground too.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "platform/media/mesh_renderer.h"
#include "platform/physics/colliders.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/content.h"
#include "platform/vehicle/trailer_link.h"
#include "platform/vehicle/vehicle_controller.h"
#include "recorder.h"
#include "test_paths.h"

namespace haulage::testing {
namespace {

const Transform& at(const Object& root, const std::string& path) {
    const Transform* t = root.transform().find(path);
    if (!t) throw std::runtime_error("no " + path + " under " + root.name());
    return *t;
}

std::string modelOf(const Transform& t) {
    const auto* r = t.object().getComponent<MeshRenderer>();
    return r ? r->model : "(no renderer)";
}

bool anyCollider(const Transform& t) {
    if (t.object().getComponent<Collider>()) return true;
    for (std::size_t i = 0; i < t.childCount(); ++i)
        if (anyCollider(t.child(i))) return true;
    return false;
}

// Every rig that shows a truck, placed as its level places it (the Cargo intro's and the Heavy
// cut scene's 1.3 m up, the Oil Tanker finale's on the ground), and the path of copy N in it.
struct Rig {
    const char* prefab;
    float height;
    std::string (*copy)(int);
};
const Rig kRigs[] = {
    {"prefabs/cargo/intro_truck.json", 1.3f, [](int n) { return "Drive/Truck" + std::to_string(n); }},
    {"prefabs/heavy/cut_scene_trucks.json", 1.3f, [](int n) { return "AnimTruck" + std::to_string(n); }},
    {"prefabs/oil/finale_trucks.json", 0.0f, [](int n) { return "Truck" + std::to_string(n); }},
};

TEST(DisplayTrucks, EachCopyHasTheDrivingTrucksModelsAndWheelLayoutAndStandsOnTheGround) {
    Runtime rt{quietRuntime()};
    Content content{gameAssets()};
    for (const Rig& rig : kRigs) {
        Object& placed = rt.world().instantiate(content.prefab(rig.prefab, rt.world()), Vec3(0, rig.height, 0), kIdentityRotation);
        for (int n = 0; n < 10; ++n) {
            SCOPED_TRACE(std::string(rig.prefab) + ", truck " + std::to_string(n));
            const Object& driving = content.prefab("prefabs/trucks/truck" + std::to_string(n) + ".json", rt.world());
            const float radius = driving.getComponent<VehicleController>()->wheelRadius;
            const Transform& copy = at(placed, rig.copy(n));
            EXPECT_FALSE(anyCollider(copy)) << "nothing a truck or the driver could run into";
            EXPECT_EQ(modelOf(at(copy.object(), "Body")), modelOf(at(driving, "Body")));
            int wheels = 0;
            const Transform& t = driving.transform();
            for (std::size_t i = 0; i < t.childCount(); ++i) {
                const Transform& mount = t.child(i);
                if (mount.object().name().rfind("Wheel", 0) != 0) continue;
                ++wheels;
                SCOPED_TRACE(mount.object().name());
                const Transform& wheel = at(copy.object(), mount.object().name());
                EXPECT_EQ(modelOf(wheel), modelOf(mount));
                EXPECT_FLOAT_EQ(wheel.localPosition().x, mount.localPosition().x);
                EXPECT_FLOAT_EQ(wheel.localPosition().z, mount.localPosition().z);
                EXPECT_LT(wheel.localPosition().y, mount.localPosition().y) << "hanging below its mount, as at rest";
                EXPECT_NEAR(wheel.position().y - radius, 0.0f, 0.01f) << "on the ground";
            }
            EXPECT_GE(wheels, 4);
        }
    }
}

TEST(DisplayTrucks, TheCargoIntrosTrailerHangsOnTheHitchWithItsWheelsOnTheGround) {
    Runtime rt{quietRuntime()};
    Content content{gameAssets()};
    const Object& trailer = content.prefab("prefabs/trailer.json", rt.world());
    const Vec3 coupling = at(trailer, "Coupling").localPosition();
    const float radius = trailer.getComponent<TrailerLink>() ? trailer.getComponent<TrailerLink>()->wheelRadius : 0.5f;
    // The level places the rig 1.3 m above the ground.
    Object& rig =
        rt.world().instantiate(content.prefab("prefabs/cargo/intro_truck.json", rt.world()), Vec3(0, 1.3f, 0), kIdentityRotation);
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE("truck " + std::to_string(n));
        const std::string truck = "Drive/Truck" + std::to_string(n);
        const Object& driving = content.prefab("prefabs/trucks/truck" + std::to_string(n) + ".json", rt.world());
        const Vec3 hitch = at(rig, truck).transformPoint(at(driving, "Hitch").localPosition());
        const Transform& towed = at(rig, truck + "/Trailer");
        const Vec3 kingPin = towed.transformPoint(coupling);
        EXPECT_NEAR(glm::length(kingPin - hitch), 0.0f, 0.01f);
        for (const char* wheel : {"WheelRL", "WheelRR", "WheelRL2", "WheelRR2"})
            EXPECT_NEAR(at(towed.object(), wheel).position().y - radius, 0.0f, 0.02f) << wheel;
    }
}

}  // namespace
}  // namespace haulage::testing
