// Driving: one physics step of a truck with its trailer among trigger volumes, and a minute
// of scripted driving.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/input/input.h"
#include "platform/physics/colliders.h"
#include "platform/runtime/runtime.h"
#include "platform/scene/content.h"
#include "platform/vehicle/trailer_link.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace haulage {
namespace {

// Owns one runtime and a ready-coupled rig for a benchmark. truck and trailer point at objects in
// rt's world, so they are valid only while this struct lives.
struct DrivingWorld {
    Runtime rt;
    Content content{HAULAGE_SOURCE_ASSETS};
    VehicleController* truck = nullptr;
    TrailerLink* trailer = nullptr;

    static Runtime::Options options() {
        Runtime::Options o;
        o.logToStderr = false;
        // Each frame advances game time by exactly one fixed step, so the benchmarks can count
        // physics steps by counting frames.
        o.simulatedFrameTime = Time::kFixedStep;
        return o;
    }
    DrivingWorld() : rt(options()) {
        Object& ground = rt.world().create("Ground");
        ground.transform().setPosition(Vec3(0, -0.5f, 0));
        ground.addComponent<BoxCollider>().size = Vec3(2000, 1, 2000);
        for (int i = 0; i < 10; ++i) {
            Object& gate = rt.world().create("Gate" + std::to_string(i));
            // Gates stand at z = 30, 70 and so on up to 390, straight ahead of the truck's spawn
            // point.
            gate.transform().setPosition(Vec3(0, 2, 30.0f + 40.0f * i));
            auto& box = gate.addComponent<BoxCollider>();
            box.isTrigger = true;
            box.size = Vec3(12, 4, 2);
        }
        auto& manager = rt.world().create("Vehicles").addComponent<VehicleSceneManager>();
        // The list must be filled before spawn(0), which picks the vehicle by its index here.
        manager.vehicles.emplace_back(&content.prefab("prefabs/trucks/truck6.json", rt.world()));
        truck = manager.spawn(0, Vec3(0, 1.3f, 0), kIdentityRotation);
        Object& t = rt.world().instantiate(content.prefab("prefabs/trailer.json", rt.world()), Vec3(0), kIdentityRotation);
        trailer = t.getComponent<TrailerLink>();
        const Vec3 hitch = truck->hitchWorldPosition();
        // Puts the coupling 0.3 behind the hitch: with the hitch at z = -3 and the coupling at
        // local z = 4, the trailer goes to -7.3 and its coupling to -3.3.
        t.transform().setPosition(Vec3(hitch.x, 1.2f, hitch.z - 0.3f - trailer->couplingLocalPosition().z));
        rt.frames(50);
    }
};

void BM_VehicleStepWithTrailer(benchmark::State& state) {
    DrivingWorld w;
    // SkipWithError does not return, but the timing loop below then runs no iterations.
    if (!w.trailer->isHitched()) state.SkipWithError("the trailer did not couple");
    w.rt.input().setKey("Up", true);
    int steps = 0;
    for (auto _ : state) {
        w.rt.frame();  // one frame, one physics step
        if (++steps == 1500) {  // keep it on the road: back to the start, still coupled
            state.PauseTiming();
            w.truck->setSpeedKmh(0);
            steps = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_VehicleStepWithTrailer);

void BM_VehicleScriptedDrive60s(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<DrivingWorld>();
        state.ResumeTiming();
        Input& in = w->rt.input();
        for (int s = 0; s < 60; ++s) {
            // In each 20-second cycle Up is held for seconds 0 to 14, nothing drives during 15 and
            // 16, and Down is held for 17 to 19.
            in.setKey("Up", s % 20 < 15);
            in.setKey("Down", s % 20 >= 17);
            in.setKey("Right", s % 10 == 4);
            w->rt.frames(50);
        }
        benchmark::DoNotOptimize(w->truck->speedKmh());
        state.PauseTiming();
        // Destroyed while the timer is paused; left to the end of the scope, the teardown would be
        // timed.
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_VehicleScriptedDrive60s)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace haulage
