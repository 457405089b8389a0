#pragma once
// What the on-foot character's items and weapons are made of: the item interfaces a component
// may implement, the weapon and enemy enumerations, and the two records that place weapons
// on the character.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/class_info.h"
#include "platform/core/math.h"

namespace haulage::game::Veltmark {

/// An item with a display name.
class IItemName {
public:
    virtual ~IItemName() = default;
    virtual std::string GetItemName() const = 0;
};

/// An item with an icon (a sprite of the game's art, by name).
class IItemImage {
public:
    virtual ~IItemImage() = default;
    virtual std::string GetItemImage() const = 0;
};

/// Something that takes damage at a world point.
class IDamageable {
public:
    virtual ~IDamageable() = default;
    virtual void ApplyDamage(float damage, Vec3 damagePoint) = 0;
};

enum class WeaponType : std::int32_t { PrimaryWeapon = 0, SecondaryWeapon = 1 };
enum class FireMode : std::int32_t { Single = 0, Auto = 1 };
enum class AIType : std::int32_t { Melee = 0, Range = 1 };

/// Where a weapon sits relative to a holder: a local position and Euler degrees.
struct WeaponPositionData {
    Vec3 Position{0};
    Vec3 Rotation{0};
};

/// The character's weapon mounts and what its shots hit.
struct PlayerWeaponSettings {
    Handle<Object> WeaponHolder;
    Handle<Object> MagHolder;
    Handle<Object> PrimaryWeaponSlots;
    Handle<Object> SecondaryWeaponSlot;
    std::int32_t DamageLayer = 0;  ///< layer mask
    Handle<Object> BulletHole;     ///< template
    std::int32_t BulletHoleLayer = 0;  ///< layer mask
};

}  // namespace haulage::game::Veltmark

namespace haulage {

template <>
struct EnumDescription<game::Veltmark::WeaponType> {
    static constexpr std::pair<game::Veltmark::WeaponType, std::string_view> entries[] = {
        {game::Veltmark::WeaponType::PrimaryWeapon, "PrimaryWeapon"},
        {game::Veltmark::WeaponType::SecondaryWeapon, "SecondaryWeapon"}};
};
template <>
struct EnumDescription<game::Veltmark::FireMode> {
    static constexpr std::pair<game::Veltmark::FireMode, std::string_view> entries[] = {
        {game::Veltmark::FireMode::Single, "Single"}, {game::Veltmark::FireMode::Auto, "Auto"}};
};
template <>
struct EnumDescription<game::Veltmark::AIType> {
    static constexpr std::pair<game::Veltmark::AIType, std::string_view> entries[] = {
        {game::Veltmark::AIType::Melee, "Melee"}, {game::Veltmark::AIType::Range, "Range"}};
};

template <>
struct RecordDescription<game::Veltmark::WeaponPositionData> {
    using Self = game::Veltmark::WeaponPositionData;
    static constexpr std::string_view name = "WeaponPositionData";
    static void describe(RecordFields<Self>& r) { r.HL_FIELD(Position).HL_FIELD(Rotation); }
};
template <>
struct RecordDescription<game::Veltmark::PlayerWeaponSettings> {
    using Self = game::Veltmark::PlayerWeaponSettings;
    static constexpr std::string_view name = "PlayerWeaponSettings";
    static void describe(RecordFields<Self>& r) {
        r.HL_FIELD(WeaponHolder)
            .HL_FIELD(MagHolder)
            .HL_FIELD(PrimaryWeaponSlots)
            .HL_FIELD(SecondaryWeaponSlot)
            .HL_FIELD(DamageLayer)
            .HL_FIELD(BulletHole)
            .HL_FIELD(BulletHoleLayer);
    }
};

}  // namespace haulage
