#include "gameplay/player_movement.h"

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/runtime/runtime.h"

namespace haulage::game {

HAULAGE_REGISTER(PlayerMovement);

namespace {
/// Deflections this long or shorter do not count as walking.
constexpr float kWalkingAbove = 0.1f;
}  // namespace

void PlayerMovement::onFirstFrame() {
    controller = object().getComponent<CharacterMover>();
    animator = object().getComponent<Animator>();
}

void PlayerMovement::Move() {
    // The walking keys work beside the joystick: on each axis the one pushed further wins.
    const Input& input = runtime().input();
    float h = input.axis("Horizontal");
    float v = input.axis("Vertical");
    if (OnScreenJoystick* stick = joyStick.get()) {
        h = strongerOf(stick->horizontal(), h);
        v = strongerOf(stick->vertical(), v);
    }
    const float dt = static_cast<float>(time().frameTime());
    const Vec3 d = transform().right() * h + transform().forward() * v;
    if (CharacterMover* mover = controller.get()) mover->move(d * speedMove * dt + Vec3(0, verticalVelocity * dt, 0));
    if (Animator* a = animator.get()) a->setBool("IsWalking", glm::length(d) > kWalkingAbove);
    GravityHandling();
}

void PlayerMovement::GravityHandling() {
    if (verticalVelocity < terminalVelocity) verticalVelocity += Gravity * static_cast<float>(time().frameTime());
}

}  // namespace haulage::game
