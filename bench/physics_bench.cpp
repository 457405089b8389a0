// Physics step cost: a truck (a dynamic body with a box chassis and six wheel spheres on child
// objects) pulling a trailer on its hitch along a road with ten trigger volumes.

#include <benchmark/benchmark.h>

#include <algorithm>

#include "platform/physics/colliders.h"
#include "platform/physics/joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/runtime.h"

namespace haulage {
namespace {

Runtime::Options quiet() {
    Runtime::Options o;
    o.logToStderr = false;
    o.simulatedFrameTime = Time::kFixedStep;
    return o;
}

Object& box(Runtime& rt, const char* name, Vec3 pos, Vec3 size, Transform* parent = nullptr) {
    Object& o = rt.world().create(name, parent);
    o.transform().setPosition(pos);
    o.addComponent<BoxCollider>().size = size;
    return o;
}

void wheels(Runtime& rt, Object& body, std::initializer_list<float> axles, float drop) {
    for (float z : axles)
        for (float x : {-1.1f, 1.1f}) {
            Object& w = rt.world().create("Wheel", &body.transform());
            w.transform().setLocalPosition(Vec3(x, drop, z));
            w.addComponent<SphereCollider>().radius = 0.5f;
        }
}

struct Road {
    Runtime rt{quiet()};
    Object* truck = nullptr;
    Object* trailer = nullptr;
    RigidBody* truckBody = nullptr;

    Road() {
        box(rt, "Ground", Vec3(0, -0.5f, 100), Vec3(40, 1, 400));
        for (int i = 0; i < 10; ++i) {
            Object& zone = box(rt, "Checkpoint", Vec3(0, 2, 20.0f * i), Vec3(10, 4, 2));
            zone.getComponent<BoxCollider>()->isTrigger = true;
        }
        truck = &box(rt, "Truck", Vec3(0, 1.5f, 0), Vec3(2.5f, 1.2f, 6));
        truckBody = &truck->addComponent<RigidBody>();
        truckBody->mass = 8000;
        wheels(rt, *truck, {2.2f, -1.0f, -2.2f}, -1.0f);

        trailer = &box(rt, "Trailer", Vec3(0, 1.8f, -8.0f), Vec3(2.5f, 2, 8));
        trailer->addComponent<RigidBody>().mass = 10000;
        wheels(rt, *trailer, {-2.5f, -3.5f}, -1.3f);
        auto& hitch = trailer->addComponent<Joint>();
        hitch.connectedBody = truckBody;
        hitch.anchor = Vec3(0, -0.3f, 4.5f);
        hitch.connectedAnchor = Vec3(0, 0, -3.5f);
        hitch.angularYMotion = AngularMotion::Limited;
        hitch.angularYLimit = 80;
        rt.frames(50);  // settled on its wheels
    }

    void reset() {
        truck->transform().setPositionAndRotation(Vec3(0, 1.5f, 0), Quat(1, 0, 0, 0));
        trailer->transform().setPositionAndRotation(Vec3(0, 1.8f, -8.0f), Quat(1, 0, 0, 0));
        truckBody->setVelocity(Vec3(0));
        trailer->getComponent<RigidBody>()->setVelocity(Vec3(0));
    }
};

/// One fixed step of the truck-and-trailer scene while the truck drives at about 5 m/s.
void BM_PhysicsStepTruckAndTrailer(benchmark::State& state) {
    Road road;
    PhysicsWorld& physics = road.rt.physics();
    for (auto _ : state) {
        // Held near 5 m/s by a drive force on the truck, as the vehicle controller would.
        const float speed = road.truckBody->velocity().z;
        road.truckBody->addForce(Vec3(0, 0, std::clamp(8000 * 20 * (5 - speed), -80000.0f, 80000.0f)));
        physics.physicsStep(Time::kFixedStep);
        if (road.truck->transform().position().z > 250) {
            state.PauseTiming();
            road.reset();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PhysicsStepTruckAndTrailer);

}  // namespace
}  // namespace haulage
