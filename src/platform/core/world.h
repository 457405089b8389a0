#pragma once
// The world: every object of the run, their activation, instantiation, deferred destruction,
// the run order of behaviours, and the find operations.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"

namespace haulage {

class Runtime;
class RuntimeCore;

class World {
public:
    explicit World(RuntimeCore& core);
    /// Destroys every object ("when disabled", then "when destroyed").
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    RuntimeCore& core() const { return core_; }
    Runtime& runtime() const;

    /// A new object with its own flag set, last among its parent's children, or the last root
    /// of the loaded scene when `parent` is null. Active at once when its parent is.
    Object& create(std::string name, Transform* parent = nullptr);
    /// A new root in the template store: never active, never run; instantiate() copies it.
    Object& createTemplate(std::string name);
    /// A new root held out of play until activateStaged(): the scene builder puts a whole
    /// scene together under these, so no callback runs before the scene is complete.
    Object& createStaged(std::string name);
    /// Moves every staged root, in order, to the end of the loaded scene's roots and activates
    /// them (depth-first, "when created" and "when enabled" per component).
    void activateStaged();

    /// A copy of `original` and its descendants with every component; references inside the
    /// copied subtree point at the copies. Placed under `parent` (or as a scene root) with
    /// `original`'s local pose, then activated if its flags say so.
    Object& instantiate(const Object& original, Transform* parent = nullptr);
    Object& instantiate(const Object& original, const Vec3& position, const Quat& rotation, Transform* parent = nullptr);

    /// A copy of `original` held out of play as a staged root (activated with the rest of the
    /// staged roots, or placed and activated by the caller's setParent); the scene loader
    /// builds prefab instances with it.
    Object& instantiateStaged(const Object& original) { return stagedCopy(original); }

    /// Moves a staged root to the template store (a finished prefab).
    void toTemplate(Object& stagedRoot);

    /// Destruction at the end of the frame (both are no-ops for something already marked).
    void destroy(Object& object);
    void destroy(Component& component);
    /// Moves the object (as a root) to the persistent root; it survives scene loads.
    void keepAcrossLoads(Object& object);

    const std::vector<Object*>& roots(Realm realm) const;
    std::size_t objectCount() const { return objects_.size(); }

    /// The first object active in the hierarchy with this name, in run order, or null.
    Object* findByName(std::string_view name) const;
    /// The first active object with this tag, or null.
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    /// The first live behaviour or runtime component of class T (or derived from it) among
    /// active loaded objects, in load order.
    template <class T>
    T* findFirst() const {
        const auto& candidates = componentsOf(typeid(T), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
        for (Component* c : candidates) {
            if (!c->object().activeInHierarchy()) continue;
            if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isLive()) continue;
            return static_cast<T*>(dynamic_cast<T*>(c));
        }
        return nullptr;
    }
    /// Every live behaviour or runtime component of class T (or derived from it) on active
    /// loaded objects, in load order.
    template <class T>
    std::vector<T*> findAll() const {
        std::vector<T*> out;
        for (Component* c : componentsOf(typeid(T), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; })) {
            if (!c->object().activeInHierarchy()) continue;
            if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->isLive()) continue;
            out.push_back(dynamic_cast<T*>(c));
        }
        return out;
    }
    /// Every loaded object (persistent first, then the scene), depth-first.
    void visitLoaded(const std::function<void(Object&)>& visit) const;
    /// The same objects as a list, kept between changes of the hierarchy (do not hold it
    /// across a change: it is rebuilt).
    const std::vector<Object*>& loadedObjects() const;

    /// Behaviours in run order: persistent objects, then the scene's objects in hierarchy
    /// order (roots instantiated at run time come after those the scene file made, in creation
    /// order). A copy: callbacks may change the world while the caller walks it.
    std::vector<Behaviour*> behavioursInOrder();

    // ---- for the runtime and the scene manager ------------------------------------------
    /// Destroys what was marked for destruction this frame (frame step 9).
    void flushDestroyed();
    /// Destroys every object of the loaded scene at once (a scene load).
    void unloadScene();
    /// Destroys staged roots at once: `root` alone, or every one (a scene that failed to build).
    void discardStaged(Object* root = nullptr);

private:
    friend class Object;
    friend class Transform;
    friend class Behaviour;

    Object& makeObject(std::string name);
    std::vector<Object*>& rootList(Realm realm);
    void addRoot(Object& o, Realm realm);
    void removeFromParentOrRoots(Object& o);
    /// Brings `o` and its descendants up to date with their flags: runs activation or
    /// deactivation callbacks where active-in-hierarchy changed.
    void refreshActivation(Object& o);
    void destroyNow(Object& o);
    void markDying(Object& o);
    void deleteTree(Object& o);
    Object& stagedCopy(const Object& original);
    void placeStaged(Object& copy, Transform* parent);
    Object& cloneTree(const Object& original, Transform* parent, std::vector<std::pair<TrackId, Trackable*>>& map);
    void orderChanged() {
        orderDirty_ = true;
        indexChanged();
    }
    /// Names, tags, the hierarchy or the components changed: the look-up indices are stale.
    void indexChanged() { index_.stale = true; }
    /// Loaded components that `matches` accepts, in load order; `query` names the question,
    /// so each kind of question is answered by one scan per change of the world.
    const std::vector<Component*>& componentsOf(std::type_index query, bool (*matches)(const Component&)) const;
    void rebuildIndex() const;

    RuntimeCore& core_;
    std::vector<std::unique_ptr<Object>> objects_;  // every object; Object::slot_ indexes it
    std::vector<Object*> sceneRoots_;
    std::vector<Object*> persistentRoots_;
    std::vector<Object*> templateRoots_;
    std::vector<Object*> stagedRoots_;
    std::vector<Handle<Object>> doomedObjects_;
    std::vector<Handle<Component>> doomedComponents_;
    std::vector<Behaviour*> order_;
    bool orderDirty_ = true;
    bool tearingDown_ = false;

    /// Look-ups by name, tag and class without walking every object: the loaded objects in
    /// load order, and for each name and tag the objects that carry it, in the same order.
    /// Rebuilt on the first look-up after a change; answers filter by activity, which changes
    /// far more often than the hierarchy and costs nothing to check.
    struct Index {
        bool stale = true;
        std::vector<Object*> loaded;
        std::unordered_map<std::string, std::vector<Object*>> byName;
        std::unordered_map<std::string, std::vector<Object*>> byTag;
        std::unordered_map<std::type_index, std::vector<Component*>> byClass;
    };
    mutable Index index_;
};

}  // namespace haulage
