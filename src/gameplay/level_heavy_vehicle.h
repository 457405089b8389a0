#pragma once
// The script on every Heavy Vehicle level object: it waits for the instruction panel, counts the
// level time down on screen and fails the level when the time is up, and plays the mid-level
// cut-scene: the player's truck is hidden, a non-driving copy of the selected truck plays the
// scene under its own camera, and a fresh truck of the selected kind is then handed back to the
// player at a hitching point.

#include <cstdint>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_camera.h"

namespace haulage::game {

class LevelHeavyVehicle : public Behaviour {
    HAULAGE_CLASS(LevelHeavyVehicle)
public:
    Handle<Object> speedOMeter;
    std::int32_t truckIndex = 0;             ///< the stored "Truck" read on the first frame
    std::vector<Handle<Object>> animTrucks;  ///< the animation trucks, one per truck index
    Handle<Object> animTruck;                ///< the rig holding them; switched off after the cut-scene
    Handle<Object> AnimationCam;
    float animationTime = 0;                 ///< seconds: the default clip's length, read when created
    Handle<RigidBody> Trailer;
    Handle<Object> truckAttachPos;           ///< where the fresh truck is created after the cut-scene
    Handle<Object> levelUI;                  ///< may be absent
    Handle<Object> instruction;              ///< the countdown waits while this is shown
    bool gameOver = false;                   ///< the time has run out
    Handle<Text> RemaingTimeText;
    float RequiredLevelTime = 0;             ///< seconds left; the scene sets the level's limit

    static void describe(Describe<LevelHeavyVehicle>& d) {
        d.HL_FIELD(speedOMeter).HL_FIELD(truckIndex).HL_FIELD(animTrucks).HL_FIELD(animTruck).HL_FIELD(AnimationCam)
            .HL_FIELD(animationTime).HL_FIELD(Trailer).HL_FIELD(truckAttachPos).HL_FIELD(levelUI)
            .HL_FIELD(instruction).HL_FIELD(gameOver).HL_FIELD(RemaingTimeText).HL_FIELD(RequiredLevelTime)
            .HL_OP(startTime).HL_OP(DisplayTime).HL_OP(turnOff).HL_OP(AnimationStart).HL_OP(trailerRB)
            .HL_OP(trailerRB2);
    }

    void onCreated() override;
    void onFirstFrame() override;
    void everyFrame() override;

    /// One frame of the countdown.
    void startTime();
    /// Shows `displayTime` seconds as minutes and seconds, "02:05".
    void DisplayTime(float displayTime);
    /// Time out: fails the level and hides the level's objects.
    void turnOff();
    /// Hides the player's truck and plays the cut-scene.
    void AnimationStart();
    /// Leaves the trailer free to turn about every axis but Z.
    void trailerRB();
    /// Hands the trailer back to the simulation.
    void trailerRB2();

private:
    /// turnOff's steps; false (with a message on standard output) when one of them could not run.
    bool runTurnOff();
    Sequence AnimationPlayMode();
    void hideUI();
    void displayUI();

    Handle<VehicleCamera> playerCamera_;  ///< the driving camera switched off during the cut-scene
};

}  // namespace haulage::game
