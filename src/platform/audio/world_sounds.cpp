/*
 * Derives the sounds of trucks and walkers by comparing each frame with the one before. Every
 * update marks the trucks and walkers it meets, works out their sounds, and forgets those left
 * unmarked. Lasting sounds are loops whose voice ids live in the truck's record and are adjusted
 * each frame; events are one-shots fired when a remembered state changes. The remembered values
 * must therefore be stored after they have been compared, and a first sighting only sets the
 * baseline.
 */
#include "platform/audio/world_sounds.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/runtime.h"
#include "platform/vehicle/vehicle_controller.h"

namespace haulage {

namespace {
// How far the sounds carry, metres: full volume within the first, gone at the second.
constexpr float kEngineNear = 15, kEngineFar = 300;  // a truck is loud: full within a chase camera's distance
constexpr float kStepNear = 3, kStepFar = 40;

constexpr float kHaltKmh = 1;          // slower than this is standing
constexpr float kHissAfterKmh = 10;    // the brakes sigh on halting from at least this
constexpr float kSlideStart = 2.5f;    // m/s sideways before the tyres squeal
constexpr float kCorneringStart = 4;   // m/s per s across: a truck's hard cornering
constexpr float kImpactAccel = 30;     // m/s per s (about 3 g): a knock, not braking
constexpr float kTeleport = 10;        // metres in one frame: moved by code, not driven

constexpr float kWalkStride = 0.75f, kRunStride = 1.1f, kRunSpeed = 3.5f;  // metres, m/s
constexpr float kAirborneForThud = 0.2f;  // seconds

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace

WorldSounds::~WorldSounds() { clear(); }

void WorldSounds::clear() {
    for (auto& [c, t] : trucks_) stopTruck(t);
    trucks_.clear();
    walkers_.clear();
}

// Called every frame with the wanted loudness, so callers need no start or stop logic. If the
// mixer had no free voice the id stays 0 and the next frame tries again.
void WorldSounds::loop(Loop& l, std::string_view clip, VoiceSettings settings) {
    if (settings.volume <= 0) return stop(l);
    settings.loop = true;
    if (l.id && mixer_.playing(l.id)) return mixer_.set(l.id, settings);
    l.id = mixer_.play(bank_->find(clip), settings);
}

void WorldSounds::stop(Loop& l) {
    if (l.id) mixer_.stop(l.id);
    // Forgetting the id lets a loop that is wanted again start a fresh voice at once, while the
    // old one is still fading out.
    l.id = 0;
}

// The voice id is not kept, so the sound runs to its end with the place and loudness it had at the
// start.
void WorldSounds::oneShot(std::string_view clip, const Placement& at, float volume, float pitch) {
    if (at.gain * volume <= 0) return;
    mixer_.play(bank_->find(clip), VoiceSettings{at.gain * volume, pitch, at.pan, false, false});
}

void WorldSounds::stopTruck(Truck& t) {
    for (Loop* l : {&t.idle, &t.load, &t.squeal, &t.reverse, &t.horn}) stop(*l);
}

void WorldSounds::update(Runtime& runtime, const Listener& listener, bool paused, float dt) {
    for (auto& [c, t] : trucks_) t.seen = false;
    for (VehicleController* c : VehicleController::all(runtime.world())) {
        Truck& t = trucks_[c];
        t.seen = true;
        truck(*c, t, runtime, listener, paused, dt);
    }
    for (auto it = trucks_.begin(); it != trucks_.end();) {
        if (it->second.seen) {
            ++it;
            continue;
        }
        // The loops must be stopped before the record goes: their ids are stored nowhere else, and
        // a looping voice does not end by itself.
        stopTruck(it->second);
        it = trucks_.erase(it);
    }

    for (auto& [m, w] : walkers_) w.seen = false;
    runtime.world().visitLoaded([&](Object& o) {
        if (!o.activeInHierarchy()) return;
        for (auto& comp : o.components())
            if (auto* m = dynamic_cast<CharacterMover*>(comp.get()); m && m->enabled) {
                Walker& w = walkers_[m];
                w.seen = true;
                walker(*m, w, listener, paused, dt);
            }
    });
    // Walkers own no loops, so dropping the record is enough. A mover that was disabled for a
    // while is new again when it returns.
    std::erase_if(walkers_, [](const auto& entry) { return !entry.second.seen; });
}

void WorldSounds::truck(VehicleController& c, Truck& t, Runtime& runtime, const Listener& listener, bool paused, float dt) {
    const Transform& tf = c.object().transform();
    const Vec3 position = tf.position();
    const RigidBody* body = c.body();
    // Without a body the speed comes from the change of position, which needs an earlier frame to
    // compare with.
    const Vec3 velocity = body ? body->velocity() : (t.known && dt > 0 ? (position - t.position) / dt : Vec3(0));
    const Placement at = placeSound(listener, position, kEngineNear, kEngineFar);
    // Keeps a truck that appears with its engine running or its trailer attached from playing the
    // starter or the clunk.
    const bool first = !t.known;
    t.known = true;

    if (paused) {
        // Everything holds where it is until the game goes on.
        for (Loop* l : {&t.idle, &t.load, &t.squeal, &t.reverse, &t.horn})
            if (l->id) {
                // The mixer fades the loop out and holds its place. The first call to loop after
                // the pause sends settings that are not paused, and the same voice goes on.
                VoiceSettings held{0, 1, 0, true, true};
                mixer_.set(l->id, held);
            }
        t.position = position;
        return;
    }

    // ---- the engine ----
    const bool starting = c.engineStarting();
    if (starting && !t.starting && !first) oneShot("engine-start", at, 0.9f);
    t.starting = starting;
    if (!c.engineRunning && t.running && !first) oneShot("engine-stop", at, 0.8f);
    t.running = c.engineRunning;
    if (c.engineRunning) {
        // With idle 600, maximum 2200 and 1400 now, revs is 0.5, the loudness 1.05 and the pitch
        // 1.4. The floor of 1 below the division covers a maximum equal to idle.
        const float rpm = std::max(c.engineRpm, c.idleRpm);
        const float revs = clamp01((rpm - c.idleRpm) / std::max(c.maxRpm - c.idleRpm, 1.0f));
        // Drive taken from the engine: the throttle, dropping while the gearbox shifts.
        const float want = c.shifting() ? 0.1f : clamp01(std::fabs(c.throttleInput()));
        // At 60 frames a second this closes a sixth of the gap each frame. The cap makes a long
        // frame land on the target instead of overshooting it.
        t.throttle += (want - t.throttle) * std::min(1.0f, dt * 10);
        const float pitch = rpm / kEngineLoopRpm;
        const float loudness = 0.8f + 0.5f * revs;
        // The throttle shifts the weight between two loops of equal pitch: at full drive the idle
        // loop keeps 40 percent of the loudness and the load loop has all of it.
        loop(t.idle, "engine-idle", {at.gain * loudness * (1 - 0.6f * t.throttle), pitch, at.pan});
        loop(t.load, "engine-load", {at.gain * loudness * t.throttle, pitch, at.pan});
    } else {
        stop(t.idle);
        stop(t.load);
    }

    // ---- brakes, tyres, reversing ----
    const float kmh = std::fabs(c.currentSpeedKmh);
    t.fastestSinceHalt = std::max(t.fastestSinceHalt, kmh);
    if (kmh < kHaltKmh && t.fastestSinceHalt >= kHissAfterKmh) {
        oneShot("air-brake", at, 0.7f);
        // Starting over gives one sigh per halt; the truck has to reach 10 km/h again before the
        // next.
        t.fastestSinceHalt = 0;
    }
    float squeal = 0;
    if (c.wheelsOnGround() > 0) {
        const float sideways = std::fabs(glm::dot(velocity, tf.right()));
        // Sliding at 4.5 m/s gives 0.5. The three causes of squealing are not added up; the
        // strongest one counts.
        squeal = clamp01((sideways - kSlideStart) / 4);
        // Cornering: the pull towards the bend's centre, speed times the rate of turning.
        const float turning = body ? std::fabs(glm::dot(body->angularVelocity(), tf.up())) : 0.0f;
        // At 15 m/s and a turn of 0.4 radians per second the pull is 6, which gives a third.
        squeal = std::max(squeal, clamp01((glm::length(velocity) * turning - kCorneringStart) / 6));
        // With the handbrake on, squealing begins above 4 m/s and is full at 12.
        if (c.handbrakeInput()) squeal = std::max(squeal, clamp01((glm::length(velocity) - 4) / 8));
    }
    loop(t.squeal, "tyre-squeal", {at.gain * squeal * 0.8f, 0.9f + 0.2f * squeal, at.pan});
    loop(t.reverse, "reverse-beep", {c.engineRunning && c.currentGear < 0 ? at.gain * 0.5f : 0.0f, 1, at.pan});

    // ---- the horn: the player's truck, while H is held (a gamepad button presses it too) ----
    const bool horn = c.playerControlled && runtime.input().key("H");
    loop(t.horn, "horn", {horn ? at.gain : 0.0f, 1, at.pan});

    // ---- knocks: a change of velocity far quicker than the brakes make ----
    t.sinceImpact += dt;
    // Leaves out frames without a usable comparison: the first sighting, no elapsed time, or a
    // jump made by code.
    if (!first && dt > 0 && glm::length(position - t.position) < kTeleport && glm::length(velocity) > 0) {
        const float accel = glm::length(velocity - t.velocity) / dt;
        // A change of 1 m/s within a sixtieth of a second is 60, played at volume 0.25; 90 gives
        // 0.5. The wait of 0.3 seconds keeps one collision lasting several frames from sounding
        // again and again.
        if (accel > kImpactAccel && t.sinceImpact > 0.3f) {
            oneShot("impact", at, std::clamp((accel - kImpactAccel) / 120, 0.25f, 1.0f));
            t.sinceImpact = 0;
        }
    }

    // ---- the coupling ----
    const bool hitched = c.trailer() != nullptr;
    if (hitched && !t.hitched && !first) oneShot("trailer-clunk", placeSound(listener, c.hitchWorldPosition(), kEngineNear, kEngineFar), 0.9f);
    t.hitched = hitched;

    // Stored last, because the knock test above needs the values of the previous frame.
    t.velocity = velocity;
    t.position = position;
}

void WorldSounds::walker(CharacterMover& m, Walker& w, const Listener& listener, bool paused, float dt) {
    const Vec3 position = m.object().transform().position();
    // The position is taken anew throughout a pause, so the first frame after it measures only its
    // own movement.
    if (!w.known || paused || dt <= 0) {
        w.known = true;
        w.position = position;
        w.grounded = m.isGrounded();
        return;
    }
    const Vec3 moved = position - w.position;
    // Saved before the jump test, so the frame after a jump measures from the new place.
    w.position = position;
    if (glm::length(moved) > kTeleport) return;  // placed somewhere by code
    const Placement at = placeSound(listener, position, kStepNear, kStepFar);
    const bool grounded = m.isGrounded();
    if (!grounded) {
        w.airborne += dt;
        // The fastest fall is kept because the speed in the landing frame itself may already be
        // cut short by the ground.
        w.fallSpeed = std::max(w.fallSpeed, -moved.y / dt);
    } else {
        if (!w.grounded && w.airborne >= kAirborneForThud) {
            // A fall at 4 m/s gives volume 0.5; anything under 2.8 stays at the floor of 0.3.
            oneShot("landing-thud", at, std::clamp((w.fallSpeed - 1) / 6, 0.3f, 1.0f));
            // The stride starts over so that no footstep follows right on the thud.
            w.stride = 0;
        }
        w.airborne = 0;
        w.fallSpeed = 0;
        // Only level movement counts, so height gained or lost on a slope adds nothing to the
        // stride.
        const float speed = glm::length(Vec3(moved.x, 0, moved.z)) / dt;
        w.stride += speed * dt;
        const bool running = speed > kRunSpeed;
        // Walking at 1.5 m/s gives a step every half second, running at 5.5 m/s one every 0.2
        // seconds. Below 0.3 m/s the distance still adds up, but no step sounds.
        if (speed > 0.3f && w.stride >= (running ? kRunStride : kWalkStride)) {
            w.stride = 0;
            static const char* const kSteps[] = {"footstep-1", "footstep-2", "footstep-3"};
            oneShot(kSteps[w.steps++ % 3], at, running ? 0.8f : 0.5f, running ? 1.05f : 1.0f);
        }
    }
    w.grounded = grounded;
}

}  // namespace haulage
