/*
 * Moves, turns, scrolls and shows or hides scene objects through small independent components. The
 * movers fix a reference point on the first frame and steer by it and the game clock afterwards,
 * while the spinning rotators and the texture scroll add up frame-time steps. The switches either
 * poll an object or act when they are enabled or disabled. Handles are tested before use, so an
 * unset one only leaves its action out.
 */
#include "gameplay/small_behaviours.h"

#include <algorithm>
#include <cmath>

#include "ads/admob_ads_manager.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/media/mesh_renderer.h"
#include "platform/runtime/runtime.h"
#include "state/stored_keys.h"

namespace haulage::game {

HAULAGE_REGISTER(smoothZmovement);
HAULAGE_REGISTER(MoveLeftRight);
HAULAGE_REGISTER(TranslateUPZANDDOWNZ);
HAULAGE_REGISTER(RotateObj);
HAULAGE_REGISTER(RotateUIImage);
HAULAGE_REGISTER(ImageRotator);
HAULAGE_REGISTER(Animationtexture);
HAULAGE_REGISTER(deactivateMeWhen);
HAULAGE_REGISTER(disableTutorialForever);
HAULAGE_REGISTER(onEnableDisable);
HAULAGE_REGISTER(onEnableEnable);
HAULAGE_REGISTER(whileEnabledThenOnDis);
HAULAGE_REGISTER(onEnableDisableComponent);

namespace {
float gameClock(const Behaviour& b) { return static_cast<float>(b.time().gameClock()); }
}  // namespace

// ---- movers --------------------------------------------------------------------------------

void smoothZmovement::onFirstFrame() {
    rb = object().getComponent<RigidBody>();
    targetPosition = transform().position() + Vec3(0, 0, distance);
    startTime = gameClock(*this);
}

void smoothZmovement::everyPhysicsStep() {
    const float elapsed = gameClock(*this) - startTime;
    // A duration of zero or less counts as finished, so the body is sent to the target in a single
    // step.
    const float f = duration > 0 ? std::clamp(elapsed / duration, 0.0f, 1.0f) : 1.0f;
    if (rb) {
        const Vec3 p = transform().position();
        // The fraction applies to the gap still left, not to the whole path, so the glide runs
        // ahead of a linear one: with a duration of 3, the step at 1.5 s covers half of what
        // remains. At 1 it lands on the target.
        rb->movePosition(p + (targetPosition - p) * f);
    }
    if (f >= 1) setEnabled(false);
}

void MoveLeftRight::onFirstFrame() { originalPosition = transform().position(); }

void MoveLeftRight::everyFrame() {
    const Vec3 p = transform().position();
    // Only X is driven; Y and Z are read back each frame, so other movement along them survives.
    const float x = originalPosition.x + distance * std::sin(gameClock(*this) * speed);
    transform().setPosition(Vec3(x, p.y, p.z));
}

void TranslateUPZANDDOWNZ::onFirstFrame() { originalPosition = transform().position(); }

void TranslateUPZANDDOWNZ::everyFrame() {
    const float y = originalPosition.y + height * std::sin(gameClock(*this) * speed);
    // X and Z are pinned to the start, so anything else that shifts the object sideways is undone
    // here.
    transform().setPosition(Vec3(originalPosition.x, y, originalPosition.z));
}

// ---- rotators ------------------------------------------------------------------------------

void RotateObj::everyFrame() {
    if (target) transform().setRotation(target->transform().rotation());
}

void RotateUIImage::onFirstFrame() { rectTransform = object().getComponent<RectTransform>(); }

void RotateUIImage::everyFrame() {
    // Without a RectTransform the object's ordinary transform turns instead.
    Transform& t = rectTransform ? rectTransform->transform() : transform();
    t.rotateLocal(Vec3(0, 0, rotationSpeed * static_cast<float>(time().realFrameTime())));
}

void ImageRotator::everyFrame() {
    if (parent && parent->activeSelf())
        transform().rotateLocal(Vec3(0, 0, rotationSpeed * static_cast<float>(time().realFrameTime())));
}

void Animationtexture::afterEveryFrame() {
    // The offset advances even while the renderer is missing or disabled, so a texture shown again
    // appears where the scroll would have taken it.
    uvOffset += Animationspeed * static_cast<float>(time().frameTime());
    if (auto* renderer = object().getComponent<MeshRenderer>(); renderer && renderer->enabled)
        renderer->material().textureOffset = uvOffset;
}

// ---- show and hide helpers -------------------------------------------------------------------

void deactivateMeWhen::everyFrame() {
    if (particleCanvas && particleCanvas->activeInHierarchy()) object().setActive(false);
}

void disableTutorialForever::onCreated() {
    SettingsStore* store = runtime().store();
    // Without a store the flag reads as 0, so the image is shown.
    const std::int32_t clicked = store ? Stored(*store).get(key::raceClicked) : 0;
    if (tutorialImage) tutorialImage->setActive(clicked == 0);
}

void disableTutorialForever::disableTutImageForEver() {
    if (SettingsStore* store = runtime().store()) Stored(*store).set(key::raceClicked, 1);
}

void onEnableDisable::everyFrame() {
    // Repeated every frame so that a banner brought up meanwhile by other code is hidden again.
    if (AdmobAdsManager* ads = AdmobAdsManager::Instance.get()) {
        ads->HideMediumBannerEvent();
        ads->hideMediumBanner();
    }
    log().info("i am un");
}

void onEnableDisable::onDisabled() {
    if (AdmobAdsManager* ads = AdmobAdsManager::Instance.get()) ads->ShowMediumBanner();
}

void onEnableEnable::onEnabled() {
    for (const Handle<Object>& o : thingsToEnable)
        if (o) o->setActive(true);
}

void whileEnabledThenOnDis::everyFrame() {
    // A joystick already hidden through a parent is left alone, its own active flag included.
    if (gameJoystick && gameJoystick->activeInHierarchy()) gameJoystick->setActive(false);
}

void whileEnabledThenOnDis::onDisabled() {
    // Switches it on whether or not it was on before this component was enabled.
    if (gameJoystick) gameJoystick->setActive(true);
}

void onEnableDisableComponent::onEnabled() {
    if (objectToDisable) objectToDisable->setActive(false);
}

}  // namespace haulage::game
