#pragma once
// A level that opens on foot: the driver stands in a yard beside the parked truck and walks to
// the cab door to drive off. This behaviour sits on the door's trigger volume. While the driver
// is on foot it keeps the player's truck parked (engine off, handbrake on), keeps the door
// beside the truck's driving seat (whatever truck stands there, a truck swapped in on foot
// included), and hides the driving interface and the driving camera. The truck's keys lie in
// the yard: standing in their pick-up volume takes them, and the door opens only with them.
// Walking into the door with the keys hands over: the on-foot character leaves play (its camera
// and canvases with it), the yard's on-foot pieces go, the driving camera and interface come
// back and the engine starts. A level switched off with the driver still on foot (its time run
// out) takes the walking body with it, wherever taking cover has left it in the scene.

#include <vector>

#include "platform/core/class_info.h"

namespace haulage::game {

namespace Veltmark {
class PlayerController;
}

class OnFootStart : public Behaviour {
    HAULAGE_CLASS(OnFootStart)
public:
    Handle<Object> character;                    ///< the on-foot character's root (rig, canvases)
    Handle<Veltmark::PlayerController> driver;   ///< its walking body
    Handle<Object> keys;                         ///< the truck's keys; none: the door is open
    Handle<Object> lockedHint;                   ///< shown while the driver stands at a locked door
    Handle<Object> driveCamera;                  ///< off while on foot
    std::vector<Handle<Object>> drivingInterface;  ///< off while on foot
    std::vector<Handle<Object>> onFootOnly;      ///< removed once the driver is aboard (the yard gate)
    Vec3 doorOffset{-1.4f, -0.8f, 0};            ///< the door volume from the driving seat, truck space
    bool onFoot = true;
    bool hasKeys = false;

    static void describe(Describe<OnFootStart>& d) {
        d.HL_FIELD(character).HL_FIELD(driver).HL_FIELD(keys).HL_FIELD(lockedHint).HL_FIELD(driveCamera)
            .HL_FIELD(drivingInterface).HL_FIELD(onFootOnly).HL_FIELD(doorOffset).HL_FIELD(onFoot)
            .HL_FIELD(hasKeys).HL_OP(handOver);
    }

    void onFirstFrame() override;
    void everyFrame() override;
    void onDisabled() override;
    void onTriggerEnter(Object& other) override;
    void onTriggerLeave(Object& other) override;

    /// The driver climbs in: the character leaves play and the truck is the player's to drive.
    void handOver();

private:
    void keepTruckParked();
    void takeKeysWhenReached();
    bool isDriver(const Object& other) const;
};

}  // namespace haulage::game
