// The truck: input, engine, gearbox, steering and brakes, turned into wheel forces each
// physics step.

#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime_core.h"
#include "platform/input/input.h"
#include "platform/physics/rigid_body.h"
#include "platform/vehicle/trailer_link.h"
#include "platform/vehicle/vehicle_scene_manager.h"

namespace haulage {

HAULAGE_REGISTER(VehicleController);

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;
constexpr float kStandstillKmh = 2.0f;  ///< below this the gearbox may swap between forward and reverse

std::vector<Handle<VehicleController>>& liveTrucks() {
    static std::vector<Handle<VehicleController>> list;
    return list;
}

/// -1..1 with the deadzone taken out and the rest stretched back to the full range.
float withDeadzone(float v, float deadzone) {
    const float dz = std::clamp(deadzone, 0.0f, 0.95f);
    const float a = std::abs(v);
    if (a <= dz) return 0;
    return std::copysign(std::min((a - dz) / (1 - dz), 1.0f), v);
}

/// The input pushed furthest from rest wins; the first one listed wins a tie.
float strongest(std::initializer_list<float> values) {
    float best = 0;
    for (float v : values)
        if (std::abs(v) > std::abs(best)) best = v;
    return best;
}

float moveTowards(float from, float to, float maxStep) {
    if (std::abs(to - from) <= maxStep) return to;
    return from + std::copysign(maxStep, to - from);
}

}  // namespace

std::vector<VehicleController*> VehicleController::all(World& world) {
    auto& list = liveTrucks();
    std::erase_if(list, [](const Handle<VehicleController>& h) { return !h; });
    std::vector<VehicleController*> out;
    for (auto& h : list)
        if (&h->object().world() == &world && h->isLive()) out.push_back(h.get());
    return out;
}

void VehicleController::onEnabled() {
    auto& list = liveTrucks();
    if (std::find(list.begin(), list.end(), Handle<VehicleController>(this)) == list.end()) list.emplace_back(this);
}

void VehicleController::onDisabled() {
    std::erase_if(liveTrucks(), [this](const Handle<VehicleController>& h) { return !h || h.get() == this; });
    // Off the road: the wheels leave the simulation with the truck (a copy or a re-enable
    // builds them again).
    wheels_.reset();
    throttle_ = steer_ = 0;
    handbrake_ = false;
}

TrailerLink* VehicleController::trailer() const { return trailer_.get(); }

RigidBody* VehicleController::body() const { return object().getComponent<RigidBody>(); }

Vec3 VehicleController::hitchLocalPosition() const {
    if (Transform* h = transform().find("Hitch")) return h->localPosition();
    return hitchPoint;
}

Vec3 VehicleController::hitchWorldPosition() const { return transform().transformPoint(hitchLocalPosition()); }

std::size_t VehicleController::wheelCount() const { return wheels_ ? wheels_->count() : 0; }
std::size_t VehicleController::wheelsOnGround() const { return wheels_ ? wheels_->wheelsOnGround() : 0; }

// ---- engine ----------------------------------------------------------------------------------

void VehicleController::startEngine() {
    if (engineRunning || engineStarting()) return;
    startingFor_ = std::max(engineStartTime, 0.0f);
}

void VehicleController::startEngineInstantly() {
    startingFor_ = -1;
    engineRunning = true;
}

void VehicleController::killEngine() {
    startingFor_ = -1;
    engineRunning = false;
}

// ---- driving ---------------------------------------------------------------------------------

float VehicleController::speedKmh() const {
    RigidBody* rb = body();
    if (!rb) return 0;
    return glm::dot(rb->velocity(), transform().forward()) * 3.6f;
}

void VehicleController::setSpeedKmh(float kmh) {
    RigidBody* rb = body();
    if (!rb) return;
    const Vec3 forward = transform().forward();
    rb->setVelocity(forward * (kmh / 3.6f));
    knockBaseline_ = false;  // set on purpose: no knock
    if (kmh == 0) {
        rb->setAngularVelocity(Vec3(0));
        if (wheels_) wheels_->stopSpinning();
    }
    if (TrailerLink* t = trailer_.get()) {
        if (RigidBody* tb = t->object().getComponent<RigidBody>()) {
            tb->setVelocity(forward * (kmh / 3.6f));
            if (kmh == 0) tb->setAngularVelocity(Vec3(0));
        }
    }
    currentSpeedKmh = kmh;
}

void VehicleController::setDriverInput(float throttle, float steer, bool handbrake) {
    driverThrottle_ = std::clamp(throttle, -1.0f, 1.0f);
    driverSteer_ = std::clamp(steer, -1.0f, 1.0f);
    driverHandbrake_ = handbrake;
}

void VehicleController::setPlayerControlled(bool controlled) {
    playerControlled = controlled;
    knockBaseline_ = false;
    if (controlled) object().setTag("Player");
    else if (object().compareTag("Player")) object().setTag("Untagged");
}

void VehicleController::detachTrailer() {
    if (TrailerLink* t = trailer_.get()) t->detach();
    trailer_.reset();
}

bool VehicleController::buildWheels() {
    RigidBody* rb = body();
    if (!rb) return false;
    std::vector<WheelMount> mounts;
    for (std::size_t i = 0; i < transform().childCount(); ++i) {
        Object& c = transform().child(i).object();
        if (c.name().rfind("Wheel", 0) != 0) continue;
        WheelMount w;
        w.position = c.transform().localPosition();
        w.visual = Handle<Object>(c);
        mounts.push_back(w);
    }
    if (mounts.empty())
        for (const Vec3& p : wheelPositions) mounts.push_back(WheelMount{p, wheelRadius, false, false, {}});
    if (mounts.empty()) return false;
    float front = mounts.front().position.z;
    for (const WheelMount& w : mounts) front = std::max(front, w.position.z);
    for (WheelMount& w : mounts) {
        w.radius = wheelRadius;
        w.steers = w.position.z > front - 0.3f;
        w.driven = allWheelDrive || !w.steers;
    }
    wheels_.reset(new WheelSet(*rb, std::move(mounts),
                               WheelTuning::of(suspensionRestLength, suspensionStiffness, suspensionDamping, tyreGrip)));
    return true;
}

void VehicleController::readPlayerInput() {
    Input& in = core().system<Input>();
    const float keyThrottle = ((in.key("Up") || in.key("W")) ? 1.0f : 0.0f) - ((in.key("Down") || in.key("S")) ? 1.0f : 0.0f);
    const float keySteer = ((in.key("Right") || in.key("D")) ? 1.0f : 0.0f) - ((in.key("Left") || in.key("A")) ? 1.0f : 0.0f);
    float mobileThrottle = 0, mobileSteer = 0;
    bool mobileHandbrake = false;
    VehicleSceneManager* manager = VehicleSceneManager::current(world());
    if (!manager || VehicleSceneManager::mobileControlsEnabled) {
        if (MobileDrivingControls* m = MobileDrivingControls::current(world())) {
            mobileThrottle = withDeadzone(m->throttleNow(), inputDeadzone);
            mobileSteer = withDeadzone(m->steerNow(), inputDeadzone);
            mobileHandbrake = m->handbrakeNow();
        }
    }
    throttle_ = strongest({keyThrottle, withDeadzone(in.axis("Throttle"), inputDeadzone), mobileThrottle,
                           withDeadzone(driverThrottle_, inputDeadzone)});
    steer_ = strongest({keySteer, withDeadzone(in.axis("Steer"), inputDeadzone), mobileSteer,
                        withDeadzone(driverSteer_, inputDeadzone)});
    handbrake_ = in.key("Space") || mobileHandbrake || driverHandbrake_;
}

float VehicleController::engineForceAt(float rpm, float gearRatio) const {
    if (rpm >= maxRpm) return 0;  // the governor cuts in
    const float omega = std::max(rpm, std::max(idleRpm, 1.0f)) * 2 * kPi / 60;
    const float torque = std::min(maxTorque, enginePower * 1000 / omega);
    constexpr float kDriveline = 0.9f;  // losses between flywheel and tyres
    return torque * gearRatio * finalDrive * kDriveline / std::max(wheelRadius, 0.05f);
}

void VehicleController::drive(float dt) {
    RigidBody& rb = *body();
    WheelSet& w = *wheels_;
    const Vec3 forward = transform().forward();
    const Vec3 velocity = rb.velocity();
    const float speed = glm::dot(velocity, forward);
    const float kmh = speed * 3.6f;
    const bool stopped = std::abs(kmh) < kStandstillKmh;

    // Engine start-up runs on game time.
    if (engineStarting()) {
        startingFor_ -= dt;
        if (startingFor_ <= 0) {
            startingFor_ = -1;
            engineRunning = true;
        }
    }

    // Gear selection: forward and reverse swap only at a standstill.
    int gear = currentGear;
    const int gears = static_cast<int>(gearRatios.size());
    if (!engineRunning || gears == 0) {
        gear = 0;
    } else {
        if (gear == 0 && throttle_ > 0) gear = 1;
        if (gear >= 0 && throttle_ < 0 && stopped) gear = -1;
        if (gear == -1 && throttle_ > 0 && stopped) gear = 1;
        gear = std::min(gear, gears);
    }
    float driveAmount = 0, brakeAmount = 0;
    if (gear >= 1) {
        driveAmount = std::max(throttle_, 0.0f);
        brakeAmount = std::max(-throttle_, 0.0f);
    } else if (gear == -1) {
        driveAmount = std::max(-throttle_, 0.0f);
        brakeAmount = std::max(throttle_, 0.0f);
    } else {
        brakeAmount = std::abs(throttle_);  // no drive: either pedal only brakes
    }

    const float radius = std::max(wheelRadius, 0.05f);
    const float ratio = gear >= 1 ? gearRatios[static_cast<std::size_t>(gear - 1)] : gear == -1 ? reverseRatio : 0.0f;
    const float wheelRpm = std::abs(speed) / (2 * kPi * radius) * 60;
    float rpm = engineRunning ? std::max(idleRpm, wheelRpm * std::abs(ratio) * finalDrive) : 0.0f;
    if (shiftingFor_ > 0) shiftingFor_ -= dt;
    if (gear >= 1 && shiftingFor_ <= 0) {
        if (rpm > shiftUpRpm && gear < gears) {
            ++gear;
            shiftingFor_ = shiftTime;
        } else if (rpm < shiftDownRpm && gear > 1) {
            --gear;
            shiftingFor_ = shiftTime;
        }
    }
    currentGear = gear;
    engineRpm = rpm;

    float force = 0;
    if (engineRunning && driveAmount > 0 && shiftingFor_ <= 0 && ratio != 0) {
        const bool atLimit = gear >= 1 ? kmh >= maxSpeedKmh : -kmh >= maxReverseKmh;
        if (!atLimit) force = driveAmount * engineForceAt(rpm, ratio) * (gear == -1 ? -1.0f : 1.0f);
    }

    std::size_t driven = 0;
    for (std::size_t i = 0; i < w.count(); ++i) driven += w.mount(i).driven ? 1 : 0;
    const float weightPerWheel = rb.mass * 9.81f / static_cast<float>(std::max<std::size_t>(w.count(), 1));
    const bool idle = driveAmount == 0 && brakeAmount == 0;
    for (std::size_t i = 0; i < w.count(); ++i) {
        const WheelMount& s = w.mount(i);
        float wheelDrive = s.driven && driven ? force / static_cast<float>(driven) : 0.0f;
        float wheelBrake = brakeAmount * brakeForce;
        if (handbrake_ && s.driven) {
            wheelDrive = 0;
            wheelBrake = std::max(wheelBrake, handbrakeForce);
        }
        if (idle) {
            // Rolling resistance, and a standing truck stays standing.
            wheelBrake = std::max(wheelBrake, rollingResistance * weightPerWheel);
            if (stopped) wheelBrake = std::max(wheelBrake, 0.3f * brakeForce);
        }
        w.setDrive(i, wheelDrive);
        w.setBrake(i, wheelDrive != 0 ? 0.0f : wheelBrake);
    }
    brakeLevel_ = handbrake_ ? 1.0f : brakeAmount;

    // Speed-sensitive steering: the lock narrows as the speed rises.
    const float fade = std::clamp(std::abs(kmh) / std::max(steerFadeSpeedKmh, 1.0f), 0.0f, 1.0f);
    const float lock = maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * fade;
    steerAngle_ = moveTowards(steerAngle_, steer_ * lock, steerRate * dt);
    for (std::size_t i = 0; i < w.count(); ++i)
        w.setSteer(i, w.mount(i).steers ? steerAngle_ * kDegToRad : 0.0f);

    // Air resistance on the body.
    const float v2 = glm::dot(velocity, velocity);
    if (v2 > 1e-6f) rb.addForce(-velocity * std::sqrt(v2) * airDrag);

    if (force != 0 || steer_ != 0 || brakeAmount > 0 || handbrake_) rb.wakeUp();
}

void VehicleController::everyPhysicsStep() {
    RigidBody* rb = body();
    if (!rb) {
        wheels_.reset();
        return;
    }
    if (wheels_ && wheels_->stale()) wheels_.reset();
    if (!wheels_ && !buildWheels()) return;
    if (!wheels_->prepare()) return;
    if (TrailerLink* t = trailer_.get(); t && t->isHitched()) wheels_->ignore(t->object().getComponent<RigidBody>());
    else wheels_->ignore(nullptr);

    if (playerControlled) readPlayerInput();
    else {
        throttle_ = withDeadzone(driverThrottle_, inputDeadzone);
        steer_ = withDeadzone(driverSteer_, inputDeadzone);
        handbrake_ = driverHandbrake_;
    }
    drive(static_cast<float>(Time::kFixedStep));
    currentSpeedKmh = speedKmh();
    if (playerControlled) shakeOnKnocks(*rb);
}

void VehicleController::shakeOnKnocks(const RigidBody& rb) {
    // A change of velocity far quicker than the brakes make, between two steps, is a knock: the
    // player's hands feel it (a gamepad rumbles) as hard as it was. A move by code (a restart, a
    // new truck) is no knock.
    constexpr float kKnockAccel = 30;  // m/s per s, about 3 g
    constexpr float kTeleport = 2;     // metres in one step
    const float step = static_cast<float>(Time::kFixedStep);
    const Vec3 velocity = rb.velocity(), position = rb.position();
    sinceKnock_ += step;
    if (knockBaseline_ && glm::length(position - lastPosition_) < kTeleport) {
        const float accel = glm::length(velocity - lastVelocity_) / step;
        if (accel > kKnockAccel && sinceKnock_ > 0.3f) {
            const float strength = std::clamp((accel - kKnockAccel) / 120, 0.25f, 1.0f);
            core().system<Input>().rumble(strength, 0.15f + 0.35f * strength);
            sinceKnock_ = 0;
        }
    }
    knockBaseline_ = true;
    lastVelocity_ = velocity;
    lastPosition_ = position;
}

void VehicleController::everyFrame() {
    if (wheels_) wheels_->placeVisuals();
    currentSpeedKmh = speedKmh();
}

}  // namespace haulage
