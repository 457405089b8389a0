#include "platform/core/world.h"

#include <algorithm>
#include <cassert>

#include "platform/core/class_info.h"
#include "platform/core/runtime_core.h"

namespace haulage {

World::World(RuntimeCore& core) : core_(core) {}

Runtime& World::runtime() const { return core_.runtime(); }

World::~World() {
    tearingDown_ = true;
    // Persistent objects last, like a scene unload followed by the end of the run.
    for (auto* list : {&stagedRoots_, &sceneRoots_, &persistentRoots_, &templateRoots_})
        while (!list->empty()) destroyNow(*list->back());
}

// ---- creating ------------------------------------------------------------------------------

Object& World::makeObject(std::string name) {
    auto owned = std::make_unique<Object>(*this, std::move(name));
    Object& o = *owned;
    o.slot_ = objects_.size();
    objects_.push_back(std::move(owned));
    orderChanged();
    return o;
}

std::vector<Object*>& World::rootList(Realm realm) {
    switch (realm) {
        case Realm::Scene: return sceneRoots_;
        case Realm::Persistent: return persistentRoots_;
        case Realm::Template: return templateRoots_;
        case Realm::Staging: return stagedRoots_;
    }
    return sceneRoots_;
}

const std::vector<Object*>& World::roots(Realm realm) const { return const_cast<World*>(this)->rootList(realm); }

void World::addRoot(Object& o, Realm realm) {
    o.transform_.parent_ = nullptr;
    o.transform_.touch();
    o.rootRealm_ = realm;
    rootList(realm).push_back(&o);
}

void World::removeFromParentOrRoots(Object& o) {
    auto& list = o.transform_.parent_ ? o.transform_.parent_->transform_.children_ : rootList(o.rootRealm_);
    std::erase(list, &o);
    o.transform_.parent_ = nullptr;
    o.transform_.touch();
}

Object& World::create(std::string name, Transform* parent) {
    Object& o = makeObject(std::move(name));
    if (parent) {
        o.transform_.parent_ = &parent->object();
        parent->object().transform_.children_.push_back(&o);
    } else {
        addRoot(o, Realm::Scene);
    }
    refreshActivation(o);
    return o;
}

Object& World::createTemplate(std::string name) {
    Object& o = makeObject(std::move(name));
    addRoot(o, Realm::Template);
    return o;
}

Object& World::createStaged(std::string name) {
    Object& o = makeObject(std::move(name));
    addRoot(o, Realm::Staging);
    return o;
}

void World::activateStaged() {
    // Move them all first, so that the scene is complete before any callback runs.
    const std::vector<Handle<Object>> staged(stagedRoots_.begin(), stagedRoots_.end());
    for (Object* o : stagedRoots_) {
        o->rootRealm_ = Realm::Scene;
        sceneRoots_.push_back(o);
    }
    stagedRoots_.clear();
    orderChanged();
    for (const Handle<Object>& h : staged)
        if (Object* o = h.get()) refreshActivation(*o);
}

// ---- activation ----------------------------------------------------------------------------

void World::refreshActivation(Object& o) {
    const Object* parent = o.transform_.parent_;
    const Realm realm = o.realm();
    const bool inPlay = realm == Realm::Scene || realm == Realm::Persistent;
    const bool want = inPlay && !o.dying_ && o.activeSelf_ && (parent ? parent->activeInHierarchy_ : true);
    if (want == o.activeInHierarchy_) return;  // then nothing below changes either
    o.activeInHierarchy_ = want;

    // Callbacks may add or remove components and children: walk copies, and stop as soon as a
    // callback has flipped this object back (that inner call has done the rest).
    const Handle<Object> self(o);
    std::vector<Handle<Component>> components;
    components.reserve(o.components_.size());
    for (auto& c : o.components_) components.emplace_back(c.get());

    if (want) {
        for (auto& h : components) {
            if (!self || !o.activeInHierarchy_) return;
            if (Component* c = h.get(); c && &c->object() == &o) c->activated();
        }
    } else {
        for (auto& h : components) {
            if (Component* c = h.get()) {
                if (auto* b = dynamic_cast<Behaviour*>(c)) core_.scheduler().stopAllOf(*b);
            }
        }
        for (auto& h : components) {
            if (!self || o.activeInHierarchy_) return;
            if (Component* c = h.get(); c && &c->object() == &o) c->deactivated();
        }
    }
    if (!self || o.activeInHierarchy_ != want) return;
    const std::vector<Handle<Object>> children(o.transform_.children_.begin(), o.transform_.children_.end());
    for (const Handle<Object>& h : children) {
        Object* c = h.get();
        if (c && c->transform_.parent_ == &o) refreshActivation(*c);
        if (!self || o.activeInHierarchy_ != want) return;
    }
}

// ---- instantiation -------------------------------------------------------------------------

namespace {
/// Rewrites references to anything inside the copied subtree so they point at the copies.
Value remap(const Value& v, const std::vector<std::pair<TrackId, Trackable*>>& map) {
    if (auto* r = v.get<Ref>()) {
        for (auto& [from, to] : map)
            if (from == r->id) return Value(Ref{to->trackId()});
        return v;
    }
    if (auto* list = v.get<ValueList>()) {
        ValueList out;
        out.reserve(list->size());
        for (const Value& e : *list) out.push_back(remap(e, map));
        return Value(std::move(out));
    }
    return v;
}

}  // namespace

Object& World::cloneTree(const Object& original, Transform* parent, std::vector<std::pair<TrackId, Trackable*>>& map) {
    Object& copy = parent ? makeObject(original.name_) : createStaged(original.name_);
    if (parent) {
        copy.transform_.parent_ = &parent->object();
        parent->object().transform_.children_.push_back(&copy);
    }
    copy.tag_ = original.tag_;
    copy.layer_ = original.layer_;
    copy.activeSelf_ = original.activeSelf_;
    copy.transform_.localPosition_ = original.transform_.localPosition_;
    copy.transform_.localRotation_ = original.transform_.localRotation_;
    copy.transform_.localScale_ = original.transform_.localScale_;
    map.emplace_back(original.trackId(), &copy);
    for (auto& c : original.components_) {
        Component& cc = copy.attach(c->clone());  // the copy is staged: nothing activates yet
        // Every described field is copied through the class description, so a class whose
        // copy constructor is written by hand (it owns engine state) cannot forget a new field.
        for (const FieldInfo& f : c->classInfo().fields)
            if (!f.isStatic) f.set(&cc, f.get(c.get()));
        map.emplace_back(c->trackId(), &cc);
    }
    for (Object* child : original.transform_.children_) cloneTree(*child, &copy.transform_, map);
    return copy;
}

Object& World::stagedCopy(const Object& original) {
    std::vector<std::pair<TrackId, Trackable*>> map;
    Object& copy = cloneTree(original, nullptr, map);  // a staged root: out of play until placed
    // References from the copies into the original subtree now point at the copies.
    for (auto& [from, to] : map) {
        auto* c = dynamic_cast<Component*>(to);
        if (!c) continue;
        for (const FieldInfo& f : c->classInfo().fields) {
            if (f.isStatic || !f.type.holdsReferences()) continue;
            f.set(c, remap(f.get(c), map));
        }
    }
    return copy;
}

void World::placeStaged(Object& copy, Transform* parent) {
    std::erase(stagedRoots_, &copy);
    if (parent) {
        copy.transform_.parent_ = &parent->object();
        parent->object().transform_.children_.push_back(&copy);
    } else {
        addRoot(copy, Realm::Scene);
    }
    orderChanged();
    refreshActivation(copy);
}

Object& World::instantiate(const Object& original, Transform* parent) {
    Object& copy = stagedCopy(original);
    placeStaged(copy, parent);
    return copy;
}

Object& World::instantiate(const Object& original, const Vec3& position, const Quat& rotation, Transform* parent) {
    Object& copy = stagedCopy(original);
    // Posed before activation, so "when created" already sees where it stands.
    if (parent) {
        const Mat4 toLocal = parent->worldToLocal();
        copy.transform_.localPosition_ = Vec3(toLocal * Vec4(position, 1));
        copy.transform_.localRotation_ = glm::normalize(glm::inverse(parent->rotation()) * rotation);
    } else {
        copy.transform_.localPosition_ = position;
        copy.transform_.localRotation_ = glm::normalize(rotation);
    }
    placeStaged(copy, parent);
    return copy;
}

// ---- destruction ---------------------------------------------------------------------------

void World::destroy(Object& o) {
    if (o.destroyRequested_) return;
    o.destroyRequested_ = true;
    doomedObjects_.emplace_back(&o);
}

void World::destroy(Component& c) {
    if (c.destroyRequested_) return;
    c.destroyRequested_ = true;
    doomedComponents_.emplace_back(&c);
}

void World::flushDestroyed() {
    // Destroying may mark more (a "when disabled" that destroys something): loop until settled.
    while (!doomedObjects_.empty() || !doomedComponents_.empty()) {
        auto components = std::move(doomedComponents_);
        doomedComponents_.clear();
        for (auto& h : components) {
            Component* c = h.get();
            if (!c) continue;
            Object& o = c->object();
            if (o.activeInHierarchy_) {
                if (auto* b = dynamic_cast<Behaviour*>(c)) core_.scheduler().stopAllOf(*b);
                c->deactivated();
            }
            c->destroyed();
            auto it = std::find_if(o.components_.begin(), o.components_.end(), [c](auto& p) { return p.get() == c; });
            if (it != o.components_.end()) o.components_.erase(it);
            orderChanged();
        }
        auto objects = std::move(doomedObjects_);
        doomedObjects_.clear();
        for (auto& h : objects)
            if (Object* o = h.get()) destroyNow(*o);
    }
}

void World::markDying(Object& o) {
    o.dying_ = true;
    for (Object* c : o.transform_.children_) markDying(*c);
}

void World::destroyNow(Object& o) {
    const Handle<Object> self(o);
    markDying(o);
    // "When disabled" for everything live below, then "when destroyed", then deletion.
    if (o.activeInHierarchy_) refreshActivation(o);  // now wants inactive: it is dying
    if (!self) return;
    deleteTree(o);
}

void World::deleteTree(Object& o) {
    // Children first: a component's last call may still look at its parent.
    while (!o.transform_.children_.empty()) deleteTree(*o.transform_.children_.back());
    for (auto it = o.components_.rbegin(); it != o.components_.rend(); ++it) (*it)->destroyed();
    removeFromParentOrRoots(o);
    // Swap-remove from objects_; the object's components die with it.
    const std::size_t slot = o.slot_;
    std::unique_ptr<Object> owned = std::move(objects_[slot]);
    if (slot != objects_.size() - 1) {
        objects_[slot] = std::move(objects_.back());
        objects_[slot]->slot_ = slot;
    }
    objects_.pop_back();
    orderChanged();
    owned.reset();
}

void World::unloadScene() {
    for (auto* list : {&stagedRoots_, &sceneRoots_})
        while (!list->empty()) destroyNow(*list->front());
}

void World::toTemplate(Object& o) {
    assert(!o.transform_.parent_ && o.rootRealm_ == Realm::Staging && "only a staged root can become a template");
    std::erase(stagedRoots_, &o);
    addRoot(o, Realm::Template);
}

void World::discardStaged(Object* root) {
    if (root) {
        assert(root->realm() == Realm::Staging && "only staged objects can be discarded");
        destroyNow(*root);
        return;
    }
    while (!stagedRoots_.empty()) destroyNow(*stagedRoots_.back());
}

void World::keepAcrossLoads(Object& o) {
    if (o.transform_.parent_) o.transform_.setParent(nullptr, true);
    if (o.rootRealm_ == Realm::Persistent) return;
    std::erase(rootList(o.rootRealm_), &o);
    o.rootRealm_ = Realm::Persistent;
    persistentRoots_.push_back(&o);
    orderChanged();
    refreshActivation(o);
}

// ---- finding and ordering ------------------------------------------------------------------

void World::rebuildIndex() const {
    Index& ix = index_;
    ix.loaded.clear();
    ix.byName.clear();
    ix.byTag.clear();
    ix.byClass.clear();
    std::vector<Object*> pending;  // depth-first without recursion: deep scenes are allowed
    for (const auto* roots : {&persistentRoots_, &sceneRoots_}) {
        for (auto it = roots->rbegin(); it != roots->rend(); ++it) pending.push_back(*it);
        while (!pending.empty()) {
            Object* o = pending.back();
            pending.pop_back();
            ix.loaded.push_back(o);
            const auto& children = o->transform_.children_;
            for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
        }
    }
    for (Object* o : ix.loaded) {
        ix.byName[o->name_].push_back(o);
        ix.byTag[o->tag_].push_back(o);
    }
    ix.stale = false;
}

const std::vector<Object*>& World::loadedObjects() const {
    if (index_.stale) rebuildIndex();
    return index_.loaded;
}

const std::vector<Component*>& World::componentsOf(std::type_index query, bool (*matches)(const Component&)) const {
    if (index_.stale) rebuildIndex();
    auto [it, added] = index_.byClass.try_emplace(query);
    if (added)
        for (Object* o : index_.loaded)
            for (auto& c : o->components_)
                if (matches(*c)) it->second.push_back(c.get());
    return it->second;
}

void World::visitLoaded(const std::function<void(Object&)>& visit) const {
    // A copy: a visitor that changes the hierarchy must not pull the list from under the walk.
    const std::vector<Object*> objects = loadedObjects();
    for (Object* o : objects) visit(*o);
}

namespace {
const std::vector<Object*> kNone;
}

Object* World::findByName(std::string_view name) const {
    if (index_.stale) rebuildIndex();
    const auto it = index_.byName.find(std::string(name));
    for (Object* o : it == index_.byName.end() ? kNone : it->second)
        if (o->activeInHierarchy_) return o;
    return nullptr;
}

Object* World::findWithTag(std::string_view tag) const {
    if (index_.stale) rebuildIndex();
    const auto it = index_.byTag.find(std::string(tag));
    for (Object* o : it == index_.byTag.end() ? kNone : it->second)
        if (o->activeInHierarchy_) return o;
    return nullptr;
}

std::vector<Object*> World::findAllWithTag(std::string_view tag) const {
    if (index_.stale) rebuildIndex();
    std::vector<Object*> out;
    const auto it = index_.byTag.find(std::string(tag));
    for (Object* o : it == index_.byTag.end() ? kNone : it->second)
        if (o->activeInHierarchy_) out.push_back(o);
    return out;
}

std::vector<Behaviour*> World::behavioursInOrder() {
    if (orderDirty_) {
        order_.clear();
        for (Object* o : loadedObjects())
            for (auto& c : o->components_)
                if (auto* b = dynamic_cast<Behaviour*>(c.get())) order_.push_back(b);
        orderDirty_ = false;
    }
    return order_;
}

}  // namespace haulage
