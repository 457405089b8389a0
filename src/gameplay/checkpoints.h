#pragma once
// Checkpoints along a driving level: the checkpoint set (the course's checkpoints in order and
// the highest one reached), each checkpoint's trigger, and the respawn button that puts the
// truck back at the highest checkpoint reached. Progress lives only in the checkpoint set.

#include <cstdint>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/ui/button.h"

namespace haulage::game {

/// On the level's checkpoint set (tagged "checkpointP"); the checkpoints sit below it.
class CheckPoint : public Behaviour {
    HAULAGE_CLASS(CheckPoint)
public:
    /// The checkpoints in course order; entry n - 1 is checkpoint number n.
    std::vector<Handle<Object>> checkPoints;
    /// The highest checkpoint number reached; 0 = none yet.
    std::int32_t currentHighestCheckPoint = 0;
    /// The level's trailer (trailer link, rigid body, and a joint while it is coupled).
    Handle<Object> trailer;

    static void describe(Describe<CheckPoint>& d) {
        d.HL_FIELD(checkPoints).HL_FIELD(currentHighestCheckPoint).HL_FIELD(trailer)
            .HL_OP(respawnTruck).HL_OP(setCheckPoint);
    }

    /// Puts the player truck at the highest checkpoint reached, motion stopped, and a coupled
    /// trailer in line behind it on the checkpoint's heading; physics takes over 0.75 s later,
    /// when the trailer is coupled again.
    void respawnTruck();
    /// Sets the highest checkpoint reached as given, up or down.
    void setCheckPoint(std::int32_t cpNum) { currentHighestCheckPoint = cpNum; }

private:
    Sequence unKinematisizeThaTruck(bool linkSwitchedOff);
    bool trailerHitched() const;
};

/// On each checkpoint: a box trigger, an audio source, child 0 the confetti (inactive at rest),
/// child 1 the marker shown until the player's truck drives through.
class cPoints : public Behaviour {
    HAULAGE_CLASS(cPoints)
public:
    std::int32_t cpNumber = 0;  ///< this checkpoint's number, found when it is passed
    Handle<CheckPoint> parentScript;

    static void describe(Describe<cPoints>& d) { d.HL_FIELD(cpNumber).HL_FIELD(parentScript); }

    void onFirstFrame() override;
    void onTriggerEnter(Object& other) override;

private:
    Sequence disableConfettiVFX();
    void setChildActive(std::size_t index, bool active);
};

/// The respawn button on the level UI.
class respawnBtn : public Behaviour {
    HAULAGE_CLASS(respawnBtn)
public:
    Handle<Button> respawnButton;

    static void describe(Describe<respawnBtn>& d) { d.HL_FIELD(respawnButton).HL_OP(respawnTruck); }

    void onFirstFrame() override;
    /// Asks the level's checkpoint set, when there is an active one, to respawn the truck.
    void respawnTruck();
};

}  // namespace haulage::game
