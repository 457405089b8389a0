/*
 * Derives world poses from local ones by climbing the parent chain on every call, with no cached
 * result. The world setters convert back through the parent's pose, store local values only and
 * take a fresh change stamp. Changes to names, flags, parents and component lists are stored first
 * and then reported to the World, which refreshes look-up, order and activation.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <atomic>
#include <cassert>

#include "platform/core/component.h"
#include "platform/core/world.h"

namespace haulage {

// ---- Transform -----------------------------------------------------------------------------

Transform* Transform::parent() const { return parent_ ? &parent_->transform_ : nullptr; }

Transform& Transform::child(std::size_t i) const {
    assert(i < children_.size() && "child index out of range: check childCount() first");
    return children_[i]->transform_;
}

Mat4 Transform::localToWorld() const {
    // Translation * rotation * scale, written out: the same numbers as the three products
    // (every term they add is an exact zero or a product by one), without the products.
    Mat4 local = glm::mat4_cast(localRotation_);
    // Scaling the columns applies scale before rotation, so each local axis is stretched along
    // itself.
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = Vec4(localPosition_, 1.0f);
    return parent_ ? parent_->transform_.localToWorld() * local : local;
}

// One counter serves all transforms, so stamps from different ones can be compared. The first
// stamp is 1. Relaxed order is enough, as only the number itself matters and it guards no other
// data.
std::uint64_t Transform::nextChangeStamp() {
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

Vec3 Transform::position() const {
    return parent_ ? parent_->transform_.transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(const Vec3& world) {
    localPosition_ = parent_ ? parent_->transform_.inverseTransformPoint(world) : world;
    touch();
}

Quat Transform::rotation() const {
    return parent_ ? glm::normalize(parent_->transform_.rotation() * localRotation_) : localRotation_;
}

// Multiplying by the parent's inverse cancels the parent's turn when rotation() multiplies it back
// in.
void Transform::setRotation(const Quat& world) {
    const Quat q = glm::normalize(world);
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->transform_.rotation()) * q) : q;
    touch();
}

Vec3 Transform::lossyScale() const {
    return parent_ ? parent_->transform_.lossyScale() * localScale_ : localScale_;
}

// The world pose and realm are read before detaching, while the old parent chain still stands. The
// pose is put back only after the new link is made, because the setters convert through the
// current parent. Activation comes last, so callbacks see the finished pose and order.
void Transform::setParent(Transform* newParent, bool keepWorldPose) {
    Object* p = newParent ? newParent->owner_ : nullptr;
    if (p == parent_) return;
    // The climb starts at the new parent itself, so parenting an object to itself is caught too.
    for (Object* a = p; a; a = a->transform_.parent_)
        assert(a != owner_ && "setParent would make an object its own ancestor");
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    World& world = owner_->world();
    const Realm realm = owner_->realm();
    world.removeFromParentOrRoots(*owner_);
    if (p) {
        parent_ = p;
        p->transform_.children_.push_back(owner_);
    } else {
        world.addRoot(*owner_, realm);
    }
    if (keepWorldPose) {
        setPosition(worldPos);
        setRotation(worldRot);
        const Vec3 parentScale = p ? p->transform_.lossyScale() : Vec3(1);
        // Divided per axis: a world scale of 6 under a parent scale of 2 is stored as 3.
        localScale_ = worldScale / parentScale;
    }
    touch();
    world.orderChanged();
    world.refreshActivation(*owner_);
}

std::size_t Transform::siblingIndex() const {
    const auto& list = parent_ ? parent_->transform_.children_ : owner_->world().roots(owner_->realm());
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), owner_) - list.begin());
}

// Takes one name per step: "a/b" looks for "a" among the children, then "b" below it. Among
// children of the same name the first wins, with no return to the others if the rest of the path
// fails there. An empty path gives this transform, and a leading slash asks for a child with an
// empty name.
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Object* c : at->children_)
            if (c->name() == name) {
                next = &c->transform_;
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<Transform*>(at);
}

// The climb starts at the object itself, so a transform counts as a child of itself.
bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Object* a = owner_; a; a = a->transform_.parent_)
        if (&a->transform_ == &ancestor) return true;
    return false;
}

// ---- Object --------------------------------------------------------------------------------

Object::Object(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

Object::~Object() = default;

Runtime& Object::runtime() const { return world_->runtime(); }
RuntimeCore& Object::core() const { return world_->core(); }

void Object::setName(std::string name) {
    name_ = std::move(name);
    world_->indexChanged();
}

void Object::setTag(std::string tag) {
    tag_ = std::move(tag);
    world_->indexChanged();
}

void Object::setLayer(int layer) {
    assert(layer >= 0 && layer < 32 && "layers are 0 to 31");
    layer_ = layer;
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->refreshActivation(*this);
}

// The reference is taken before the move empties the pointer. The owner is set and the component
// listed before activated() runs, so it can already reach its object and be found there.
Component& Object::attach(std::unique_ptr<Component> component) {
    assert(component && !component->object_ && "a component belongs to one object");
    Component& c = *component;
    c.object_ = this;
    components_.push_back(std::move(component));
    world_->orderChanged();
    if (activeInHierarchy_) c.activated();
    return c;
}

void Object::destroy() { world_->destroy(*this); }

Realm Object::realm() const {
    const Object* root = this;
    while (root->transform_.parent_) root = root->transform_.parent_;
    return root->rootRealm_;
}

std::string Object::path() const {
    std::string p = name_;
    // Each ancestor goes in front: "Wheel" under "Truck" becomes "/Truck/Wheel".
    for (const Object* a = transform_.parent_; a; a = a->transform_.parent_) p = a->name_ + "/" + p;
    return "/" + p;
}

}  // namespace haulage
