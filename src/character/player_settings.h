#pragma once
// The character controller's tuning record and the small settings records a scene fills in:
// where the ground probe is, the crosshair and its spread, and the upper body's aim pose.

#include <cstdint>
#include <string_view>

#include "platform/core/class_info.h"
#include "platform/core/math.h"

namespace haulage::game {

/// Tuning of the on-foot character, shared by the scenes that use it.
struct PlayerData {
    float StartAnimTime = 0.3f;  ///< damping time of the locomotion parameters when moving
    float StopAnimTime = 0.15f;  ///< damping time when stopping
    bool isCarring = false;
    float AimMovement = 0;       ///< walking speed while aiming
    float AllowPlayerMovement = 0.1f;  ///< input strength above which the character moves
    float DesiredRotationSpeed = 0.1f; ///< fraction of the turn towards the walking direction per frame
    float GroundCheckDistance = 0;     ///< radius of the ground sphere
    std::int32_t GroundCheckLayer = 0; ///< layer mask of the ground
    float JumpForce = 0;               ///< upward velocity change
    float MoveSpeed = 0;               ///< walking speed
};

}  // namespace haulage::game

namespace haulage::game::Veltmark {

struct GroundCheckerSettings {
    Handle<Object> GroundcheckerTransform;  ///< at the feet
};

struct CrossHairSettings {
    /// Parent of the crosshair variants; its first active child is the one shown.
    Handle<Object> CrossHairTransform;
    float CrossHairSpread = 0;  ///< current spread, also the crosshair's width and height
    float MinSpread = 0;
    float MaxSpread = 0;
};

}  // namespace haulage::game::Veltmark

namespace haulage::game::Veltmark::IKHepler {

struct UpperBodySettingsIK {
    Handle<Object> LookAt;  ///< what the spine aims at
    Handle<Object> Spine;
    Vec3 SpineRotation{0};  ///< Euler degrees added after aiming the spine
};

}  // namespace haulage::game::Veltmark::IKHepler

namespace haulage {

template <>
struct RecordDescription<game::PlayerData> {
    using Self = game::PlayerData;
    static constexpr std::string_view name = "PlayerData";
    static void describe(RecordFields<Self>& r) {
        r.HL_FIELD(StartAnimTime)
            .HL_FIELD(StopAnimTime)
            .HL_FIELD(isCarring)
            .HL_FIELD(AimMovement)
            .HL_FIELD(AllowPlayerMovement)
            .HL_FIELD(DesiredRotationSpeed)
            .HL_FIELD(GroundCheckDistance)
            .HL_FIELD(GroundCheckLayer)
            .HL_FIELD(JumpForce)
            .HL_FIELD(MoveSpeed);
    }
};
template <>
struct RecordDescription<game::Veltmark::GroundCheckerSettings> {
    using Self = game::Veltmark::GroundCheckerSettings;
    static constexpr std::string_view name = "GroundCheckerSettings";
    static void describe(RecordFields<Self>& r) { r.HL_FIELD(GroundcheckerTransform); }
};
template <>
struct RecordDescription<game::Veltmark::CrossHairSettings> {
    using Self = game::Veltmark::CrossHairSettings;
    static constexpr std::string_view name = "CrossHairSettings";
    static void describe(RecordFields<Self>& r) {
        r.HL_FIELD(CrossHairTransform).HL_FIELD(CrossHairSpread).HL_FIELD(MinSpread).HL_FIELD(MaxSpread);
    }
};
template <>
struct RecordDescription<game::Veltmark::IKHepler::UpperBodySettingsIK> {
    using Self = game::Veltmark::IKHepler::UpperBodySettingsIK;
    static constexpr std::string_view name = "UpperBodySettingsIK";
    static void describe(RecordFields<Self>& r) { r.HL_FIELD(LookAt).HL_FIELD(Spine).HL_FIELD(SpineRotation); }
};

}  // namespace haulage
