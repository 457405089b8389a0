#pragma once
// Aids that help the player drive and see the truck: the headlight switch, the roll and pitch
// limiter, the body/cab-interior switch by camera mode, the speed read-out, the minimap marker,
// the three-camera showcase, an effect holder that rides over the truck, and two one-liners
// that stop a body or pin an object to another.
//
// Everything that follows the truck asks the vehicle side for the current player vehicle (and
// the driving camera) afresh each time, so a truck spawned mid-level is followed at once. With
// no player vehicle (or no driving camera) these behaviours leave things as they are.

#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/sequence.h"
#include "platform/media/light.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/text.h"

namespace haulage::game {

/// The headlight button's behaviour: keeps a list of the lights on the active objects tagged
/// "truckLights" (rebuilt every frame), and flips them all on a press.
class HeadlightTriggz : public Behaviour {
    HAULAGE_CLASS(HeadlightTriggz)
public:
    static constexpr const char* kTag = "truckLights";

    /// One entry per tagged object, in the order found; empty where that object has no light.
    std::vector<Handle<Light>> truckLights;

    static void describe(Describe<HeadlightTriggz>& d) { d.HL_FIELD(truckLights).HL_OP(ToggleLights); }

    void onFirstFrame() override { findLights(); }
    void everyFrame() override { findLights(); }
    /// Flips every truck light on or off.
    void ToggleLights();

private:
    void findLights();
};

/// On the truck: turns the truck back towards level whenever it rolls or pitches past the
/// limits. It turns the transform directly and applies no forces.
class TruckStabilizer : public Behaviour {
    HAULAGE_CLASS(TruckStabilizer)
public:
    float maxRollAngle = 25;        ///< degrees
    float maxPitchAngle = 25;       ///< degrees
    float stabilizationSpeed = 2;   ///< share of the gap closed per second
    Handle<RigidBody> rb;           ///< its own body, taken on the first frame

    static void describe(Describe<TruckStabilizer>& d) {
        d.HL_FIELD(maxRollAngle).HL_FIELD(maxPitchAngle).HL_FIELD(stabilizationSpeed).HL_FIELD(rb);
    }

    /// An angle in degrees mapped into -180..180.
    static float NormalizeAngle(float angle);

    void onFirstFrame() override;
    void everyFrame() override;
};

/// On the truck: shows the outside body in the chase view and the cab interior in the in-cab
/// view, by switching their mesh renderers (the objects stay active). Other camera modes keep
/// whichever was shown last.
class Interior : public Behaviour {
    HAULAGE_CLASS(Interior)
public:
    std::vector<Handle<Object>> truckBodyMesh;
    std::vector<Handle<Object>> truckInterior;

    static void describe(Describe<Interior>& d) { d.HL_FIELD(truckBodyMesh).HL_FIELD(truckInterior); }

    void onCreated() override { showBody(true); }
    void everyFrame() override;

private:
    void showBody(bool body);
};

/// The speed read-out: "Speed: N km/h" on the text of its own object.
class SpeedOmeter : public Behaviour {
    HAULAGE_CLASS(SpeedOmeter)
public:
    Handle<Text> speedOMeterText;  ///< taken on the first frame

    static void describe(Describe<SpeedOmeter>& d) { d.HL_FIELD(speedOMeterText); }

    void onFirstFrame() override;
    void everyFrame() override;
};

/// The minimap marker: takes the player vehicle's world pose every frame.
class minimapPlayer : public Behaviour {
    HAULAGE_CLASS(minimapPlayer)
public:
    static void describe(Describe<minimapPlayer>&) {}

    void everyFrame() override;
};

/// The camera showcase: each time it is enabled it moves to the truck and shows `camera`,
/// `camera2` and `camera3` for 2 seconds of game time each, with `canvas` hidden meanwhile,
/// then switches itself off.
class cameraAngles : public Behaviour {
    HAULAGE_CLASS(cameraAngles)
public:
    Handle<Object> canvas;
    Handle<Object> camera;
    Handle<Object> camera2;
    Handle<Object> camera3;

    static void describe(Describe<cameraAngles>& d) {
        d.HL_FIELD(canvas).HL_FIELD(camera).HL_FIELD(camera2).HL_FIELD(camera3);
    }

    void onEnabled() override;

private:
    Sequence cameraTiminings();
};

/// An effect holder (rain, snow) that rides over the player vehicle, after every frame.
class keepStraight : public Behaviour {
    HAULAGE_CLASS(keepStraight)
public:
    Handle<Object> rainRefPos;  ///< the player vehicle's object, refreshed every frame

    static void describe(Describe<keepStraight>& d) { d.HL_FIELD(rainRefPos); }

    void afterEveryFrame() override;
};

/// Stops its own body dead on its first frame.
class IdleRigidbody : public Behaviour {
    HAULAGE_CLASS(IdleRigidbody)
public:
    Handle<RigidBody> rb;

    static void describe(Describe<IdleRigidbody>& d) { d.HL_FIELD(rb); }

    void onFirstFrame() override;
};

/// Keeps its own object at the world position of `pos`, every frame.
class forcePosition : public Behaviour {
    HAULAGE_CLASS(forcePosition)
public:
    Handle<Object> pos;

    static void describe(Describe<forcePosition>& d) { d.HL_FIELD(pos); }

    void everyFrame() override;
};

}  // namespace haulage::game
