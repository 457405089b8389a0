#include "character/player_controller.h"

#include <algorithm>
#include <cmath>

#include "character/animation_helper.h"
#include "character/common_functions.h"
#include "character/game_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/media/camera.h"
#include "platform/media/media_system.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/runtime/runtime.h"

namespace haulage::game::Veltmark {

HAULAGE_REGISTER(PlayerController);

namespace {

// Animator parameters (the runtime's animator addresses them by name).
constexpr const char* kAimParam = "aim";
constexpr const char* kGroundCheckDistanceParam = "groundCheckDistance";
constexpr const char* kGroundedParam = "grounded";
constexpr const char* kJumpParam = "jump";
constexpr const char* kSpeedParam = "speed";
constexpr const char* kHorParam = "hor";
constexpr const char* kVerParam = "ver";
constexpr const char* kMovingParam = "moving";
constexpr const char* kCrouchParam = "crouch";
constexpr const char* kCrouchLeanParam = "crouchLean";
constexpr const char* kCrouchDirectionParam = "crouchDirection";
// Animator layers and the reload state.
constexpr std::string_view kWeaponAimLayer = "WeaponAim";
constexpr std::string_view kWeaponHolderLayer = "WeaponHolder";
constexpr std::string_view kReloadState = "Reload";

constexpr std::string_view kCoverTag = "Cover";

/// Shorter vectors than this normalise to zero.
constexpr float kNormalizeEpsilon = 0.00001f;
/// Tolerance of "spineRotation is the zero vector".
constexpr float kVectorTolerance = 1e-5f;
/// The aiming turn's interpolation factor per physics step; it saturates, so the turn is
/// immediate.
constexpr float kAimTurnFactor = 20;

Vec3 normalizedOrZero(Vec3 v) {
    const float length = glm::length(v);
    return length < kNormalizeEpsilon ? Vec3(0) : v / length;
}

/// The controller that installed the camera rig's look-axis hook, so that it can take it back.
Handle<PlayerController> axisHookOwner;

}  // namespace

// ---- creation -------------------------------------------------------------------------------

void PlayerController::onCreated() {
    animator = object().getComponent<Animator>();
    playerRigidbody = object().getComponent<RigidBody>();
    if (!playerCamera) {
        if (Object* tagged = world().findWithTag("MainCamera")) playerCamera = tagged;
        else if (Camera* shown = runtime().media().currentCamera()) playerCamera = &shown->object();
    }
    joystick = world().findFirst<OnScreenJoystick>();

    // One hook for the whole process: the latest controller answers the rig's look axes.
    Handle<PlayerController> self(this);
    axisHookOwner = self;
    FreeLookRig::axisProvider = [self](std::string_view axisName) {
        PlayerController* c = self.get();
        return c ? c->HandleAxisInputDelegate(std::string(axisName)) : 0.0f;
    };
}

void PlayerController::onDisabled() { holdCursor(false); }

void PlayerController::onDestroyed() {
    if (axisHookOwner.get() == this) {
        FreeLookRig::axisProvider = nullptr;
        axisHookOwner.reset();
    }
}

// ---- input ----------------------------------------------------------------------------------

bool PlayerController::mobileControl() const {
    const GameManager* manager = GameManager::instace.get();
    return manager && manager->mobileControl;
}

bool PlayerController::takesInput() const {
    if (time().timeScale() <= 0) return false;
    for (const Handle<Object>& panel : panels)
        if (panel && panel->activeInHierarchy()) return false;
    return true;
}

void PlayerController::holdCursor(bool walking) {
    const bool lock = walking && !mobileControl();
    if (lock == lockedCursor_) return;
    lockedCursor_ = lock;
    runtime().input().setCursorLocked(lock);
}

bool PlayerController::aimPressed() const {
    const Input& input = runtime().input();
    return mobileControl() ? input.keyDown(kAimButton) : input.keyDown(kAimKey);
}

bool PlayerController::jumpPressed() const {
    const Input& input = runtime().input();
    return mobileControl() ? input.keyDown(kJumpButton) : input.keyDown(kJumpKey);
}

float PlayerController::moveAxis(std::string_view axisName) {
    // The walking keys always work; with touch controls the joystick works beside them, and on
    // each axis the one pushed further wins.
    const float keys = runtime().input().axis(axisName);
    if (!mobileControl()) return keys;
    // The touch canvas may come to life after the controller (later in the scene, or shown
    // when the control style changes): look again until there is a joystick.
    if (!joystick) joystick = world().findFirst<OnScreenJoystick>();
    OnScreenJoystick* stick = joystick.get();
    if (!stick) return keys;
    return strongerOf(axisName == "Horizontal" ? stick->horizontal() : stick->vertical(), keys);
}

float PlayerController::HandleAxisInputDelegate(std::string axisName) {
    float look = 0;
    if (axisName == "Mouse X") {
        look = lookHor;
    } else if (axisName == "Mouse Y") {
        look = lookVer;
    } else {
        log().error("Input <" + axisName + "> not recognyzed.");
        return 0;
    }
    if (!takesInput()) return 0;  // the view holds while a panel is up
    const Input& input = runtime().input();
    if (input.touches().empty()) return input.axis(axisName);
    return look / touchSensitivity;
}

// ---- every frame ----------------------------------------------------------------------------

void PlayerController::everyFrame() {
    // A frame may run no physics step (they come every 0.02 s of game time): a C press that no
    // trigger step has used is kept for the next frame's steps.
    const Input& input = runtime().input();
    const bool live = takesInput();
    holdCursor(live);
    if (live && input.keyDown(kCoverKey) && coverToggleFrame_ != time().frameCount())
        unseenPressFrame_ = time().frameCount();
    if (live && !IsReloading() && !isSwitching && aimPressed()) Aim(!isAimming);
    GroundCheck();
    if (live && isGrounded && jumpPressed()) Jump();
    MovementInput(live);
    if (isOnCover) CoverStep();
    if (live && mobileControl()) TouchLook();
    UpdateCrossHair();
}

void PlayerController::GroundCheck() {
    const Object* probe = groundChecker.GroundcheckerTransform.get();
    const Vec3 feet = probe ? probe->transform().position() : transform().position();
    const auto mask = static_cast<LayerMask>(data.GroundCheckLayer);
    const PhysicsWorld& physics = runtime().physics();
    isGrounded = physics.checkSphere(feet, data.GroundCheckDistance, mask);
    Animator* a = animator.get();
    if (a) a->setBool(kGroundedParam, isGrounded);
    if (!isGrounded) {
        const auto hit = physics.raycast(feet, -kUp, kGroundRayLength, mask);
        if (a) a->setFloat(kGroundCheckDistanceParam, hit ? hit->distance : kGroundRayLength);
    }
}

void PlayerController::MovementInput(bool live) {
    horizontal = live ? moveAxis("Horizontal") : 0;
    if (!isOnCover) vertical = live ? moveAxis("Vertical") : 0;  // in cover, vertical keeps its last value
    speed = std::min(horizontal * horizontal + vertical * vertical, 1.0f);

    const float dt = static_cast<float>(time().frameTime());
    Animator* a = animator.get();
    if (speed > data.AllowPlayerMovement) {
        SpreadTowards(crossHairSettings.MaxSpread, dt * speed);
        if (isGrounded && a) {
            if (isAimming) {
                a->setFloat(kHorParam, horizontal, data.StartAnimTime, dt);
                a->setFloat(kVerParam, vertical, data.StartAnimTime, dt);
            } else {
                a->setFloat(kSpeedParam, speed, data.StartAnimTime, dt);
            }
        }
        if (!isOnCover) Walk();
    } else {
        SpreadTowards(crossHairSettings.MinSpread, dt * 5);
        if (a) {
            a->setFloat(kSpeedParam, 0, data.StopAnimTime, dt);
            a->setFloat(kHorParam, 0, data.StopAnimTime, dt);
            a->setFloat(kVerParam, 0, data.StopAnimTime, dt);
        }
    }
}

Vec3 PlayerController::flatCameraAxis(Vec3 axis) const {
    axis.y = 0;
    return normalizedOrZero(axis);
}

void PlayerController::Walk() {
    const Object* cam = playerCamera.get();
    const Transform& view = cam ? cam->transform() : transform();
    const Vec3 forward = flatCameraAxis(view.forward());
    const Vec3 right = flatCameraAxis(view.right());
    desiredMoveDirection = forward * vertical + right * horizontal;

    if (isAimming) {
        playerVeloticy = data.AimMovement;
    } else {
        playerVeloticy = data.MoveSpeed;
        // A level camera can leave no heading at all; then there is nothing to turn towards.
        if (glm::length(desiredMoveDirection) >= kNormalizeEpsilon) {
            const Quat facing = lookRotation(desiredMoveDirection, kUp);
            transform().setRotation(glm::slerp(transform().rotation(), facing, data.DesiredRotationSpeed));
        }
    }
    // A transform move, not a physics move. The body's contacts push it back out of what it walks
    // into, but a long frame's step would carry it through a wall or gate: the step ends at the
    // face of what stands in its way.
    transform().translate(clearStep(desiredMoveDirection * static_cast<float>(time().frameTime()) * playerVeloticy));
}

Vec3 PlayerController::clearStep(const Vec3& step) const {
    const float length = glm::length(Vec3(step.x, 0, step.z));
    if (length < kNormalizeEpsilon) return step;
    const Vec3 along = Vec3(step.x, 0, step.z) / length;
    const PhysicsWorld& physics = runtime().physics();
    // The rays start at the capsule's axis; the walk may take it as far as the face (as deep as
    // the body's own contact push lets it sink in), no further.
    constexpr float kWallSkin = 0.05f;
    LayerMask solid = 0;
    for (int layer = 0; layer < 32; ++layer)
        if (physics.layersCollide(object().layer(), layer)) solid |= layerBit(layer);
    float allowed = length;
    // At the knees and at the chest: low walls and tall ones. Only what stands still stops the
    // walk (a truck or a box is pushed by the body as before), and ground it can walk up does not.
    for (const float height : {0.4f, 1.3f}) {
        const Vec3 from = transform().position() + Vec3(0, height, 0);
        for (const RaycastHit& hit : physics.raycastAll(from, along, length + kWallSkin, solid)) {
            if (!hit.collider || hit.collider->attachedRigidBody() || hit.normal.y > 0.5f) continue;
            if (hit.object && (hit.object == &object() || hit.object->transform().isChildOf(transform()))) continue;
            allowed = std::min(allowed, std::max(0.0f, hit.distance - kWallSkin));
            break;
        }
    }
    return allowed >= length ? step : Vec3(along * allowed) + Vec3(0, step.y, 0);
}

void PlayerController::Jump() {
    if (Animator* a = animator.get()) a->setTrigger(kJumpParam);
    if (RigidBody* body = playerRigidbody.get()) body->addForce(transform().up() * data.JumpForce, ForceMode::VelocityChange);
    const float gravity = std::abs(runtime().physics().gravity().y);
    SpreadTowards(crossHairSettings.MaxSpread,
                  std::sqrt(data.MoveSpeed * gravity * data.JumpForce) * static_cast<float>(time().frameTime()));
}

void PlayerController::SpreadTowards(float target, float t) {
    float& spread = crossHairSettings.CrossHairSpread;
    spread += (target - spread) * std::clamp(t, 0.0f, 1.0f);
}

void PlayerController::CoverStep() {
    const PhysicsWorld& physics = runtime().physics();
    const auto backwards = [&](const Handle<Object>& shoulder) {
        const Object* s = shoulder.get();
        return s && physics.raycast(s->transform().position(), -s->transform().forward(), rayCastDistance).has_value();
    };
    const bool leftHit = backwards(leftShoulder);
    const bool rightHit = backwards(rightShoulder);

    desiredMoveDirection = Vec3(horizontal, 0, 0);
    if ((rightHit && horizontal > 0) || (leftHit && horizontal < 0)) {
        // The wall goes on that way: slide along it (no speed factor).
        desiredMoveDirection = transform().transformDirection(desiredMoveDirection);
        walking = glm::length(desiredMoveDirection) > 0;
        transform().translate(desiredMoveDirection * static_cast<float>(time().frameTime()));
    } else {
        walking = false;
        // Past the wall's end on the side the input points to: lean out.
        if (horizontal != 0) {
            isLeaning = true;
            if (Animator* a = animator.get()) a->setBool(kCrouchLeanParam, true);
        } else {
            isLeaning = false;
            if (Animator* a = animator.get()) a->setBool(kCrouchLeanParam, false);
        }
    }
}

void PlayerController::TouchLook() {
    const Input& input = runtime().input();
    const float half = static_cast<float>(static_cast<int>(input.screenSize().x) / 2);
    // With several touches the last one processed decides.
    for (const Touch& t : input.touches()) {
        if (t.position.x > half) {
            switch (t.phase) {
                case TouchPhase::Moved:
                    lookHor = t.delta.x;
                    lookVer = t.delta.y;
                    break;
                case TouchPhase::Began:
                case TouchPhase::Stationary:
                case TouchPhase::Ended:
                    lookHor = lookVer = 0;
                    break;
                case TouchPhase::Canceled:
                    break;
            }
        } else {
            lookHor = lookVer = 0;
        }
    }
}

void PlayerController::UpdateCrossHair() {
    const Object* root = crossHairSettings.CrossHairTransform.get();
    const Transform* shown = root ? CommonFunctions::GetActiveChildTransform(root->transform()) : nullptr;
    crossHair = shown ? shown->object().getComponent<RectTransform>() : nullptr;
    RectTransform* rect = crossHair.get();
    if (!rect) return;
    float& spread = crossHairSettings.CrossHairSpread;
    spread = std::clamp(spread, crossHairSettings.MinSpread, crossHairSettings.MaxSpread);
    rect->width = spread;
    rect->height = spread;
}

// ---- aiming ---------------------------------------------------------------------------------

void PlayerController::Aim(bool state) {
    isAimming = state;
    if (Animator* a = animator.get()) {
        a->setBool(kAimParam, state);
        a->setLayerWeight(kWeaponAimLayer, state ? 1.0f : 0.0f);
    }
    if (FreeLookRig* rig = aimCamera.get()) rig->setPriority(rig->priority + (state ? priorityBoostAmount : -priorityBoostAmount));
}

void PlayerController::OnItemEquip() {
    if (isAimming) Aim(false);
}

bool PlayerController::IsReloading() const {
    const Animator* a = animator.get();
    if (!a) return false;
    for (std::string_view layerName : {kWeaponAimLayer, kWeaponHolderLayer}) {
        const int layer = a->layerIndex(layerName);
        if (layer >= 0 && AnimationHelper::AnimationHelper::AnimatorIsPlaying(*a, kReloadState, layer)) return true;
    }
    return false;
}

void PlayerController::everyPhysicsStep() {
    if (!isAimming) return;
    const Object* cam = playerCamera.get();
    if (!cam) return;
    const Vec3 heading = flatCameraAxis(cam->transform().forward());
    if (glm::length(heading) < kNormalizeEpsilon) return;
    const float t = std::min(kAimTurnFactor, 1.0f);
    transform().setRotation(glm::slerp(transform().rotation(), lookRotation(heading, kUp), t));
}

// ---- after every frame ----------------------------------------------------------------------

void PlayerController::afterEveryFrame() {
    if (Animator* a = animator.get()) {
        // Plain writes after the frame step's damped ones: they decide this frame's "hor".
        if (walking) {
            a->setBool(kMovingParam, true);
            a->setFloat(kHorParam, isOnCover ? horizontal : glm::length(desiredMoveDirection));
            if (isOnCover) a->setBool(kCrouchDirectionParam, horizontal > 0);
        } else {
            a->setBool(kMovingParam, false);
            a->setFloat(kHorParam, 0);
        }
    }
    UpdateSpine();
    IKPass();
}

void PlayerController::UpdateSpine() {
    if (!isAimming) return;
    if (glm::length(spineRotation) <= kVectorTolerance) spineRotation = upperBodySettingsIK.SpineRotation;
    Object* spine = upperBodySettingsIK.Spine.get();
    const Object* target = upperBodySettingsIK.LookAt.get();
    if (!spine || !target) return;
    Transform& bone = spine->transform();
    bone.setRotation(lookRotation(target->transform().position() - bone.position(), kUp));
    bone.rotateLocal(spineRotation);
}

void PlayerController::IKPass() {
    if (!IsReloading()) return;
    if (Animator* a = animator.get()) a->setIKPositionWeight(IKGoal::LeftHand, 1);
}

// ---- cover and pick-up items ----------------------------------------------------------------

void PlayerController::RememberPickUpItem(Object& other) {
    if (other.layer() == pickUpItemLayer) currentPickUpItem = &other;
}

void PlayerController::onTriggerEnter(Object& other) {
    if (other.compareTag(kCoverTag)) canTakeCover = true;
    RememberPickUpItem(other);
}

bool PlayerController::coverPressed() const {
    const std::uint64_t frame = time().frameCount();
    if (!takesInput()) return false;
    // A frame may hold several physics steps: one press toggles cover once.
    if (coverToggleFrame_ == frame) return false;
    return runtime().input().keyDown(kCoverKey) || (unseenPressFrame_ && *unseenPressFrame_ + 1 == frame);
}

void PlayerController::onTriggerStay(Object& other) {
    if (other.compareTag(kCoverTag) && canTakeCover && coverPressed()) {
        coverToggleFrame_ = time().frameCount();
        unseenPressFrame_.reset();
        ToggleCover(other);
    }
    RememberPickUpItem(other);
}

void PlayerController::ToggleCover(Object& cover) {
    Animator* a = animator.get();
    if (isOnCover) {
        transform().setParent(nullptr);
        isLeaning = false;
        isOnCover = false;
        if (a) a->setBool(kCrouchParam, false);
        return;
    }
    transform().setParent(cover.transform().parent());
    if (a) {
        a->setBool(kMovingParam, false);
        a->setFloat(kHorParam, 0);
    }
    isOnCover = true;
    if (a) a->setBool(kCrouchParam, true);
    const Vec3 wallForward = cover.transform().forward();
    if (transform().localPosition().z > 0) {
        log().info("behind the wall");
        transform().setRotation(lookRotation(wallForward, kUp));
    } else {
        log().info("ahead of the wall");
        transform().setRotation(lookRotation(-wallForward, kUp));
    }
}

void PlayerController::onTriggerLeave(Object& other) {
    if (other.compareTag(kCoverTag)) canTakeCover = false;
    if (currentPickUpItem.get() == &other) currentPickUpItem.reset();
}

}  // namespace haulage::game::Veltmark
