/*
 * Turns a weapon's eject event into a physical spent case: a copy of the template is placed at the
 * spawn point, thrown through its rigid body, and handed to a timed sequence that destroys it.
 */
#include "character/weapon.h"

#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"
#include "platform/runtime/runtime.h"

namespace haulage::game {

HAULAGE_REGISTER(Weapon);

void Weapon::OnCaseOut() {
    const Object* spawn = spawnCaseTransform.get();
    const Object* templ = data.BulletCase.get();
    if (!spawn || !templ) {
        log().warningf("{}: no spent case to eject (BulletCase or spawnCaseTransform unset)", object().path());
        return;
    }
    const Transform& at = spawn->transform();
    Object& spentCase = world().instantiate(*templ, at.position(), at.rotation());
    if (RigidBody* body = spentCase.getComponent<RigidBody>()) {
        body->setVelocity(at.right() * data.BulletEjectingSpeed);
        std::uniform_real_distribution<float> sideways(-0.5f, 0.5f);
        std::uniform_real_distribution<float> spin(0.2f, 0.3f);
        std::uniform_real_distribution<float> hop(2.0f, 4.0f);
        // Named locals fix the order of the draws. C++ leaves the evaluation order of call
        // arguments open, so drawing inside Vec3(...) could swap values between axes in a seeded
        // run.
        const float r1 = sideways(random_);
        const float r2 = spin(random_);
        const float r3 = sideways(random_);
        body->addTorque(Vec3(r1, r2, r3), ForceMode::Force);
        body->addForce(Vec3(0, hop(random_), 0), ForceMode::Impulse);
    } else {
        log().warningf("{}: the spent case has no rigid body to throw", object().path());
    }
    startSequence(removeLater(Handle<Object>(&spentCase)));
}

Sequence Weapon::removeLater(Handle<Object> spentCase) {
    co_await waitSeconds(kCaseLifetime);
    // Looked up again after the wait, as the case may already be gone.
    if (Object* c = spentCase.get()) c->destroy();
}

}  // namespace haulage::game
