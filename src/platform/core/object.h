#pragma once
// Objects, their transforms and their components.
//
// An object has a name, its own active flag, a tag, a layer, a transform and an ordered list of
// components. It is active in the hierarchy when it and all its ancestors have their own flag
// set. Objects are created, activated and destroyed through the World that owns them.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace haulage {

class Object;
class Component;
class World;
class Runtime;
class RuntimeCore;

/// Position, rotation and scale relative to the parent, with the world pose derived on demand.
class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner), stamp_(nextChangeStamp()) {}

    Object& object() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(const Vec3& p) {
        localPosition_ = p;
        touch();
    }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(const Quat& q) {
        localRotation_ = glm::normalize(q);
        touch();
    }
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) {
        localRotation_ = quatFromEuler(degrees);
        touch();
    }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(const Vec3& s) {
        localScale_ = s;
        touch();
    }

    Vec3 position() const;
    void setPosition(const Vec3& world);
    Quat rotation() const;
    void setRotation(const Quat& world);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    /// Scale accumulated down the hierarchy (exact for unrotated or uniformly scaled parents).
    Vec3 lossyScale() const;
    void setPositionAndRotation(const Vec3& p, const Quat& q) {
        setPosition(p);
        setRotation(q);
    }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    Mat4 localToWorld() const;
    Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    Vec3 transformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1)); }
    Vec3 inverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocal() * Vec4(world, 1)); }
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }

    void translate(const Vec3& worldOffset) { setPosition(position() + worldOffset); }
    /// Turns by Euler degrees about the object's own axes.
    void rotateLocal(const Vec3& degrees) { setLocalRotation(localRotation_ * quatFromEuler(degrees)); }

    Transform* parent() const;
    /// Re-parents; keeps the world pose unless `keepWorldPose` is false. Null makes it a root
    /// of its scene. May activate or deactivate the object (callbacks run inside this call).
    void setParent(Transform* parent, bool keepWorldPose = true);
    std::size_t childCount() const { return children_.size(); }
    Transform& child(std::size_t i) const;
    /// Position among its parent's children (or among the scene's roots).
    std::size_t siblingIndex() const;
    /// A descendant by a '/'-separated path of names, or null.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;

    /// When this transform last changed (its local pose, scale or parent), from one counter
    /// that only rises: a pose worked out from a chain of transforms still holds while no
    /// transform on the chain has a newer stamp than the one taken with it.
    std::uint64_t changeStamp() const { return stamp_; }

private:
    friend class Object;
    friend class World;
    void touch() { stamp_ = nextChangeStamp(); }
    static std::uint64_t nextChangeStamp();
    Object* owner_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t stamp_;
};

/// Where an object's root lives: the loaded scene, the persistent root (survives scene loads),
/// the template store (templates for instantiation; never active, never run), or staging (a
/// scene or copy being put together, activated when complete).
enum class Realm { Scene, Persistent, Template, Staging };

class Object final : public Trackable {
public:
    Object(World& world, std::string name);
    ~Object() override;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    /// Renaming and re-tagging keep the world's look-up indices up to date.
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Sets the own active flag. Activation and deactivation callbacks of this object and its
    /// descendants run inside this call.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    /// Adds a component; on an object active in the hierarchy, a behaviour's "when created"
    /// and "when enabled" run inside this call.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    /// Attaches a component made elsewhere (the scene loader and instantiation use this).
    Component& attach(std::unique_ptr<Component> component);

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// This object's component or the first one found depth-first below it.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (Object* c : transform_.children_)
            if (auto* t = c->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const Object* o = this; o; o = o->transform_.parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    std::span<const std::unique_ptr<Component>> components() const { return components_; }

    /// Asks for destruction at the end of the frame; until then the object still exists.
    void destroy();
    bool destroyRequested() const { return destroyRequested_; }

    World& world() const { return *world_; }
    /// The whole runtime (for code above it); the layers below use core().
    Runtime& runtime() const;
    RuntimeCore& core() const;
    Realm realm() const;

    /// "Root/Child/Object" from the top of its hierarchy.
    std::string path() const;

private:
    friend class World;
    friend class Transform;
    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyRequested_ = false;
    bool dying_ = false;              // being destroyed: can no longer become active
    std::size_t slot_ = 0;            // position in World::objects_
    Realm rootRealm_ = Realm::Scene;  // meaningful on roots; children take their root's
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

/// Sets the own active flag of the object `object` names; an empty handle (never set, or its
/// object destroyed) is left alone.
inline void setActive(const Handle<Object>& object, bool active) {
    if (Object* o = object.get()) o->setActive(active);
}

}  // namespace haulage
