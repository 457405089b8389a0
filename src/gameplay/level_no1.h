#pragma once
// The script on every Cargo level object: it starts the level on foot or at the wheel, waits
// for the instruction panel, counts the level time down on screen and fails the level when the
// time is up, plays the intro with a non-driving copy of the selected truck, moves the player
// between the character and the truck, and swaps the selected truck for truck 0 on the levels
// where it may not be used, putting the player's choice back when the level is switched off.

#include <cstdint>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/text.h"

namespace haulage::game {

class LevelNo1 : public Behaviour {
    HAULAGE_CLASS(LevelNo1)
public:
    static inline Handle<LevelNo1> Instance;  ///< the script of the active level

    Handle<Object> speedOMeter;
    Handle<Object> DrvCam;
    Handle<Object> DrvCanvas;
    Handle<RigidBody> PlayerInner;           ///< moved back beside the truck by reStoreDefault
    Handle<Object> characterNewSpawnPos;     ///< the character's start pose on a level that begins on foot
    std::vector<Handle<Object>> animTrucks;  ///< one per truck index, all inactive until chosen
    Handle<Object> animTruck;                ///< the rig holding the animation trucks
    Handle<Object> animTruckPos;             ///< the rig's pose before the intro
    Handle<Object> AnimationCam;
    Handle<Object> Player;                   ///< the on-foot character
    Handle<Object> PlayerPos;                ///< where the character stands after the intro
    Handle<RigidBody> Trailer;
    Handle<Object> playerCanvas;
    Handle<Object> levelUI;
    Handle<Object> pauseButton;
    Handle<Object> instruction;              ///< the countdown waits while this is shown
    std::int32_t truckIndex = 0;             ///< chooses the animation truck
    bool gameOver = false;                   ///< the time has run out
    bool camNew = false;
    Handle<Text> RemaingTimeText;
    float RequiredLevelTime = 0;             ///< seconds left; the scene sets the level's limit
    Handle<Object> level1FakeryItem;         ///< present on a level that begins on foot
    std::int32_t TruckIndex = 0;             ///< the selected truck, kept to put back
    bool problemFound = false;               ///< this script swapped the selected truck for truck 0

    static void describe(Describe<LevelNo1>& d) {
        d.HL_FIELD(Instance).HL_FIELD(speedOMeter).HL_FIELD(DrvCam).HL_FIELD(DrvCanvas).HL_FIELD(PlayerInner)
            .HL_FIELD(characterNewSpawnPos).HL_FIELD(animTrucks).HL_FIELD(animTruck).HL_FIELD(animTruckPos)
            .HL_FIELD(AnimationCam).HL_FIELD(Player).HL_FIELD(PlayerPos).HL_FIELD(Trailer).HL_FIELD(playerCanvas)
            .HL_FIELD(levelUI).HL_FIELD(pauseButton).HL_FIELD(instruction).HL_FIELD(truckIndex).HL_FIELD(gameOver)
            .HL_FIELD(camNew).HL_FIELD(RemaingTimeText).HL_FIELD(RequiredLevelTime).HL_FIELD(level1FakeryItem)
            .HL_FIELD(TruckIndex).HL_FIELD(problemFound)
            .HL_OP(reStoreDefault).HL_OP(startTime).HL_OP(DisplayTime).HL_OP(turnOff).HL_OP(AnimationStart)
            .HL_OP(displayUI).HL_OP(hideUI).HL_OP(trailerRB).HL_OP(camSolve).HL_OP(camPrev);
    }

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void everyFrame() override;

    /// From on foot back to the truck.
    void reStoreDefault();
    /// One frame of the countdown.
    void startTime();
    /// Shows `displayTime` seconds as minutes and seconds, "02:05".
    void DisplayTime(float displayTime);
    /// Time out: fails the level and hides the level's objects.
    void turnOff();
    /// Hides the truck and plays the intro animation.
    void AnimationStart();
    void displayUI();
    void hideUI();
    /// Leaves the trailer free to turn about every axis but Z.
    void trailerRB();
    void camSolve() { camNew = true; }
    void camPrev() { camNew = false; }

private:
    /// turnOff's steps; false (with a message on standard output) when one of them could not run.
    bool runTurnOff();
    Sequence AnimationStop();

    // Cached when enabled.
    Handle<Object> rig_;
    Handle<Object> rigTarget_;
    Handle<Object> playerTransform_;
    Handle<Object> playerTarget_;
};

}  // namespace haulage::game
