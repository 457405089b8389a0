#pragma once
// Walking on foot with the on-screen joystick or the walking keys (the input's "Horizontal" and
// "Vertical" axes; on each axis the one pushed further wins): the character moves along its own
// right and forward axes and is pulled down by a vertical speed that only ever grows downwards.

#include "platform/core/class_info.h"
#include "platform/input/on_screen_joystick.h"
#include "platform/media/animator.h"
#include "platform/physics/character_mover.h"

namespace haulage::game {

class PlayerMovement : public Behaviour {
    HAULAGE_CLASS(PlayerMovement)
public:
    Handle<OnScreenJoystick> joyStick;
    /// World units per second at full deflection.
    float speedMove = 5;
    float verticalVelocity = 0;
    /// Gravity is added only while the vertical speed is below this.
    float terminalVelocity = 53;
    float Gravity = -15;
    /// Taken from the character's own object on the first frame.
    Handle<CharacterMover> controller;
    Handle<Animator> animator;

    static void describe(Describe<PlayerMovement>& d) {
        d.HL_FIELD(joyStick).HL_FIELD(speedMove).HL_FIELD(verticalVelocity).HL_FIELD(terminalVelocity)
            .HL_FIELD(Gravity).HL_FIELD(controller).HL_FIELD(animator)
            .HL_OP(Move).HL_OP(GravityHandling);
    }

    /// One frame of walking from the joystick and the keys, gravity step included.
    void Move();
    /// The gravity step alone.
    void GravityHandling();

    void onFirstFrame() override;
    void everyFrame() override { Move(); }
};

}  // namespace haulage::game
