#pragma once
// Small helpers for the character's content: item names and icons, damage forwarding, layer
// masks, the active child of a transform and turning about the vertical axis only.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace haulage::game::Veltmark {

class CommonFunctions {
public:
    /// The icon of the object's IItemImage component; none when it has no such component.
    static std::optional<std::string> GetItemImage(const Object& object);
    /// The name of the object's IItemName component; none when it has no such component.
    static std::optional<std::string> GetItemName(const Object& object);
    /// Forwards to the object's IDamageable component; nothing when it has none.
    static void ApplyDamage(const Object& object, float damage, Vec3 damagePoint);
    /// Whether the object's layer is in the mask. The test is made as a signed 32-bit number
    /// (mask AND 1 << layer, greater than 0), so layer 31, the sign bit, is never in a mask.
    static bool IsInLayerMask(const Object& object, std::int32_t layerMask);
    /// The first direct child, in child order, whose own active flag is set; null when none is.
    static Transform* GetActiveChildTransform(const Transform& transform);
    /// Turns `transform` towards the target's position at its own height, so that it turns
    /// about the vertical axis only.
    static void LookAtTargetWithoutChaningY(Transform& transform, const Transform& target);
};

}  // namespace haulage::game::Veltmark
