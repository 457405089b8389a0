#pragma once
// The on-foot character seen from behind. It walks relative to the camera's heading and turns
// towards where it walks, checks the ground under its feet, jumps, aims (an animation layer, a
// higher-priority aim camera and an upper-body pose), takes cover along volumes tagged "Cover"
// (sliding sideways while the wall is behind it and leaning out at the wall's ends), remembers
// the pick-up item it stands in, and sizes a crosshair whose spread opens while it moves or
// jumps and closes while it stands. With touch controls, drags on the right half of the screen
// become the camera rig's look axes.
//
// It takes the player's input only while the level is under way: not while one of its `panels`
// is shown (the level's opening instruction and offers, the pause and result panels) and not
// while the game's time stands still; then it stands and the camera holds. With desktop controls
// it locks the mouse cursor exactly while it takes input, and frees it when it is switched off.
//
// It carries the hooks of a weapon system (fire, magazine, switch); in this game they do
// nothing or only track state.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "character/player_settings.h"
#include "character/weapon.h"
#include "platform/core/class_info.h"
#include "platform/input/free_look_rig.h"
#include "platform/input/on_screen_joystick.h"
#include "platform/media/animator.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/rect_transform.h"

namespace haulage::game::Veltmark {

class PlayerController : public Behaviour {
    HAULAGE_CLASS(PlayerController)
public:
    /// The input keys it reads on the desktop, and the on-screen buttons' keys.
    /// A right-button click: a press let go without turning the view.
    static constexpr std::string_view kAimKey = "MouseRightClick";
    static constexpr std::string_view kJumpKey = "Space";
    static constexpr std::string_view kCoverKey = "C";
    static constexpr std::string_view kAimButton = "Aim";
    static constexpr std::string_view kJumpButton = "Jump";
    /// How far down the air-time ray looks for ground.
    static constexpr float kGroundRayLength = 100;

    PlayerData data;
    CrossHairSettings crossHairSettings;
    Handle<Object> leftShoulder;
    Handle<Object> rightShoulder;
    float rayCastDistance = 0.5f;
    bool isLeaning = false;
    bool isOnCover = false;
    float touchSensitivity = 10;
    /// The layer of pick-up items.
    std::int32_t pickUpItemLayer = 9;
    /// While one of these is shown the character takes no input.
    std::vector<Handle<Object>> panels;

    static void describe(Describe<PlayerController>& d) {
        d.HL_FIELD(aimCamera)
            .HL_FIELD(isAimming)
            .HL_FIELD(priorityBoostAmount)
            .HL_FIELD(data)
            .HL_FIELD(crossHairSettings)
            .HL_FIELD(animator)
            .HL_FIELD(crossHair)
            .HL_FIELD(playerCamera)
            .HL_FIELD(playerRigidbody)
            .HL_FIELD(leftShoulder)
            .HL_FIELD(rightShoulder)
            .HL_FIELD(rayCastDistance)
            .HL_FIELD(isLeaning)
            .HL_FIELD(isOnCover)
            .HL_FIELD(walking)
            .HL_FIELD(canTakeCover)
            .HL_FIELD(upperBodySettingsIK)
            .HL_FIELD(spineRotation)
            .HL_FIELD(currentPickUpItem)
            .HL_FIELD(groundChecker)
            .HL_FIELD(isGrounded)
            .HL_FIELD(horizontal)
            .HL_FIELD(vertical)
            .HL_FIELD(speed)
            .HL_FIELD(desiredMoveDirection)
            .HL_FIELD(playerVeloticy)
            .HL_FIELD(joystick)
            .HL_FIELD(touchSensitivity)
            .HL_FIELD(lookVer)
            .HL_FIELD(lookHor)
            .HL_FIELD(isSwitching)
            .HL_FIELD(pickUpItemLayer)
            .HL_FIELD(panels)
            .HL_OP(Aim)
            .HL_OP(HandleAxisInputDelegate)
            .HL_OP(OnItemEquip)
            .HL_OP(OnSwitchStart)
            .HL_OP(OnSwitchEnd)
            .HL_OP(OnFire)
            .HL_OP(OnMagOut)
            .HL_OP(OnMagIn)
            .HL_OP(DropMag)
            .HL_OP(PickNewMag)
            .HL_OP(OnBolt)
            .HL_OP(OnSwitch)
            .HL_OP(OnWeaponSwitch)
            .HL_OP(OnWeaponPickUp)
            .HL_OP(UpdateBulletOnReload)
            .HL_OP(CheckForEquipedWeapon)
            .HL_OP(GenerateRecoil)
            .HL_OP(ShowPickUpMenu)
            .HL_OP(HidePickUpMenu)
            .HL_OP(FireInput);
    }

    /// Enters or leaves aiming. Not guarded: entering twice raises the aim camera twice.
    void Aim(bool state);
    /// The camera rig's look axes: "Mouse X" and "Mouse Y" are this frame's touch look deltas
    /// over `touchSensitivity` while the screen is touched, and the input's axes otherwise.
    float HandleAxisInputDelegate(std::string axisName);

    // ---- animation events ----------------------------------------------------------------
    void OnItemEquip();
    void OnSwitchStart() { isSwitching = true; }
    void OnSwitchEnd() { isSwitching = false; }
    // The weapon system's hooks: nothing to do in this game.
    void OnFire() {}
    void OnMagOut() {}
    void OnMagIn() {}
    void DropMag() {}
    void PickNewMag() {}
    void OnBolt() {}
    void OnSwitch(std::int32_t) {}
    void OnWeaponSwitch(std::int32_t) {}
    void OnWeaponPickUp(Handle<Weapon>) {}
    void UpdateBulletOnReload() {}
    void CheckForEquipedWeapon() {}
    void OnTargetHit(const RaycastHit&) {}
    void GenerateRecoil() {}
    void ShowPickUpMenu() {}
    void HidePickUpMenu() {}
    void FireInput() {}

    /// A reload animation is playing on the "WeaponAim" layer, or else on "WeaponHolder".
    bool IsReloading() const;
    /// Whether it takes the player's input this frame (no panel shown, time running).
    bool takesInput() const;
    /// The pick-up item the character stands in, or null.
    Object* pickUpItem() const { return currentPickUpItem.get(); }

    void onCreated() override;
    void onDestroyed() override;
    void onDisabled() override;
    void everyFrame() override;
    void everyPhysicsStep() override;
    void afterEveryFrame() override;
    void onTriggerEnter(Object& other) override;
    void onTriggerStay(Object& other) override;
    void onTriggerLeave(Object& other) override;

private:
    bool mobileControl() const;
    bool aimPressed() const;
    bool jumpPressed() const;
    float moveAxis(std::string_view axisName);
    /// `step` shortened so the walker's axis stops at the face of a wall or gate in its way.
    Vec3 clearStep(const Vec3& step) const;

    void GroundCheck();
    void MovementInput(bool live);
    void Walk();
    void Jump();
    void CoverStep();
    void TouchLook();
    void UpdateCrossHair();
    void UpdateSpine();
    void IKPass();
    void ToggleCover(Object& cover);
    void RememberPickUpItem(Object& other);
    /// Moves the crosshair spread towards `target` by the fraction t (clamped to 0-1).
    void SpreadTowards(float target, float t);
    /// The camera's heading with its vertical part dropped (zero when it has none).
    Vec3 flatCameraAxis(Vec3 axis) const;

    Handle<FreeLookRig> aimCamera;
    bool isAimming = false;
    std::int32_t priorityBoostAmount = 10;
    Handle<Animator> animator;
    Handle<RectTransform> crossHair;
    Handle<Object> playerCamera;
    Handle<RigidBody> playerRigidbody;
    bool walking = false;
    bool canTakeCover = false;
    IKHepler::UpperBodySettingsIK upperBodySettingsIK;
    Vec3 spineRotation{0};
    Handle<Object> currentPickUpItem;
    GroundCheckerSettings groundChecker;
    bool isGrounded = false;
    float horizontal = 0;
    float vertical = 0;
    float speed = 0;
    Vec3 desiredMoveDirection{0};
    float playerVeloticy = 0;
    Handle<OnScreenJoystick> joystick;
    float lookVer = 0;
    float lookHor = 0;
    bool isSwitching = false;
    /// Whether C was pressed for the cover toggle: this frame, or in the previous frame when that
    /// frame had no physics step to see it; once per frame.
    bool coverPressed() const;

    /// Locks the cursor while walking with desktop controls, frees it otherwise.
    void holdCursor(bool walking);

    bool lockedCursor_ = false;                     // this controller locked the cursor
    std::uint64_t coverToggleFrame_ = 0;            // the frame whose press has been used
    std::optional<std::uint64_t> unseenPressFrame_;  // a press no physics step has seen yet
};

}  // namespace haulage::game::Veltmark
