#pragma once
// A weapon the character can hold: its tuning (a shared record), the parts of its model the
// animations use, and its ammunition. Its firing animation ejects spent cases.

#include <cstdint>
#include <random>
#include <string>

#include "character/items.h"
#include "platform/core/class_info.h"
#include "platform/media/particle_system.h"

namespace haulage::game {

/// A weapon's tuning, shared by every copy of it.
struct WeaponData {
    std::string WeaponImage;  ///< sprite
    std::string WeaponName;
    Veltmark::WeaponPositionData WeaponHolderTransform;
    Veltmark::WeaponPositionData WeaponSlotTransform;
    Veltmark::WeaponPositionData MagTransform;
    float Damage = 0;
    float FireRate = 0;
    std::int32_t MagSize = 0;
    float Range = 0;
    std::int32_t WeaponIndex = 0;
    Handle<Object> BulletCase;  ///< template of a spent case (with a rigid body)
    float BulletEjectingSpeed = 5;  ///< units per second
    Veltmark::WeaponType weaponType = Veltmark::WeaponType::PrimaryWeapon;
    Veltmark::FireMode fireMode = Veltmark::FireMode::Auto;
    float Duration = 0;
    float HorizontalRecoil = 0;
    float VerticalRecoil = 0;
    float CrossHairSpread = 0;
    float WeaponSpread = 0;
    std::string BoltSound;  ///< audio clips, by name
    std::string EmptySound;
    std::string FireSound;
    std::string MagInSound;
    std::string MagOutSound;
};

class Weapon : public Behaviour, public Veltmark::IItemName, public Veltmark::IItemImage {
    HAULAGE_CLASS(Weapon)
public:
    /// How long an ejected case lies before it is removed, in game seconds.
    static constexpr double kCaseLifetime = 10;

    WeaponData data;
    std::string animator;  ///< the character's animator controller while this weapon is held
    Handle<Object> leftHandRef;
    Handle<Object> firePoint;
    Handle<ParticleSystem> muzzelFlash;
    Handle<Object> mag;
    Handle<Object> magRef;
    Handle<Object> spawnCaseTransform;
    std::int32_t totalAmmo = 0;
    std::int32_t currentAmmo = 0;
    float nextFire = 0;

    static void describe(Describe<Weapon>& d) {
        d.HL_FIELD(data)
            .HL_FIELD(animator)
            .HL_FIELD(leftHandRef)
            .HL_FIELD(firePoint)
            .HL_FIELD(muzzelFlash)
            .HL_FIELD(mag)
            .HL_FIELD(magRef)
            .HL_FIELD(spawnCaseTransform)
            .HL_FIELD(totalAmmo)
            .HL_FIELD(currentAmmo)
            .HL_FIELD(nextFire)
            .HL_OP(OnCaseOut);
    }

    std::string GetItemName() const override { return data.WeaponName; }
    std::string GetItemImage() const override { return data.WeaponImage; }

    /// Ejects a spent case at `spawnCaseTransform`: thrown out to the right with a spin and a
    /// hop, and removed after kCaseLifetime.
    void OnCaseOut();

private:
    Sequence removeLater(Handle<Object> spentCase);

    std::minstd_rand random_{0x5eed};  // a fixed seed keeps scripted runs repeatable
};

}  // namespace haulage::game

namespace haulage {

template <>
struct RecordDescription<game::WeaponData> {
    using Self = game::WeaponData;
    static constexpr std::string_view name = "WeaponData";
    static void describe(RecordFields<Self>& r) {
        r.HL_FIELD(WeaponImage)
            .HL_FIELD(WeaponName)
            .HL_FIELD(WeaponHolderTransform)
            .HL_FIELD(WeaponSlotTransform)
            .HL_FIELD(MagTransform)
            .HL_FIELD(Damage)
            .HL_FIELD(FireRate)
            .HL_FIELD(MagSize)
            .HL_FIELD(Range)
            .HL_FIELD(WeaponIndex)
            .HL_FIELD(BulletCase)
            .HL_FIELD(BulletEjectingSpeed)
            .HL_FIELD(weaponType)
            .HL_FIELD(fireMode)
            .HL_FIELD(Duration)
            .HL_FIELD(HorizontalRecoil)
            .HL_FIELD(VerticalRecoil)
            .HL_FIELD(CrossHairSpread)
            .HL_FIELD(WeaponSpread)
            .HL_FIELD(BoltSound)
            .HL_FIELD(EmptySound)
            .HL_FIELD(FireSound)
            .HL_FIELD(MagInSound)
            .HL_FIELD(MagOutSound);
    }
};

}  // namespace haulage
