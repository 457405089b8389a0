#pragma once
// The script on every Heavy Vehicle and Oil Tanker level object: it waits for the instruction
// panel, counts the level time down on screen, fails the level through its mode's manager when
// the time is up, and plays the level's scripted animation when the scene asks for it.
//
// The two modes' levels differ only in that animation, so one class runs both:
// - a Heavy Vehicle level plays a mid-level cut-scene: the player's truck is hidden, a
//   non-driving copy of the selected truck plays the scene under its own camera, and a fresh
//   truck of the selected kind is then handed back to the player at a hitching point;
// - an Oil Tanker level plays the finale: the trailer is left behind, a non-driving copy of the
//   selected truck plays the scene, and the level is won once the clip has played.
//
// The scenes name the script by its mode, LevelHeavyVehicle or LevelOilTanker: each name is
// this class with its mode set and the fields and operations that mode's scenes use.

#include <cstdint>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/text.h"
#include "platform/vehicle/vehicle_camera.h"

namespace haulage::game {

class ModeLevelScript : public Behaviour {
public:
    enum class Mode { HeavyVehicle, OilTanker };

    Handle<Object> speedOMeter;              ///< Heavy Vehicle: hidden during the cut-scene
    std::int32_t truckIndex = 0;             ///< the stored "Truck" read on the first frame
    std::vector<Handle<Object>> animTrucks;  ///< the animation trucks, one per truck index
    Handle<Object> animTruck;                ///< Heavy Vehicle: the rig holding them, off after the cut-scene
    Handle<Object> AnimationCam;
    Handle<Object> levelEndCam;              ///< Oil Tanker: switched on when the level is won
    float animationTime = 0;                 ///< seconds: the default clip's length, read when created
    Handle<RigidBody> Trailer;
    Handle<Object> truckAttachPos;           ///< Heavy Vehicle: where the fresh truck is created
    Handle<Object> levelUI;                  ///< may be absent
    Handle<Object> instruction;              ///< the countdown waits while this is shown
    bool gameOver = false;                   ///< the time has run out
    Handle<Text> RemaingTimeText;
    float RequiredLevelTime = 0;             ///< seconds left; the scene sets the level's limit

    Mode mode() const { return mode_; }

    void onCreated() override;
    void onFirstFrame() override;
    void everyFrame() override;

    /// One frame of the countdown.
    void startTime();
    /// Shows `displayTime` seconds as minutes and seconds, "02:05".
    void DisplayTime(float displayTime);
    /// Time out: fails the level and hides the level's objects.
    void turnOff();
    /// Plays the level's animation: the cut-scene or the finale.
    void AnimationStart();
    /// Leaves the trailer free to turn about every axis but Z.
    void trailerRB();
    /// Hands the trailer back to the simulation.
    void trailerRB2();

protected:
    explicit ModeLevelScript(Mode mode) : mode_(mode) {}

private:
    /// Whether the mode's manager holds the countdown this frame (paused), and whether it has
    /// a result (a win on its way to the panel included), after which time is up no more.
    bool managerPaused() const;
    bool managerHasResult() const;
    /// turnOff's steps; false (with a message on standard output) when one of them could not run.
    bool runTurnOff();
    Sequence cutScene();
    Sequence finale();
    void hideUI();
    void displayUI();

    Mode mode_;
    Handle<VehicleCamera> playerCamera_;  ///< the driving camera switched off during the cut-scene
};

/// The script of a Heavy Vehicle level: the cut-scene hands the player a fresh truck.
class LevelHeavyVehicle final : public ModeLevelScript {
    HAULAGE_CLASS(LevelHeavyVehicle)
public:
    LevelHeavyVehicle() : ModeLevelScript(Mode::HeavyVehicle) {}

    static void describe(Describe<LevelHeavyVehicle>& d) {
        d.HL_FIELD(speedOMeter).HL_FIELD(truckIndex).HL_FIELD(animTrucks).HL_FIELD(animTruck).HL_FIELD(AnimationCam)
            .HL_FIELD(animationTime).HL_FIELD(Trailer).HL_FIELD(truckAttachPos).HL_FIELD(levelUI)
            .HL_FIELD(instruction).HL_FIELD(gameOver).HL_FIELD(RemaingTimeText).HL_FIELD(RequiredLevelTime)
            .HL_OP(startTime).HL_OP(DisplayTime).HL_OP(turnOff).HL_OP(AnimationStart).HL_OP(trailerRB)
            .HL_OP(trailerRB2);
    }
};

/// The script of an Oil Tanker level: the finale wins the level.
class LevelOilTanker final : public ModeLevelScript {
    HAULAGE_CLASS(LevelOilTanker)
public:
    LevelOilTanker() : ModeLevelScript(Mode::OilTanker) {}

    static void describe(Describe<LevelOilTanker>& d) {
        d.HL_FIELD(truckIndex).HL_FIELD(animTrucks).HL_FIELD(animTruck).HL_FIELD(AnimationCam).HL_FIELD(levelEndCam)
            .HL_FIELD(animationTime).HL_FIELD(Trailer).HL_FIELD(levelUI).HL_FIELD(instruction).HL_FIELD(gameOver)
            .HL_FIELD(RemaingTimeText).HL_FIELD(RequiredLevelTime)
            .HL_OP(startTime).HL_OP(DisplayTime).HL_OP(turnOff).HL_OP(AnimationStart);
    }
};

}  // namespace haulage::game
