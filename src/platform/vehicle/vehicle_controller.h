#pragma once
// A drivable truck: raycast wheels under the rigid body on its object, an engine that is
// started and killed, an automatic gearbox with reverse, speed-sensitive steering, brakes and
// a handbrake, and a hitch point a trailer couples to.
//
// Wheels come from child objects whose names start with "Wheel" (their local positions), or
// from `wheelPositions` when there are none. The wheels on the frontmost axle steer; the others
// drive (all of them with `allWheelDrive`). The hitch is the child named "Hitch", or
// `hitchPoint`. The player vehicle reads the player's input every physics step (keys, gamepad
// axes, on-screen controls); any other truck drives on what code sets with setDriverInput.

#include <cstdint>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/vehicle/wheel_set.h"

namespace haulage {

class RigidBody;
class TrailerLink;

class VehicleController final : public Behaviour {
    HAULAGE_CLASS(VehicleController)
public:
    // ---- wheels and suspension -------------------------------------------------------------
    std::vector<Vec3> wheelPositions;  ///< used when the object has no Wheel* children
    float wheelRadius = 0.5f;
    float suspensionRestLength = 0.4f;
    float suspensionStiffness = 30.0f;
    float suspensionDamping = 0.4f;
    float tyreGrip = 1.5f;
    bool allWheelDrive = false;
    // ---- engine and gearbox ----------------------------------------------------------------
    bool engineRunning = false;
    float engineStartTime = 1.0f;  ///< seconds of cranking before a started engine runs
    float enginePower = 250.0f;    ///< kW
    float maxTorque = 1500.0f;     ///< N m
    float idleRpm = 700.0f;
    float maxRpm = 2500.0f;
    float shiftUpRpm = 2100.0f;
    float shiftDownRpm = 1100.0f;
    std::vector<float> gearRatios{5.0f, 3.2f, 2.1f, 1.4f, 1.0f, 0.8f};
    float reverseRatio = 5.0f;
    float finalDrive = 3.0f;
    float shiftTime = 0.3f;        ///< seconds without drive while a gear changes
    float maxSpeedKmh = 100.0f;
    float maxReverseKmh = 20.0f;
    float airDrag = 4.0f;          ///< N per (m/s) squared
    float rollingResistance = 0.015f;  ///< share of the weight
    // ---- steering and brakes ---------------------------------------------------------------
    float maxSteerAngle = 35.0f;       ///< degrees at a standstill
    float highSpeedSteerAngle = 8.0f;  ///< degrees at steerFadeSpeedKmh and above
    float steerFadeSpeedKmh = 90.0f;
    float steerRate = 90.0f;           ///< degrees per second the wheels turn towards the input
    float brakeForce = 12000.0f;       ///< N per wheel at full brake
    float handbrakeForce = 20000.0f;   ///< N per driven wheel
    float inputDeadzone = 0.1f;
    // ---- coupling and cab ------------------------------------------------------------------
    Vec3 hitchPoint{0, 0.4f, -3.0f};   ///< local, when there is no "Hitch" child
    Vec3 driverSeat{-0.5f, 1.8f, 2.2f};///< local: the first-person camera sits here
    bool playerControlled = false;
    // ---- readings, refreshed each physics step ---------------------------------------------
    float currentSpeedKmh = 0;
    std::int32_t currentGear = 0;      ///< -1 reverse, 0 neutral, 1.. forward
    float engineRpm = 0;

    static void describe(Describe<VehicleController>& d) {
        d.onePerObject().HL_FIELD(wheelPositions).HL_FIELD(wheelRadius).HL_FIELD(suspensionRestLength).HL_FIELD(suspensionStiffness)
            .HL_FIELD(suspensionDamping).HL_FIELD(tyreGrip).HL_FIELD(allWheelDrive)
            .HL_FIELD(engineRunning).HL_FIELD(engineStartTime).HL_FIELD(enginePower).HL_FIELD(maxTorque)
            .HL_FIELD(idleRpm).HL_FIELD(maxRpm).HL_FIELD(shiftUpRpm).HL_FIELD(shiftDownRpm).HL_FIELD(gearRatios)
            .HL_FIELD(reverseRatio).HL_FIELD(finalDrive).HL_FIELD(shiftTime).HL_FIELD(maxSpeedKmh)
            .HL_FIELD(maxReverseKmh).HL_FIELD(airDrag).HL_FIELD(rollingResistance)
            .HL_FIELD(maxSteerAngle).HL_FIELD(highSpeedSteerAngle).HL_FIELD(steerFadeSpeedKmh).HL_FIELD(steerRate)
            .HL_FIELD(brakeForce).HL_FIELD(handbrakeForce).HL_FIELD(inputDeadzone)
            .HL_FIELD(hitchPoint).HL_FIELD(driverSeat).HL_FIELD(playerControlled)
            .HL_FIELD(currentSpeedKmh).HL_FIELD(currentGear).HL_FIELD(engineRpm)
            .HL_OP(startEngine).HL_OP(startEngineInstantly).HL_OP(killEngine).HL_OP(setSpeedKmh)
            .HL_OP(detachTrailer).HL_OP(setPlayerControlled);
    }

    // ---- engine ----------------------------------------------------------------------------
    /// Cranks the engine: it runs after engineStartTime seconds of game time.
    void startEngine();
    void startEngineInstantly();
    void killEngine();
    bool engineStarting() const { return startingFor_ >= 0; }

    // ---- driving ---------------------------------------------------------------------------
    /// Signed speed along the truck's forward axis, km/h (negative when reversing).
    float speedKmh() const;
    /// Sets the speed along the forward axis; 0 stops the truck (and its trailer) dead.
    void setSpeedKmh(float kmh);
    /// What a driver other than the player asks for: throttle -1 (brake / reverse) to 1,
    /// steer -1 (left) to 1 (right), handbrake.
    void setDriverInput(float throttle, float steer, bool handbrake);
    /// The player's input as read in the last physics step (or the driver input).
    float throttleInput() const { return throttle_; }
    float steerInput() const { return steer_; }
    /// Current steering angle of the front wheels, degrees (positive: right).
    float steerAngle() const { return steerAngle_; }
    /// Whether the handbrake was held in the last physics step.
    bool handbrakeInput() const { return handbrake_; }
    /// How hard the brakes were on in the last physics step, 0 to 1 (1 with the handbrake).
    float brakeLevel() const { return brakeLevel_; }
    /// Whether the gearbox is between gears (no drive while it shifts).
    bool shifting() const { return shiftingFor_ > 0; }

    /// Makes this the truck the player drives (tagged "Player") or not.
    void setPlayerControlled(bool controlled);

    // ---- parts -----------------------------------------------------------------------------
    RigidBody* body() const;
    /// The hitch point in world space.
    Vec3 hitchWorldPosition() const;
    /// The hitch point in the truck's local space.
    Vec3 hitchLocalPosition() const;
    TrailerLink* trailer() const;
    void detachTrailer();
    std::size_t wheelCount() const;
    std::size_t wheelsOnGround() const;

    /// Every live truck of this world, in the order they became live.
    static std::vector<VehicleController*> all(World& world);

    void onEnabled() override;
    void onDisabled() override;
    void everyPhysicsStep() override;
    void everyFrame() override;

private:
    friend class TrailerLink;
    bool buildWheels();
    void readPlayerInput();
    void drive(float dt);
    void shakeOnKnocks(const RigidBody& rb);
    float engineForceAt(float speed, float gearRatio) const;

    WheelSetSlot wheels_;
    Handle<TrailerLink> trailer_;
    float driverThrottle_ = 0, driverSteer_ = 0;
    bool driverHandbrake_ = false;
    float throttle_ = 0, steer_ = 0;
    bool handbrake_ = false;
    float steerAngle_ = 0;
    float startingFor_ = -1;   ///< seconds of cranking left; negative when not starting
    float shiftingFor_ = 0;    ///< seconds left of a gear change
    float brakeLevel_ = 0;     ///< 0..1 of the last step, for the trailer's brakes
    Vec3 lastVelocity_{0}, lastPosition_{0};  ///< of the last step, for the knocks
    bool knockBaseline_ = false;               ///< they are the body's own
    float sinceKnock_ = 10;                    ///< seconds
};

}  // namespace haulage
