/*
 * Builds worlds from JSON: scene files become staged objects, prefab files become templates that
 * are copied wherever an entry names them. A builder goes over a file twice. Creating objects and
 * setting plain fields comes first, while fields that hold references wait in a queue; the queue
 * is resolved once the whole tree exists, so a path may point forward in the file. Prefab fields
 * that name objects of the surrounding scene are stored beside the cached template and resolved by
 * the file that places the copy. Content errors are thrown as ContentError, and a build that
 * throws discards its staged roots. Validation runs these same steps in a scratch world.
 */
#include "platform/scene/content.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/core/class_info.h"
#include "platform/core/runtime_core.h"
#include "platform/core/scene_event.h"
#include "platform/core/world.h"
#include "platform/media/media_system.h"
#include "platform/media/mesh_renderer.h"
#include "platform/media/model_file.h"
#include "platform/scene/media_library.h"

namespace haulage {

namespace {

/// Everything one file's build needs to report an error in the right words.
struct Where {
    // Held by reference, so a Where must not outlive the string it was made from. Copies share
    // that string and differ in line and field, which is how nested values get a label of their
    // own.
    const std::string& file;
    int line;
    std::string objectPath;  // "/Root/Child", or empty
    std::string field;       // "Class.field", or empty
};

// Joins the parts that are known, for example "main.json:12: /Truck: RigidBody.weight: unknown
// field"; an empty object path or field is left out with its colon. It never returns, and callers
// rely on that: after a check such as "if (!p) fail(...)" they use the pointer straight away.
[[noreturn]] void fail(const Where& w, const std::string& what) {
    std::string msg = fmt::format("{}:{}: ", w.file, w.line);
    if (!w.objectPath.empty()) msg += w.objectPath + ": ";
    if (!w.field.empty()) msg += w.field + ": ";
    throw ContentError(msg + what);
}

/// Where relative references start: the root of the prefab an entry is written in.
struct Anchor {
    // An empty handle means that no anchor is open. buildObject() tests this to decide whether an
    // entry starts a new one, and resolvePath() to refuse a relative reference.
    Handle<Object> object;
    std::string path;  // its path in the file, "/Levels/Level1"
};

/// A field whose value can only be set once the whole file is built (it holds references).
struct Deferred {
    // Component and field together identify the setting. resolveDeferred() uses the pair to notice
    // that two queue entries aim at the same field.
    Handle<Component> component;
    const FieldInfo* field;
    // Points into a parsed document, or into `owned` when that is set. The document of the file
    // being built must therefore stay alive until resolveDeferred() has returned.
    const JsonNode* value;
    std::string objectPath;
    std::string fieldLabel;
    // Stored per field, because the builder's own anchor is closed again long before the queue is
    // resolved.
    Anchor anchor;
    // Being empty also marks the value as one this file wrote itself, and such a value wins over
    // one that came along with a prefab copy.
    std::string file{};                       // the file the value is written in, when not this one
    std::shared_ptr<const JsonNode> owned{};  // the value, when it outlives that file's document
};

/// Whether a field's value names an object of the scene a prefab copy is placed in.
bool holdsSceneReference(const JsonNode& v) {
    // Goes through arrays and object members to any depth, because a reference can sit well inside
    // a value: in [ { "target": "scene:/Gate", "call": "open" } ] it is two levels down.
    if (v.type == JsonNode::Type::String) return v.string.rfind("scene:", 0) == 0;
    return std::any_of(v.items.begin(), v.items.end(), holdsSceneReference) ||
           std::any_of(v.members.begin(), v.members.end(), [](const auto& m) { return holdsSceneReference(m.value); });
}

/// The child numbers from the top of `o`'s hierarchy down to `o`.
std::vector<std::size_t> childNumbers(const Object& o) {
    // Walks upwards and inserts in front, so the outermost number ends up first: the third child
    // of the root's first child gives [0, 2], and a root gives an empty list. Numbers are used
    // instead of names because a copy's root may be renamed when it is placed.
    std::vector<std::size_t> out;
    for (const Transform* t = &o.transform(); t->parent(); t = t->parent())
        for (std::size_t i = 0; i < t->parent()->childCount(); ++i)
            if (&t->parent()->child(i) == t) out.insert(out.begin(), i);
    return out;
}

// Serves one file: buildObject() for each top entry, then resolveDeferred() once. It keeps
// references to the file name and the root list, and pointers into the document, so all three must
// outlive it.
class FileBuilder {
public:
    /// `prefabFile`: relative references start from the file's root object; otherwise (a scene)
    /// from the outermost prefab copy they are written in.
    /// `sceneFields` (prefab files only) receives the fields that name objects of the scene a copy
    /// is placed in.
    FileBuilder(Content& content, World& world, const std::string& file, std::vector<Object*>& roots, bool prefabFile,
                std::vector<Content::SceneField>* sceneFields = nullptr)
        : content_(content), world_(world), file_(file), roots_(roots), prefabFile_(prefabFile), sceneFields_(sceneFields) {}

    /// Builds one OBJECT node under `parent` (or as a staged root).
    Object& buildObject(const JsonNode& node, Object* parent, const std::string& parentPath);
    /// Resolves every reference field, now that the whole file exists.
    void resolveDeferred();

private:
    Object& makeObject(const JsonNode& node, Object* parent, const std::string& parentPath, std::string& path);
    /// Applies the keys of an OBJECT entry; `withComponents` false leaves "components" to the caller.
    void applyObjectKeys(const JsonNode& node, Object& o, const std::string& path, bool withComponents);
    // With `inOverride` the entry changes a component the copy already has, unless it says "add":
    // true; without it the entry attaches a new one.
    void applyComponent(const JsonNode& node, Object& o, const std::string& path, bool inOverride);
    void applyOverride(const JsonNode& node, Object& root, const std::string& rootPath);
    Value convert(const FieldType& type, const JsonNode& v, const Where& w);
    /// The value `v` stands for: itself, or what its { "config": KEY } leads to in config.json.
    const JsonNode& followConfig(const JsonNode& v, const Where& w);
    Trackable* resolvePath(const std::string& text, const Where& w);
    Value convertRef(const FieldType& type, const JsonNode& v, const Where& w);
    void checkAudioClip(const Value& clip, const Where& w);

    Content& content_;
    World& world_;
    const std::string& file_;
    // Belongs to the caller and gets a root as soon as it is created, so that after a throw half
    // way the caller still knows what to discard. Paths from "/" start from this same list.
    std::vector<Object*>& roots_;
    std::vector<Deferred> deferred_;
    const bool prefabFile_;
    // Null for a scene. When set, "scene:" references are handed on through it instead of being
    // resolved.
    std::vector<Content::SceneField>* sceneFields_;
    Anchor anchor_;  // while building: the prefab the entries belong to; while resolving: the field's
};

// The one list of accepted keys, for object entries and, less "prefab" and "overrides", for
// override entries. A new key has to be added here as well as where it is applied, or files using
// it are refused.
const std::vector<std::string> kObjectKeys = {"name", "active", "tag", "layer", "position", "rotation",
                                              "scale", "components", "children", "prefab", "overrides"};

// Used for the transform keys, which must be written out as three numbers: unlike component fields
// they do not go through followConfig(), so { "config": ... } is refused here.
Vec3 readVec3(const JsonNode& v, const Where& w, const char* what) {
    if (v.type != JsonNode::Type::Array || v.items.size() != 3 ||
        !std::all_of(v.items.begin(), v.items.end(), [](const JsonNode& n) { return n.isNumber(); }))
        fail(w, fmt::format("{} expects [x, y, z], got {}", what, v.brief()));
    return {static_cast<float>(v.items[0].number), static_cast<float>(v.items[1].number),
            static_cast<float>(v.items[2].number)};
}

// Creates the object, or copies its prefab, and settles its name and path; the other keys are left
// to buildObject(). A "name" is required only without a "prefab". The prefab's scene fields are
// queued here, while the copy still has the shape of its template.
Object& FileBuilder::makeObject(const JsonNode& node, Object* parent, const std::string& parentPath, std::string& path) {
    const Where here{file_, node.line, parentPath, {}};
    if (node.type != JsonNode::Type::Object) fail(here, "an object entry must be a JSON object, got " + node.brief());
    const JsonNode* prefab = node.find("prefab");
    const JsonNode* name = node.find("name");
    if (name && name->type != JsonNode::Type::String) fail(here, "\"name\" must be a string, got " + name->brief());
    if (!name && !prefab) fail(here, "an object needs a \"name\"");

    Object* o = nullptr;
    if (prefab) {
        if (prefab->type != JsonNode::Type::String) fail(here, "\"prefab\" must be a file path, got " + prefab->brief());
        Object* tmpl = nullptr;
        try {
            tmpl = &content_.prefab(prefab->string, world_);
        } catch (const ContentError& e) {
            // The inner message already carries its own file and line. Putting the line of this
            // "prefab" key in front makes nested prefabs read as a chain from the outermost file
            // to the one with the error.
            fail(Where{file_, prefab->line, parentPath, {}}, fmt::format("prefab {} is refused: {}", prefab->string, e.what()));
        }
        o = &world_.instantiateStaged(*tmpl);
        if (parent) o->transform().setParent(&parent->transform(), false);
        else roots_.push_back(o);
    } else {
        o = parent ? &world_.create(name->string, &parent->transform()) : &world_.createStaged(name->string);
        if (!parent) roots_.push_back(o);
    }
    // A name given beside "prefab" renames the copy; otherwise it keeps the name of the prefab's
    // root. This comes before the path is put together, so messages and anchors use the final
    // name.
    if (name) o->setName(name->string);
    path = parentPath + "/" + o->name();
    // The prefab's fields that name objects of the scene are set on this copy from this file.
    if (prefab)
        for (const Content::SceneField& f : content_.sceneFields(prefab->string)) {
            // Follows recorded child numbers from the copy's root and collects the names on the
            // way: [0, 2] under "/Level1" may give "/Level1/Road/Sign". The numbers still fit
            // because this entry's own children and overrides have not been applied yet.
            auto below = [&](const std::vector<std::size_t>& numbers) {
                Anchor a{Handle<Object>(o), path};
                for (std::size_t i : numbers) {
                    a.object = Handle<Object>(&a.object->transform().child(i).object());
                    a.path += "/" + a.object->name();
                }
                return a;
            };
            // f.component counts among the object's components of whatever class, the same way
            // resolveDeferred() recorded it.
            const Anchor at = below(f.objectAt);
            // The prefab's document is gone by now, so the shared value is passed along to keep
            // the raw pointer valid, and f.file lets an error name the file the value was written
            // in.
            deferred_.push_back({Handle<Component>(at.object->components()[f.component].get()), f.field, f.value.get(), at.path,
                                 f.label, below(f.anchorAt), f.file, f.value});
        }
    return *o;
}

// Works in a fixed order: object and path, anchor, key check, the entry's own keys with components
// and children, and overrides last. The children come from recursive calls, so a subtree is
// complete when its parent's overrides are applied.
Object& FileBuilder::buildObject(const JsonNode& node, Object* parent, const std::string& parentPath) {
    std::string path;
    Object& o = makeObject(node, parent, parentPath, path);
    // The first prefab met (a prefab file's own root, a scene's outermost copy) is where the
    // relative references of everything written inside it start.
    const bool opensAnchor = !anchor_.object && (prefabFile_ ? parent == nullptr : node.find("prefab") != nullptr);
    if (opensAnchor) anchor_ = Anchor{Handle<Object>(o), path};
    // Ends the anchor on every way out, a throw included, but only in the call that opened it. A
    // prefab copy nested in another leaves the outer anchor in force, and the next sibling can
    // open its own.
    struct Close {
        Anchor& anchor;
        bool opened;
        ~Close() {
            if (opened) anchor = {};
        }
    } close{anchor_, opensAnchor};
    // Checked before any key is applied, so that a misspelt key is reported with its line instead
    // of being ignored.
    for (const auto& [key, value] : node.members)
        if (std::find(kObjectKeys.begin(), kObjectKeys.end(), key) == kObjectKeys.end())
            fail(Where{file_, value.line, path, {}}, "unknown key \"" + key + "\"");
    applyObjectKeys(node, o, path, true);
    if (const JsonNode* overrides = node.find("overrides")) {
        if (!node.find("prefab")) fail(Where{file_, overrides->line, path, {}}, "\"overrides\" only applies to a prefab copy");
        if (overrides->type != JsonNode::Type::Array) fail(Where{file_, overrides->line, path, {}}, "\"overrides\" must be an array");
        for (const JsonNode& ov : overrides->items) applyOverride(ov, o, path);
    }
    return o;
}

// Touches only what the entry writes. A key that is absent leaves the object as it is, which for a
// prefab copy means the prefab's value; that is why the same function serves overrides. "name" is
// not handled here but by the callers.
void FileBuilder::applyObjectKeys(const JsonNode& node, Object& o, const std::string& path, bool withComponents) {
    auto at = [&](const JsonNode& v) { return Where{file_, v.line, path, {}}; };
    if (const JsonNode* v = node.find("active")) {
        if (v->type != JsonNode::Type::Bool) fail(at(*v), "\"active\" must be true or false, got " + v->brief());
        o.setActive(v->boolean);
    }
    if (const JsonNode* v = node.find("tag")) {
        if (v->type != JsonNode::Type::String) fail(at(*v), "\"tag\" must be a string, got " + v->brief());
        o.setTag(v->string);
    }
    if (const JsonNode* v = node.find("layer")) {
        // Layers are the bits of a 32-bit LayerMask, so 31 is the last one that layerBit() can
        // shift to.
        if (v->type != JsonNode::Type::Int || v->integer < 0 || v->integer > 31)
            fail(at(*v), "\"layer\" must be a whole number from 0 to 31, got " + v->brief());
        o.setLayer(static_cast<int>(v->integer));
    }
    if (const JsonNode* v = node.find("position")) o.transform().setLocalPosition(readVec3(*v, at(*v), "\"position\""));
    if (const JsonNode* v = node.find("rotation")) o.transform().setLocalEulerAngles(readVec3(*v, at(*v), "\"rotation\""));
    if (const JsonNode* v = node.find("scale")) o.transform().setLocalScale(readVec3(*v, at(*v), "\"scale\""));
    if (const JsonNode* v = withComponents ? node.find("components") : nullptr) {
        if (v->type != JsonNode::Type::Array) fail(at(*v), "\"components\" must be an array");
        for (const JsonNode& c : v->items) applyComponent(c, o, path, false);
    }
    // Children listed here are new objects. On a prefab copy or in an override they are added
    // beside the ones the prefab brought; to change one of those, an override with its path is
    // needed.
    if (const JsonNode* v = node.find("children")) {
        if (v->type != JsonNode::Type::Array) fail(at(*v), "\"children\" must be an array");
        for (const JsonNode& c : v->items) buildObject(c, &o, path);
    }
}

// Finds the object inside the copy by its path from the copy's root, with "" standing for the root
// itself, and applies the keys to it. Such an entry must point at something that exists; it
// creates no object for an unknown path.
void FileBuilder::applyOverride(const JsonNode& ov, Object& root, const std::string& rootPath) {
    const Where here{file_, ov.line, rootPath, {}};
    if (ov.type != JsonNode::Type::Object) fail(here, "an override must be a JSON object");
    const JsonNode* p = ov.find("path");
    if (!p || p->type != JsonNode::Type::String) fail(here, "an override needs a \"path\" inside the prefab copy");
    Transform* t = p->string.empty() ? &root.transform() : root.transform().find(p->string);
    if (!t) fail(Where{file_, p->line, rootPath, {}}, "the prefab copy has no object at \"" + p->string + "\"");
    // The full path, used in messages and for paths of children: "/Truck" with "Cab/Door" gives
    // "/Truck/Cab/Door".
    const std::string path = rootPath + (p->string.empty() ? "" : "/" + p->string);
    for (const auto& [key, value] : ov.members) {
        if (key == "path") continue;
        // These two are valid keys of an object entry but make no sense for an object that already
        // exists, so they are refused although kObjectKeys lists them.
        if (key == "prefab" || key == "overrides" ||
            std::find(kObjectKeys.begin(), kObjectKeys.end(), key) == kObjectKeys.end())
            fail(Where{file_, value.line, path, {}}, "unknown key \"" + key + "\" in an override");
    }
    Object& target = t->object();
    if (const JsonNode* n = ov.find("name")) {
        if (n->type != JsonNode::Type::String) fail(Where{file_, n->line, path, {}}, "\"name\" must be a string");
        target.setName(n->string);
    }
    // Components in an override change existing ones; the other keys apply as usual, from the
    // document itself: the fields they hold are resolved from it once the whole file is built.
    applyObjectKeys(ov, target, path, false);
    if (const JsonNode* comps = ov.find("components")) {
        if (comps->type != JsonNode::Type::Array) fail(Where{file_, comps->line, path, {}}, "\"components\" must be an array");
        for (const JsonNode& c : comps->items) applyComponent(c, target, path, true);
    }
}

/// A class that allows one per object (a body, a vehicle) refuses a second: a prefab copy given
/// "components" where "overrides" was meant would otherwise carry two, both in play.
void refuseASecondOfOne(const ClassInfo& info, const Object& o, const Where& here) {
    // Compares class descriptions by address, so it looks for a component of exactly this class.
    // RigidBody is one that asks for this in its describe(). The check runs before the new
    // component is attached.
    if (!info.onePerObject) return;
    for (const auto& c : o.components())
        if (&c->classInfo() == &info)
            fail(here, info.name + " is one per object and this object has one already (to change a prefab's own, "
                                   "use \"overrides\" with \"path\": \"\")");
}

// Chooses the component, then treats the remaining keys as its fields: plain values are converted
// and set at once, fields with references join the queue. A component whose later field fails is
// left half set, which does no harm because the throw discards the whole build.
void FileBuilder::applyComponent(const JsonNode& node, Object& o, const std::string& path, bool inOverride) {
    const Where here{file_, node.line, path, {}};
    if (node.type != JsonNode::Type::Object) fail(here, "a component entry must be a JSON object");
    const JsonNode* cls = node.find("class");
    if (!cls || cls->type != JsonNode::Type::String) fail(here, "a component needs a \"class\"");
    const ClassInfo* info = ClassRegistry::instance().find(cls->string);
    if (!info) fail(Where{file_, cls->line, path, {}}, "unknown class " + cls->string);
    if (!info->create && !inOverride)
        fail(Where{file_, cls->line, path, {}}, cls->string + " is abstract: place one of its concrete classes instead");

    Component* component = nullptr;
    const JsonNode* add = node.find("add");
    if (inOverride && !(add && add->type == JsonNode::Type::Bool && add->boolean)) {
        std::size_t index = 0;
        if (const JsonNode* i = node.find("index")) {
            if (i->type != JsonNode::Type::Int || i->integer < 0)
                fail(Where{file_, i->line, path, {}}, "\"index\" must be a whole number >= 0");
            index = static_cast<std::size_t>(i->integer);
        }
        // Counts only components of the wanted class, since the increment is skipped when the
        // first test fails. With MeshRenderer, RigidBody, MeshRenderer and index 1, the first
        // makes `seen` 1, the body is passed over, and the third matches.
        std::size_t seen = 0;
        for (auto& c : o.components())
            if (&c->classInfo() == info && seen++ == index) {
                component = c.get();
                break;
            }
        if (!component) fail(here, fmt::format("the prefab copy has no {} number {} here to override", info->name, index));
    } else {
        refuseASecondOfOne(*info, o, Where{file_, cls->line, path, {}});
        component = &o.attach(info->create());
    }

    for (const auto& [key, value] : node.members) {
        // In a plain entry "index" and "add" have no special meaning; they are looked up as fields
        // and normally fail as unknown.
        if (key == "class" || (inOverride && (key == "index" || key == "add"))) continue;
        const std::string label = info->name + "." + key;
        const Where w{file_, value.line, path, label};
        const FieldInfo* field = info->field(key);
        if (!field) {
            // "enabled" belongs to Behaviour rather than to the class description, so it is tried
            // only when the class has no field of that name. The isBehaviour test is what makes
            // the cast below valid.
            if (key == "enabled" && info->isBehaviour) {
                if (value.type != JsonNode::Type::Bool) fail(w, "expects bool, got " + value.brief());
                static_cast<Behaviour*>(component)->setEnabled(value.boolean);
                continue;
            }
            fail(w, "unknown field");
        }
        // The target may stand further down in the file, so the whole field waits, together with
        // the anchor in force here. The address taken is that of the node in the document, not of
        // a copy.
        if (field->type.holdsReferences()) {
            deferred_.push_back({Handle<Component>(component), field, &value, path, label, anchor_});
            continue;
        }
        const Value converted = convert(field->type, value, w);
        // A value can have the right type and still be turned down by the field; set() then
        // returns the reason, and an empty string means it was accepted.
        if (auto err = field->set(component, converted); !err.empty()) fail(w, err);
        // Clip names are looked up only for a Content that asks for it, as the copy made by
        // validateAll() does after it has loaded the media library.
        if (field->namesAudioClip && content_.checksAudioClips()) checkAudioClip(converted, w);
    }
    // A model a mesh renderer names must be there, with the node it names.
    if (const auto* r = dynamic_cast<const MeshRenderer*>(component)) {
        // Runs after the loop because model and node are judged together. It is done only when
        // this entry writes one of them; an override that changes just "node" is checked against
        // the model the prefab had already set.
        const JsonNode* at = node.find("model") ? node.find("model") : node.find("node");
        if (at)
            if (std::string problem = modelProblem(content_.root(), r->model, r->node); !problem.empty())
                fail(Where{file_, at->line, path, "MeshRenderer.model"}, problem);
    }
}

// An empty name passes, as does a value that is not a single string.
void FileBuilder::checkAudioClip(const Value& clip, const Where& w) {
    const std::string* name = clip.get<std::string>();
    if (name && !name->empty() && !world_.core().system<MediaSystem>().findClip(*name)) fail(w, fmt::format("no audio clip named \"{}\"", *name));
}

// Turns a JSON value into the Value a field takes, calling itself for list items, record members
// and call arguments. followConfig() runs at each of these levels, so a config key can stand for
// one item of a list, but not for a single number inside a vector.
Value FileBuilder::convert(const FieldType& type, const JsonNode& in, const Where& w) {
    using K = FieldType::Kind;
    // { "config": "key" } stands for a value of the game's configuration file.
    const JsonNode& v = followConfig(in, w);
    // Does not return, since fail() throws; the Value return type only lets "return wrong();" end
    // a branch. Code after an "if (...) wrong();" can count on the checked type.
    auto wrong = [&]() -> Value { fail(w, "expects " + type.describe() + ", got " + v.brief()); };
    auto number = [&](const JsonNode& n) -> float {
        if (!n.isNumber()) wrong();
        return static_cast<float>(n.number);
    };
    switch (type.kind) {
        case K::Bool:
            if (v.type != JsonNode::Type::Bool) wrong();
            return Value(v.boolean);
        case K::Int:
            // The range is checked before the cast so that no number is changed silently:
            // 2147483647 passes and 2147483648 is refused.
            if (v.type != JsonNode::Type::Int || v.integer < std::numeric_limits<std::int32_t>::min() ||
                v.integer > std::numeric_limits<std::int32_t>::max())
                wrong();
            return Value(static_cast<std::int32_t>(v.integer));
        case K::Float:
            return Value(number(v));
        case K::String:
            if (v.type != JsonNode::Type::String) wrong();
            return Value(v.string);
        case K::Vec2:
            if (v.type != JsonNode::Type::Array || v.items.size() != 2) wrong();
            return Value(Vec2(number(v.items[0]), number(v.items[1])));
        case K::Vec3:
            if (v.type != JsonNode::Type::Array || v.items.size() != 3) wrong();
            return Value(Vec3(number(v.items[0]), number(v.items[1]), number(v.items[2])));
        case K::Color: {
            // Seven characters are "#RRGGBB" and nine add alpha. The digits are checked first, so
            // std::stoi has nothing to throw on. "#FF8000" gives 1, 128/255 (about 0.502), 0 and
            // an alpha of 1.
            if (v.type == JsonNode::Type::String) {
                const std::string& s = v.string;
                if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
                    s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
                    wrong();
                auto channel = [&](std::size_t i) { return static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.0f; };
                return Value(Vec4(channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f));
            }
            // Numbers in the array form are taken as written, without dividing by 255; a fourth
            // one is the alpha, which is 1 when left out.
            if (v.type != JsonNode::Type::Array || (v.items.size() != 3 && v.items.size() != 4)) wrong();
            return Value(Vec4(number(v.items[0]), number(v.items[1]), number(v.items[2]),
                              v.items.size() == 4 ? number(v.items[3]) : 1.0f));
        }
        case K::Enum:
            if (v.type != JsonNode::Type::String) wrong();
            // Enum values are written by name and must match exactly, case included. The Value
            // carries the number that belongs to the name.
            for (auto& [name, value] : type.enumValues)
                if (name == v.string) return Value(static_cast<std::int32_t>(value));
            return wrong();
        case K::Ref:
            return convertRef(type, v, w);
        case K::List: {
            if (v.type != JsonNode::Type::Array) wrong();
            ValueList out;
            for (std::size_t i = 0; i < v.items.size(); ++i) {
                Where item = w;
                item.line = v.items[i].line ? v.items[i].line : w.line;
                // Items are counted from zero in messages, so an error in the third one is
                // reported at "Class.field[2]".
                item.field = w.field + "[" + std::to_string(i) + "]";
                out.push_back(convert(*type.element, v.items[i], item));
            }
            return Value(std::move(out));
        }
        case K::Record: {
            if (v.type != JsonNode::Type::Object) wrong();
            // Starts from the defaults of the record type, so a member the file does not write
            // keeps its default, and the list always has one entry per member in the type's order.
            ValueList members = type.memberDefaults;
            for (const auto& [key, value] : v.members) {
                const int i = type.memberIndex(key);
                Where mw = w;
                mw.line = value.line;
                mw.field = w.field + "." + key;
                if (i < 0) fail(mw, "unknown member of " + type.describe());
                members[static_cast<std::size_t>(i)] = convert(type.memberTypes[static_cast<std::size_t>(i)], value, mw);
            }
            return Value(std::move(members));
        }
        case K::Calls: {
            if (v.type != JsonNode::Type::Array) wrong();
            // The bindings of an event: each one is checked completely here, from target and
            // operation to the number and types of its arguments, so a bad binding stops the build
            // instead of showing up when the event fires.
            ValueList calls;
            for (std::size_t i = 0; i < v.items.size(); ++i) {
                const JsonNode& c = v.items[i];
                Where cw = w;
                cw.line = c.line;
                cw.field = w.field + "[" + std::to_string(i) + "]";
                if (c.type != JsonNode::Type::Object) fail(cw, "a call must be {\"target\": PATH, \"call\": NAME, \"args\": [...]}");
                for (const auto& [key, value] : c.members)
                    if (key != "target" && key != "call" && key != "args") fail(cw, "unknown key \"" + key + "\" in a call");
                const JsonNode* target = c.find("target");
                const JsonNode* call = c.find("call");
                const JsonNode* args = c.find("args");
                if (!target || target->type != JsonNode::Type::String) fail(cw, "a call needs a \"target\" path");
                if (!call || call->type != JsonNode::Type::String) fail(cw, "a call needs the \"call\" of an operation");
                if (args && args->type != JsonNode::Type::Array) fail(cw, "\"args\" must be an array");
                // Needs the finished tree, since the target is looked up by name.
                Trackable* t = resolvePath(target->string, cw);
                // The parameter types come from the target's description.
                std::vector<FieldType> params;
                bool found = false;
                if (dynamic_cast<Object*>(t)) {
                    for (auto& [name, p] : SceneEvent::objectOperations())
                        if (name == call->string) {
                            params = p;
                            found = true;
                        }
                    if (!found) fail(cw, "bad binding: objects have no operation " + call->string);
                } else {
                    // resolvePath() returns either an object or one of its components, so a target
                    // that is not an Object is a Component.
                    auto* comp = static_cast<Component*>(t);
                    const OperationInfo* op = comp->classInfo().operation(call->string);
                    if (!op) fail(cw, fmt::format("bad binding: {} has no bindable operation {}", comp->className(), call->string));
                    params = op->params;
                }
                // The count must match exactly; there are no optional arguments. Leaving out
                // "args" is the same as writing an empty list.
                const std::size_t given = args ? args->items.size() : 0;
                if (given != params.size())
                    fail(cw, fmt::format("bad binding: {} takes {} argument(s), got {}", call->string, params.size(), given));
                ValueList converted;
                for (std::size_t a = 0; a < given; ++a) {
                    Where aw = cw;
                    aw.field = cw.field + " argument " + std::to_string(a + 1);
                    converted.push_back(convert(params[a], args->items[a], aw));
                }
                // A call is stored as three values in this order: the target's id, the operation's
                // name and the list of converted arguments.
                calls.push_back(Value(ValueList{Value(Ref{t->trackId()}), Value(call->string), Value(std::move(converted))}));
            }
            return Value(std::move(calls));
        }
    }
    return wrong();
}

/// Whether `v` is { "config": ... }, a value of the game's configuration file.
bool isConfigRef(const JsonNode& v) {
    // Exactly one member is required: { "config": "a", "x": 1 } is an ordinary object. It follows
    // that a record written with a single member called "config" is read as a reference to
    // config.json.
    return v.type == JsonNode::Type::Object && v.members.size() == 1 && v.members[0].key == "config";
}

// Returns the given node itself when it is not a config reference, otherwise a node inside the
// Content's parsed config.json, without copying. If key a leads to b and b back to a, the build
// stops with "a -> b -> a".
const JsonNode& FileBuilder::followConfig(const JsonNode& in, const Where& w) {
    // A value of config.json may itself refer to another key: follow the chain, refusing one
    // that comes back to a key it has been through.
    std::vector<std::string> chain;
    const JsonNode* at = &in;
    while (isConfigRef(*at)) {
        const JsonNode& key = at->members[0].value;
        if (key.type != JsonNode::Type::String) fail(w, "\"config\" must name a key of config.json");
        if (std::find(chain.begin(), chain.end(), key.string) != chain.end()) {
            chain.push_back(key.string);
            fail(w, "config.json keys refer to each other in a circle: " + fmt::format("{}", fmt::join(chain, " -> ")));
        }
        chain.push_back(key.string);
        at = content_.config(key.string);
        if (!at) fail(w, "config.json has no key " + key.string);
    }
    return *at;
}

// Reads "[scene:]path[:Class[#n]]". "/Truck/Cab" is an object, "/Truck/Cab:MeshRenderer#1" the
// second MeshRenderer on it, and ".:RigidBody" the body on the prefab's own root. It either
// returns a target or throws, never null.
Trackable* FileBuilder::resolvePath(const std::string& written, const Where& w) {
    if (written.empty()) fail(w, "a reference must be a path (\"/Root/Child\", or \"Child\" inside a prefab), got \"\"");
    // "scene:/Path", from a prefab, is a path from the roots of the scene file being built.
    const bool fromScene = written.rfind("scene:", 0) == 0;
    // "scene:" is six characters long, so position 6 must hold the slash that starts the path;
    // "scene:Gate" is refused.
    if (fromScene && (written.size() < 7 || written[6] != '/'))
        fail(w, fmt::format("reference {}: a scene reference is a path from the scene's roots (scene:/Root/Child)", written));
    // The prefix is removed before the search for a colon below, which would otherwise take the
    // one in "scene:" as the start of a class name.
    const std::string text = fromScene ? written.substr(6) : written;
    std::string objectPart = text;
    std::string classPart;
    if (auto colon = text.find(':'); colon != std::string::npos) {
        objectPart = text.substr(0, colon);
        classPart = text.substr(colon + 1);
    }
    // Walk the file's own tree by names, from its roots or, for a relative path, from the
    // prefab's root; a name shared by siblings makes the path ambiguous.
    std::vector<Object*> level = roots_;
    Object* at = nullptr;
    std::string walked;
    // Position 1 skips the leading slash of an absolute path; a relative one starts at 0 instead.
    std::size_t pos = 1;
    if (text[0] != '/') {
        Object* anchor = anchor_.object.get();
        if (!anchor)
            fail(w, fmt::format("relative reference {} outside a prefab: here a reference is a path from the file's roots (/Root/Child)", text));
        at = anchor;
        walked = anchor_.path;
        level.clear();
        for (std::size_t i = 0; i < anchor->transform().childCount(); ++i) level.push_back(&anchor->transform().child(i).object());
        pos = objectPart == "." ? objectPart.size() + 1 : 0;  // "." is the prefab's root itself
    }
    // For "/A/B" the loop takes "A" and moves to 3, then takes "B" and moves to 5, past the length
    // of 4, and ends. Because of the <=, a trailing slash yields one more, empty name, which is
    // then looked up like any other.
    while (pos <= objectPart.size()) {
        const auto slash = objectPart.find('/', pos);
        const std::string name = objectPart.substr(pos, slash == std::string::npos ? std::string::npos : slash - pos);
        pos = slash == std::string::npos ? objectPart.size() + 1 : slash + 1;
        if (name == "..")
            fail(w, fmt::format("reference {} climbs out of the prefab at {}: a relative reference stays inside it (write a path from /)", text, anchor_.path));
        Object* match = nullptr;
        // Goes on through the whole level after a match, since a second object of that name has to
        // be noticed.
        for (Object* o : level)
            if (o->name() == name) {
                if (match) fail(w, fmt::format("reference {} is ambiguous: two objects named {} under {}", text, name, walked.empty() ? "/" : walked));
                match = o;
            }
        if (!match) fail(w, fmt::format("dangling reference {}: nothing named {} under {}", text, name, walked.empty() ? "/" : walked));
        walked += "/" + name;
        at = match;
        level.clear();
        for (std::size_t i = 0; i < at->transform().childCount(); ++i) level.push_back(&at->transform().child(i).object());
    }
    if (!at) fail(w, "dangling reference " + text);
    if (classPart.empty()) return at;
    std::size_t index = 0;
    // Without "#" the number stays 0, the first component of the class. At most six digits are
    // accepted, which keeps std::stoul within range.
    if (auto hash = classPart.find('#'); hash != std::string::npos) {
        const std::string digits = classPart.substr(hash + 1);
        if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos)
            fail(w, fmt::format("reference {}: \"#{}\" must be a component number from 0 to 999999", text, digits));
        index = static_cast<std::size_t>(std::stoul(digits));
        classPart = classPart.substr(0, hash);
    }
    std::size_t seen = 0;
    for (auto& c : at->components())
        if (c->className() == classPart && seen++ == index) return c.get();
    fail(w, fmt::format("dangling reference {}: {} has no {}", text, walked, classPart));
}

// A null becomes an empty reference. For a RigidBody field, "/Truck" stands for the first
// RigidBody on that object, while "/Truck:MeshRenderer" fails: once a path names a component, no
// other is put in its place.
Value FileBuilder::convertRef(const FieldType& type, const JsonNode& v, const Where& w) {
    if (v.type == JsonNode::Type::Null) return Value(Ref{});
    if (v.type != JsonNode::Type::String) fail(w, "expects " + type.describe() + " (a path or null), got " + v.brief());
    Trackable* t = resolvePath(v.string, w);
    if (type.accepts && !type.accepts(t)) {
        // A path to an object stands for its first component of the field's class.
        auto* o = dynamic_cast<Object*>(t);
        if (!o) fail(w, fmt::format("{} is a {}, not a {}", v.string, static_cast<Component*>(t)->className(), type.refClass));
        Trackable* found = nullptr;
        for (auto& c : o->components())
            if (type.accepts(c.get())) {
                found = c.get();
                break;
            }
        if (!found) fail(w, fmt::format("{} has no {}", v.string, type.refClass));
        t = found;
    }
    return Value(Ref{t->trackId()});
}

// Must run after the last buildObject(). The queue mixes this file's own fields with scene fields
// inherited from prefab copies; a prefab file passes the "scene:" ones further up, and the rest
// are converted and set here.
void FileBuilder::resolveDeferred() {
    // A prefab's scene field that this file sets again on the copy is not resolved: the copy's
    // own value holds, and may be there because the prefab's names nothing in this scene.
    std::set<std::pair<TrackId, const FieldInfo*>> setHere;
    for (const Deferred& d : deferred_)
        if (d.file.empty()) setHere.emplace(d.component.id(), d.field);
    for (const Deferred& d : deferred_) {
        if (!d.file.empty() && setHere.count({d.component.id(), d.field})) continue;
        if (sceneFields_ && holdsSceneReference(*d.value)) {
            // Left to the scenes that place a copy of this prefab.
            const Component* c = d.component.get();
            // The position among all components of the object, not only those of its class,
            // because makeObject() uses it directly as an index into components() of the copy.
            std::size_t index = 0;
            while (c->object().components()[index].get() != c) ++index;
            // Value and file are recorded so that they survive the prefab's document: the first
            // time the node is copied, after that the shared copy is passed on. A field can thus
            // travel through several nested prefabs and still name the file that wrote it.
            sceneFields_->push_back({childNumbers(c->object()), index, d.field, d.owned ? d.owned : std::make_shared<JsonNode>(*d.value),
                                     d.fieldLabel, d.file.empty() ? file_ : d.file, childNumbers(*d.anchor.object)});
            continue;
        }
        // File and line belong together, so both are taken from where the value was written, which
        // may be a prefab's file.
        const Where w{d.file.empty() ? file_ : d.file, d.value->line, d.objectPath, d.fieldLabel};
        // resolvePath() starts relative references from anchor_, so it must be set to this field's
        // anchor before the conversion.
        anchor_ = d.anchor;
        try {
            const Value v = convert(d.field->type, *d.value, w);
            if (auto err = d.field->set(d.component.get(), v); !err.empty()) fail(w, err);
        } catch (const ContentError& e) {
            // For an inherited value the message names the prefab's file, yet the cause may be a
            // scene that lacks the named object, so the placing file is added.
            if (d.file.empty()) throw;
            throw ContentError(fmt::format("{} (a copy placed by {})", e.what(), file_));
        }
    }
}

/// Whether the normalised path `p` lies inside the normalised folder `dir`.
bool inside(const std::filesystem::path& p, const std::filesystem::path& dir) {
    // Compares whole path elements, so "/game/assets2/a.json" is not inside "/game/assets". A
    // folder written with a trailing slash ends in an empty element, which stops the loop. The
    // folder itself does not count as inside.
    auto d = dir.begin(), x = p.begin();
    for (; d != dir.end() && !d->empty(); ++d, ++x)
        if (x == p.end() || *x != *d) return false;
    return x != p.end();
}

/// The top of a scene or prefab file: its kind key, its name, and its object list.
const JsonNode& topLevel(const JsonNode& doc, const std::string& file, const char* kind, const char* listKey) {
    // Returns a reference into `doc`, which must outlive it. Only the list key is required; the
    // kind key may be absent, and the type of the list is left to the callers to check.
    const Where top{file, doc.line, {}, {}};
    if (doc.type != JsonNode::Type::Object) fail(top, std::string("a ") + kind + " file must hold a JSON object");
    for (const auto& [key, value] : doc.members)
        if (key != kind && key != listKey) fail(Where{file, value.line, {}, {}}, "unknown key \"" + key + "\"");
    const JsonNode* list = doc.find(listKey);
    if (!list) fail(top, std::string("a ") + kind + " file needs \"" + listKey + "\"");
    return *list;
}

}  // namespace

// Turns a file name written in content into a path and refuses names that lead out of the
// permitted folders. With the root "/game/assets", "prefabs/../../a.json" becomes "/game/a.json"
// and is refused unless "uses" covers it. `namedIn` and `line` only say where an error is
// reported; whether the file exists is not checked here.
std::filesystem::path Content::contentFile(const std::string& file, const std::string& namedIn, int line) const {
    const Where w{namedIn, line, {}, {}};
    // Worked out on the first call and kept for the life of this Content, so a later change to
    // "uses" is not noticed.
    if (!usedFolders_) {
        // The assets folder, and the folders of other content its scene table says it uses.
        usedFolders_.emplace(1, root_.lexically_normal());
        const std::string table = (root_ / kSceneTable).string();
        if (std::filesystem::exists(table)) {
            const JsonNode doc = readJsonFile(table);
            if (const JsonNode* uses = doc.type == JsonNode::Type::Object ? doc.find("uses") : nullptr) {
                if (uses->type != JsonNode::Type::Array) fail(Where{table, uses->line, {}, {}}, "\"uses\" must list folders");
                for (const JsonNode& u : uses->items) {
                    if (u.type != JsonNode::Type::String) fail(Where{table, u.line, {}, {}}, "\"uses\" must list folders");
                    // Taken relative to the assets folder and normalised, so "../shared" under
                    // "/game/assets" permits "/game/shared".
                    usedFolders_->push_back((root_ / u.string).lexically_normal());
                }
            }
        }
    }
    const std::filesystem::path p = (root_ / file).lexically_normal();
    // Joining an absolute path to root_ would drop root_ altogether, so such names are turned down
    // on their own account.
    const bool relative = !file.empty() && std::filesystem::path(file).is_relative();
    if (!relative || std::none_of(usedFolders_->begin(), usedFolders_->end(), [&](const auto& dir) { return inside(p, dir); }))
        fail(w, fmt::format("\"{}\" is not a file inside the assets folder (or a folder its scene table uses)", file));
    return p;
}

// The map returns the scenes in order of build index, whatever their order in the file.
std::map<int, std::string> Content::sceneTable() const {
    const std::string file = (root_ / kSceneTable).string();
    const JsonNode doc = readJsonFile(file);
    const JsonNode* scenes = doc.type == JsonNode::Type::Object ? doc.find("scenes") : nullptr;
    if (!scenes || scenes->type != JsonNode::Type::Array)
        fail(Where{file, doc.line, {}, {}}, "the scene table needs \"scenes\": [ { \"index\": N, \"file\": PATH } ]");
    std::map<int, std::string> table;
    for (const JsonNode& e : scenes->items) {
        const Where w{file, e.line, {}, {}};
        const JsonNode* index = e.find("index");
        const JsonNode* path = e.find("file");
        if (!index || index->type != JsonNode::Type::Int || index->integer < 0) fail(w, "each scene needs a build \"index\" >= 0");
        if (!path || path->type != JsonNode::Type::String) fail(w, "each scene needs a \"file\"");
        // Called for its check alone: a bad path is reported here with its line in the scene
        // table, before anything tries to build it.
        contentFile(path->string, file, path->line);
        // emplace() leaves an existing entry alone and reports false, which reveals an index that
        // is used twice.
        if (!table.emplace(static_cast<int>(index->integer), path->string).second)
            fail(w, fmt::format("build index {} is listed twice", index->integer));
    }
    return table;
}

// Registers the scenes without building them; a file is read here just for its name, with the file
// path as the fallback. The Content must be owned by a shared_ptr, as shared_from_this() requires.
void Content::addScenesTo(Scenes& scenes) {
    for (auto& [index, file] : sceneTable()) {
        const JsonNode doc = readJsonFile((root_ / file).string());
        const JsonNode* name = doc.type == JsonNode::Type::Object ? doc.find("scene") : nullptr;
        scenes.add(index, std::make_unique<FileScene>(shared_from_this(), name && name->type == JsonNode::Type::String ? name->string : file, file));
    }
}

// Reads the file afresh on each call, so an edited scene is picked up the next time it is built,
// while its prefabs may still come from the cache.
void Content::buildScene(const std::string& file, World& world) {
    const std::string table = (root_ / kSceneTable).string();
    const std::string path = contentFile(file, table, 0).string();
    buildSceneDocument(readJsonFile(path), path, world);
}

void Content::buildSceneText(const std::string& text, const std::string& name, World& world) {
    buildSceneDocument(parseJson(text, name), name, world);
}

// On success the roots are left staged in `world` for the caller. `doc` must live through the
// whole call, since queued fields point into it.
void Content::buildSceneDocument(const JsonNode& doc, const std::string& path, World& world) {
    const JsonNode& objects = topLevel(doc, path, "scene", "objects");
    if (objects.type != JsonNode::Type::Array) fail(Where{path, objects.line, {}, {}}, "\"objects\" must be an array");
    std::vector<Object*> roots;
    try {
        FileBuilder builder(*this, world, path, roots, false);
        for (const JsonNode& o : objects.items) builder.buildObject(o, nullptr, "");
        builder.resolveDeferred();
    } catch (...) {
        // Includes a root that was only partly built. Prefab templates finished along the way are
        // kept and can be used by the next build.
        for (Object* r : roots) world.discardStaged(r);
        throw;
    }
}

Object& Content::prefab(const std::string& file, World& world) {
    auto it = prefabs_.find(file);
    // A cached template counts only for the world it was built in and only while it still exists.
    // There is one entry per file name as written, so a build for another world replaces it.
    if (it != prefabs_.end() && it->second.world == &world && it->second.object) return *it->second.object;
    const std::string path = contentFile(file, file, 0).string();
    // A prefab that uses itself, directly or through others, would be built for ever.
    if (std::find(prefabsBuilding_.begin(), prefabsBuilding_.end(), file) != prefabsBuilding_.end()) {
        // Starts the chain at the earlier use of this file: with a, b and c being built and b
        // asked for again, it reads "b -> c -> b" and leaves out a, which is not part of the
        // circle.
        std::vector<std::string> chain(std::find(prefabsBuilding_.begin(), prefabsBuilding_.end(), file), prefabsBuilding_.end());
        chain.push_back(file);
        throw ContentError(fmt::format("{}: the prefab uses itself: {}", path, fmt::join(chain, " -> ")));
    }
    prefabsBuilding_.push_back(file);
    // Takes the name off again on a throw too. Nested builds finish before the outer one, so the
    // last entry is the one added above.
    struct Done {
        std::vector<std::string>& building;
        ~Done() { building.pop_back(); }
    } done{prefabsBuilding_};
    std::vector<SceneField> sceneFields;
    Object& root = buildPrefabDocument(readJsonFile(path), path, world, sceneFields);
    // Stored only after a complete build, so a prefab that failed is tried again on the next
    // request. Both maps use the same key, because makeObject() asks for the template and then for
    // its scene fields.
    prefabs_[file] = Cached{&world, Handle<Object>(&root)};
    sceneFields_[file] = std::move(sceneFields);
    return root;
}

// A file without an entry yields a shared empty list, so callers can loop over the result without
// a check.
const std::vector<Content::SceneField>& Content::sceneFields(const std::string& prefabFile) const {
    static const std::vector<SceneField> none;
    auto it = sceneFields_.find(prefabFile);
    return it == sceneFields_.end() ? none : it->second;
}

// Nothing is cached, so each call makes another template; `name` serves only in messages.
Object& Content::prefabFromText(const std::string& text, const std::string& name, World& world) {
    std::vector<SceneField> sceneFields;  // a template of its own: no scene places it by its file
    return buildPrefabDocument(parseJson(text, name), name, world, sceneFields);
}

// References are resolved while the root is still staged, and the move to the template store comes
// last, so a document that is refused never becomes a template.
Object& Content::buildPrefabDocument(const JsonNode& doc, const std::string& path, World& world, std::vector<SceneField>& sceneFields) {
    const JsonNode& object = topLevel(doc, path, "prefab", "object");
    // Built staged, on its own, then moved to the template store.
    std::vector<Object*> roots;
    Object* root = nullptr;
    {
        // Keep whatever else is staged (the scene that asked for this prefab) out of the way.
        FileBuilder builder(*this, world, path, roots, true, &sceneFields);
        try {
            root = &builder.buildObject(object, nullptr, "");
            builder.resolveDeferred();
        } catch (...) {
            for (Object* r : roots) world.discardStaged(r);
            throw;
        }
    }
    world.toTemplate(*root);
    return *root;
}

namespace {
/// A world and media library of its own, quiet, for building every file once: nothing built
/// is ever activated, so it needs no physics, input or services.
class ScratchCore : public RuntimeCore {
public:
    ScratchCore() : RuntimeCore(nullptr) {
        log_.setEchoToStderr(false);
        world_ = std::make_unique<World>(*this);
        // checkAudioClip() asks the world's core for the MediaSystem, so it has to be provided
        // before a build starts.
        provide(&media_);
    }
    // The world is held by the base class and would otherwise outlive media_, since members of a
    // derived class are destroyed first. Resetting it here lets the objects go while the media
    // system still exists.
    ~ScratchCore() { world_.reset(); }
    MediaSystem& media() { return media_; }

private:
    MediaSystem media_{*this};
};
}  // namespace

// Returns the first problem found, or an empty string. It works on a second Content for the same
// folder, so the caches of this one are left alone and clip checking can be switched on there.
std::string Content::validateAll() const {
    try {
        ScratchCore scratch;
        loadMediaLibrary(root_, scratch.media());
        if (auto missing = missingAudioFile(root_, scratch.media()); !missing.empty()) return missing;
        auto copy = std::make_shared<Content>(root_);
        copy->checkAudioClips_ = true;
        for (auto& [index, file] : copy->sceneTable()) {
            copy->buildScene(file, scratch.world());
            scratch.world().discardStaged();  // built and checked: nothing of it needs to run
        }
        const std::filesystem::path prefabs = root_ / "prefabs";
        if (std::filesystem::exists(prefabs)) {
            std::vector<std::filesystem::path> files;
            for (auto& e : std::filesystem::recursive_directory_iterator(prefabs))
                if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
            // Directory iteration has no defined order; sorting makes the same problem come up
            // first on each run.
            std::sort(files.begin(), files.end());
            // Also covers prefabs that no scene places. Their "scene:" references are not resolved
            // here, only in the builds of scenes that hold a copy.
            for (auto& f : files) copy->prefab(std::filesystem::relative(f, root_).string(), scratch.world());
        }
    } catch (const ContentError& e) {
        return e.what();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

namespace {
// Appends string values, not keys, one after another without separators and with repeats; that is
// enough for finding out which letters occur.
void gatherStrings(const JsonNode& node, std::string& out) {
    if (node.type == JsonNode::Type::String) out += node.string;
    for (const JsonNode& item : node.items) gatherStrings(item, out);
    for (const auto& [key, value] : node.members) gatherStrings(value, out);
}
}  // namespace

std::string Content::allTexts() const {
    std::string out;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // With the error code passed in, a folder that cannot be opened gives an empty result instead
    // of a throw, and an error on the way ends the walk with the files found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ec); !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        try {
            gatherStrings(readJsonFile(f.string()), out);
        } catch (const ContentError&) {
            // validateAll() reports it; the font only misses that file's letters
        }
    }
    return out;
}

// Follows the key one part at a time: "truck.fuel" looks up "truck" in the document, then "fuel"
// inside it. Null means that a part was not found or its parent is not an object. A key whose own
// name contains a dot cannot be reached. The pointer leads into config_ and is valid as long as
// this Content.
const JsonNode* Content::config(const std::string& dottedKey) {
    if (!config_) {
        const auto path = root_ / kConfig;
        // The file is read once, at the first lookup. It may be absent; each lookup then gives
        // null, and the error appears only where a value refers to a key.
        config_ = std::filesystem::exists(path) ? readJsonFile(path.string()) : JsonNode{};
    }
    const JsonNode* at = &*config_;
    std::size_t pos = 0;
    while (at && pos <= dottedKey.size()) {
        const auto dot = dottedKey.find('.', pos);
        const std::string part = dottedKey.substr(pos, dot == std::string::npos ? std::string::npos : dot - pos);
        at = at->type == JsonNode::Type::Object ? at->find(part) : nullptr;
        if (dot == std::string::npos) break;
        pos = dot + 1;
    }
    return at;
}

// The document is read and built at this point, not when addScenesTo() listed the scene.
void FileScene::build(SceneBuilder& builder) { content_->buildScene(file_, builder.world()); }

}  // namespace haulage
