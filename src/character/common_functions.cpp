/*
 * Stateless helpers that work on the object or transform passed in. The item and damage helpers
 * look through an object's components for one that implements the interface they need, and a
 * missing one is a normal result, not an error. The rest test layers, pick a child or set a
 * rotation directly.
 */
#include "character/common_functions.h"

#include "character/items.h"
#include "platform/core/component.h"

namespace haulage::game::Veltmark {

namespace {
/// The first component of the object that implements interface I, or null.
template <class I>
I* implementation(const Object& object) {
    // With several matching components, the first in component order wins and the others are
    // ignored.
    for (const auto& c : object.components())
        if (auto* i = dynamic_cast<I*>(c.get())) return i;
    return nullptr;
}
}  // namespace

std::optional<std::string> CommonFunctions::GetItemImage(const Object& object) {
    if (const IItemImage* item = implementation<IItemImage>(object)) return item->GetItemImage();
    return std::nullopt;
}

std::optional<std::string> CommonFunctions::GetItemName(const Object& object) {
    if (const IItemName* item = implementation<IItemName>(object)) return item->GetItemName();
    return std::nullopt;
}

void CommonFunctions::ApplyDamage(const Object& object, float damage, Vec3 damagePoint) {
    if (IDamageable* target = implementation<IDamageable>(object)) target->ApplyDamage(damage, damagePoint);
}

bool CommonFunctions::IsInLayerMask(const Object& object, std::int32_t layerMask) {
    // Layer 3 gives bit 8, so a mask of 12 matches and a mask of 4 does not. The shift is unsigned
    // so that layer 31 stays well defined.
    const auto bit = static_cast<std::uint32_t>(1) << (object.layer() % 32);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(layerMask) & bit) > 0;
}

Transform* CommonFunctions::GetActiveChildTransform(const Transform& transform) {
    for (std::size_t i = 0; i < transform.childCount(); ++i) {
        Transform& child = transform.child(i);
        // Only the child's own flag counts, so a child can be returned while its parent is
        // inactive.
        if (child.object().activeSelf()) return &child;
    }
    return nullptr;
}

void CommonFunctions::LookAtTargetWithoutChaningY(Transform& transform, const Transform& target) {
    Vec3 aim = target.position();
    aim.y = transform.position().y;
    const Vec3 direction = aim - transform.position();
    // This is a squared length, so the cut-off is a horizontal distance of 0.00001; a target
    // straight above or below also stops here.
    if (glm::dot(direction, direction) < 1e-10f) return;  // standing on the target: no heading
    transform.setRotation(lookRotation(direction, kUp));
}

}  // namespace haulage::game::Veltmark
