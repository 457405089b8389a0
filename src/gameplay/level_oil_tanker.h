#pragma once
// The script on every Oil Tanker level object: it waits for the instruction panel, counts the
// level time down on screen and fails the level when the time is up, and plays the finale: the
// trailer is left behind, a non-driving copy of the selected truck plays the scene under its own
// camera, and the level is won once the clip has played.

#include <cstdint>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/text.h"

namespace haulage::game {

class LevelOilTanker : public Behaviour {
    HAULAGE_CLASS(LevelOilTanker)
public:
    std::int32_t truckIndex = 0;             ///< the stored "Truck" read on the first frame
    std::vector<Handle<Object>> animTrucks;  ///< the animation trucks, one per truck index
    Handle<Object> animTruck;                ///< kept for the scenes that set it; not used
    Handle<Object> AnimationCam;
    Handle<Object> levelEndCam;              ///< switched on when the level is won
    float animationTime = 0;                 ///< seconds: the default clip's length, read when created
    Handle<RigidBody> Trailer;
    Handle<Object> levelUI;                  ///< may be absent
    Handle<Object> instruction;              ///< the countdown waits while this is shown
    bool gameOver = false;                   ///< the time has run out
    Handle<Text> RemaingTimeText;
    float RequiredLevelTime = 0;             ///< seconds left; the scene sets the level's limit

    static void describe(Describe<LevelOilTanker>& d) {
        d.HL_FIELD(truckIndex).HL_FIELD(animTrucks).HL_FIELD(animTruck).HL_FIELD(AnimationCam).HL_FIELD(levelEndCam)
            .HL_FIELD(animationTime).HL_FIELD(Trailer).HL_FIELD(levelUI).HL_FIELD(instruction).HL_FIELD(gameOver)
            .HL_FIELD(RemaingTimeText).HL_FIELD(RequiredLevelTime)
            .HL_OP(startTime).HL_OP(DisplayTime).HL_OP(turnOff).HL_OP(AnimationStart);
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
    /// Leaves the trailer and plays the finale, which wins the level.
    void AnimationStart();

private:
    /// turnOff's steps; false (with a message on standard output) when one of them could not run.
    bool runTurnOff();
    Sequence AnimationPlayMode();
    void hideUI();
};

}  // namespace haulage::game
