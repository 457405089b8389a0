#include "gameplay/player_movement.h"

#include "platform/core/time.h"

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
    float h = 0;
    float v = 0;
    if (OnScreenJoystick* stick = joyStick.get()) {
        h = stick->horizontal();
        v = stick->vertical();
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
