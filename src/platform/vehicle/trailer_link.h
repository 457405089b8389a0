#pragma once
// A trailer's coupling: on a trailer with its own rigid body. While the link is enabled (the
// behaviour's flag) and not hitched, it couples to the player truck as soon as the truck's
// hitch point comes within hitchDistance of the coupling point at a relative speed below
// maxHitchSpeed. Coupled, a joint holds the two together: the turn about the trailer's up
// axis is limited to +-turnLimit degrees, or locked. The turn's rest is the angle at which
// the pair coupled. After a detach the link waits until the hitch has moved clear before it
// couples again.
//
// Wheels: raycast wheels from child objects named Wheel* (or wheelPositions); none when the
// trailer carries its own wheel colliders instead. The coupling point is the child named
// "Coupling", or couplingPoint.

#include <vector>

#include "platform/core/class_info.h"
#include "platform/physics/rigid_body.h"  // before joint.h: its fields name the body
#include "platform/physics/joint.h"
#include "platform/vehicle/wheel_set.h"

namespace haulage {

class VehicleController;
class RigidBody;

class TrailerLink final : public Behaviour {
    HAULAGE_CLASS(TrailerLink)
public:
    float hitchDistance = 1.0f;
    float maxHitchSpeed = 2.0f;        ///< m/s, relative
    Vec3 couplingPoint{0, 0.4f, 5.0f}; ///< local, when there is no "Coupling" child
    AngularMotion turnMotion = AngularMotion::Limited;
    float turnLimit = 60.0f;           ///< degrees, when Limited
    float swingLimit = 10.0f;          ///< degrees of pitch and roll against the truck
    std::vector<Vec3> wheelPositions;
    float wheelRadius = 0.5f;
    float suspensionRestLength = 0.4f;
    float suspensionStiffness = 30.0f;
    float suspensionDamping = 0.4f;
    float tyreGrip = 1.5f;
    float parkingBrakeForce = 8000.0f;  ///< N per wheel while uncoupled
    float brakeForce = 10000.0f;        ///< N per wheel when the truck brakes fully
    bool hitched = false;               ///< a reading: kept by the link

    static void describe(Describe<TrailerLink>& d) {
        d.onePerObject().HL_FIELD(hitchDistance).HL_FIELD(maxHitchSpeed).HL_FIELD(couplingPoint).HL_FIELD(turnMotion)
            .HL_FIELD(turnLimit).HL_FIELD(swingLimit).HL_FIELD(wheelPositions).HL_FIELD(wheelRadius)
            .HL_FIELD(suspensionRestLength).HL_FIELD(suspensionStiffness).HL_FIELD(suspensionDamping)
            .HL_FIELD(tyreGrip).HL_FIELD(parkingBrakeForce).HL_FIELD(brakeForce).HL_FIELD(hitched)
            .HL_OP(detach);
    }

    bool isHitched() const { return truck_.get() != nullptr; }
    VehicleController* truck() const { return truck_.get(); }
    /// Couples to `truck` now, wherever it is (the distance rule is for coupling by driving).
    bool hitchTo(VehicleController& truck);
    void detach();
    /// Turns the trailer to `truck`'s heading and slides it so that its coupling meets the
    /// truck's hitch, motion stopped: where it stands in line behind that truck (not coupled).
    void lineUpBehind(const VehicleController& truck);
    Vec3 couplingWorldPosition() const;
    Vec3 couplingLocalPosition() const;
    Joint* joint() const { return joint_.get(); }

    void onEnabled() override;
    void onDisabled() override;
    void everyPhysicsStep() override;
    void everyFrame() override;

private:
    void buildWheels();
    void tryHitch();

    WheelSetSlot wheels_;
    bool wheelsTried_ = false;
    Handle<VehicleController> truck_;
    Handle<Joint> joint_;
    bool armed_ = true;  ///< false after a detach until the hitch has moved clear
};

}  // namespace haulage
