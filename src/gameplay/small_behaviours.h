#pragma once
// Small one-purpose behaviours that scenes attach to props and UI decorations: movers,
// rotators, a scrolling texture, and show/hide switches tied to another object, a stored flag
// or the medium banner ad. None is called by other game code.

#include <vector>

#include "platform/core/class_info.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/rect_transform.h"

namespace haulage::game {

// ---- movers --------------------------------------------------------------------------------

/// Glides its rigid body `distance` units along world Z over `duration` seconds of game time,
/// each physics step closing the elapsed fraction of the remaining gap, then disables itself.
class smoothZmovement : public Behaviour {
    HAULAGE_CLASS(smoothZmovement)
public:
    float speed = 1;     ///< kept for scenes; not used
    float distance = 5;  ///< along world Z
    float duration = 3;  ///< seconds of game time
    Handle<RigidBody> rb;       ///< its own rigid body, taken on the first frame
    Vec3 targetPosition{0, 0, 0};
    float startTime = 0;  ///< the game clock on the first frame

    static void describe(Describe<smoothZmovement>& d) {
        d.HL_FIELD(speed).HL_FIELD(distance).HL_FIELD(duration).HL_FIELD(rb).HL_FIELD(targetPosition)
            .HL_FIELD(startTime);
    }

    void onFirstFrame() override;
    void everyPhysicsStep() override;
};

/// Swings along world X about where it started, following the game clock.
class MoveLeftRight : public Behaviour {
    HAULAGE_CLASS(MoveLeftRight)
public:
    float speed = 2;
    float distance = 1;
    Vec3 originalPosition{0, 0, 0};  ///< its world position on the first frame

    static void describe(Describe<MoveLeftRight>& d) {
        d.HL_FIELD(speed).HL_FIELD(distance).HL_FIELD(originalPosition);
    }

    void onFirstFrame() override;
    void everyFrame() override;
};

/// Bobs along world Y about where it started, following the game clock.
class TranslateUPZANDDOWNZ : public Behaviour {
    HAULAGE_CLASS(TranslateUPZANDDOWNZ)
public:
    float speed = 2;
    float height = 1;
    Vec3 originalPosition{0, 0, 0};  ///< its world position on the first frame

    static void describe(Describe<TranslateUPZANDDOWNZ>& d) {
        d.HL_FIELD(speed).HL_FIELD(height).HL_FIELD(originalPosition);
    }

    void onFirstFrame() override;
    void everyFrame() override;
};

// ---- rotators ------------------------------------------------------------------------------

/// Copies the world rotation of `target`'s transform every frame.
class RotateObj : public Behaviour {
    HAULAGE_CLASS(RotateObj)
public:
    Handle<Object> target;

    static void describe(Describe<RotateObj>& d) { d.HL_FIELD(target); }

    void everyFrame() override;
};

/// Spins its own UI transform about its local Z axis in real time (it turns while paused).
class RotateUIImage : public Behaviour {
    HAULAGE_CLASS(RotateUIImage)
public:
    float rotationSpeed = 100;  ///< degrees per second
    Handle<RectTransform> rectTransform;  ///< its own, taken on the first frame

    static void describe(Describe<RotateUIImage>& d) { d.HL_FIELD(rotationSpeed).HL_FIELD(rectTransform); }

    void onFirstFrame() override;
    void everyFrame() override;
};

/// Spins about its local Z axis in real time while `parent` has its own active flag set.
class ImageRotator : public Behaviour {
    HAULAGE_CLASS(ImageRotator)
public:
    float rotationSpeed = 90;  ///< degrees per second
    Handle<Object> parent;

    static void describe(Describe<ImageRotator>& d) { d.HL_FIELD(rotationSpeed).HL_FIELD(parent); }

    void everyFrame() override;
};

/// Scrolls the texture of its renderer's first material.
class Animationtexture : public Behaviour {
    HAULAGE_CLASS(Animationtexture)
public:
    Vec2 Animationspeed{-0.5f, 0};  ///< texture widths and heights per second of game time
    Vec2 uvOffset{0, 0};

    static void describe(Describe<Animationtexture>& d) { d.HL_FIELD(Animationspeed).HL_FIELD(uvOffset); }

    void afterEveryFrame() override;
};

// ---- show and hide helpers -------------------------------------------------------------------

/// Deactivates its own object once `particleCanvas` is active in the hierarchy.
class deactivateMeWhen : public Behaviour {
    HAULAGE_CLASS(deactivateMeWhen)
public:
    Handle<Object> particleCanvas;

    static void describe(Describe<deactivateMeWhen>& d) { d.HL_FIELD(particleCanvas); }

    void everyFrame() override;
};

/// Shows the tutorial image until the stored "RaceClicked" is set.
class disableTutorialForever : public Behaviour {
    HAULAGE_CLASS(disableTutorialForever)
public:
    Handle<Object> tutorialImage;

    static void describe(Describe<disableTutorialForever>& d) {
        d.HL_FIELD(tutorialImage).HL_OP(disableTutImageForEver);
    }

    void onCreated() override;
    /// Writes 1 to "RaceClicked"; the image stays until the next creation.
    void disableTutImageForEver();
};

/// Keeps the medium banner hidden while live and shows it when switched off.
class onEnableDisable : public Behaviour {
    HAULAGE_CLASS(onEnableDisable)
public:
    static void describe(Describe<onEnableDisable>&) {}

    void everyFrame() override;
    void onDisabled() override;
};

/// Activates every object of its list each time it is enabled.
class onEnableEnable : public Behaviour {
    HAULAGE_CLASS(onEnableEnable)
public:
    std::vector<Handle<Object>> thingsToEnable;

    static void describe(Describe<onEnableEnable>& d) { d.HL_FIELD(thingsToEnable); }

    void onEnabled() override;
};

/// Keeps `gameJoystick` off while live and turns it back on when switched off.
class whileEnabledThenOnDis : public Behaviour {
    HAULAGE_CLASS(whileEnabledThenOnDis)
public:
    Handle<Object> gameJoystick;

    static void describe(Describe<whileEnabledThenOnDis>& d) { d.HL_FIELD(gameJoystick); }

    void everyFrame() override;
    void onDisabled() override;
};

/// Deactivates `objectToDisable` each time it is enabled.
class onEnableDisableComponent : public Behaviour {
    HAULAGE_CLASS(onEnableDisableComponent)
public:
    Handle<Object> objectToDisable;

    static void describe(Describe<onEnableDisableComponent>& d) { d.HL_FIELD(objectToDisable); }

    void onEnabled() override;
};

}  // namespace haulage::game
