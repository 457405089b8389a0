/*
 * Turns a script's reference text into a Target by reading it from left to right. resolveReference
 * first finds a starting point, either an object by path or a component or static field by class,
 * then takes one step per separator, updating the Target each time. A field target holds the value
 * read at that moment, and follow turns that value into the object or component it names only when
 * a further step needs it. What can't be found ends in a ScriptError carrying the script's line.
 */
#include "platform/automation/references.h"

#include <fmt/format.h>

#include "platform/automation/script.h"
#include "platform/runtime/runtime.h"

namespace haulage {

// A field counts only when its value is a Ref whose id resolves to an object or component; a
// number, say, gives null rather than an error.
Object* Target::standsForObject() const {
    if (object) return object;
    if (component) return &component->object();
    if (field) {
        if (auto* r = value.get<Ref>()) {
            Trackable* t = Trackable::resolve(r->id);
            if (auto* o = dynamic_cast<Object*>(t)) return o;
            if (auto* c = dynamic_cast<Component*>(t)) return &c->object();
        }
    }
    return nullptr;
}

const FieldType* Target::fieldType() const {
    if (!field) return nullptr;
    // The index has two meanings: in a record it is a member's position, and members have their
    // own types, while the entries of a list share one element type.
    if (index && field->type.kind == FieldType::Kind::Record) return &field->type.memberTypes[*index];
    if (index) return field->type.element.get();
    return &field->type;
}

std::pair<std::string, std::string> splitOperation(const std::string& text) {
    // Splitting at the last dot keeps a dotted reference whole: "Truck.door.open" gives
    // "Truck.door" and "open". Without a dot the operation is empty.
    const auto dot = text.rfind('.');
    if (dot == std::string::npos) return {text, {}};
    return {text.substr(0, dot), text.substr(dot + 1)};
}

namespace {

/// Every component of `info`'s class among loaded objects (active or not), in run order.
std::vector<Component*> instancesOf(Runtime& rt, const ClassInfo& info) {
    std::vector<Component*> out;
    rt.world().visitLoaded([&](Object& o) {
        // Compares addresses of class descriptions, so a component matches only when its own
        // classInfo() is that very one.
        for (auto& c : o.components())
            if (&c->classInfo() == &info) out.push_back(c.get());
    });
    return out;
}

bool isLive(Component* c) {
    if (auto* b = dynamic_cast<Behaviour*>(c)) return b->isLive();
    return c->object().activeInHierarchy();
}

Object* findPath(Runtime& rt, const std::string& path) {
    // "/Root/Child": the first loaded root of that name, then children by name.
    const auto second = path.find('/', 1);
    // In "/Yard/Gate/Lamp" the second slash is at 5, so rootName is "Yard" and rest is
    // "Gate/Lamp".
    const std::string rootName = path.substr(1, second == std::string::npos ? std::string::npos : second - 1);
    const std::string rest = second == std::string::npos ? std::string() : path.substr(second + 1);
    // A root with the right name but without the child doesn't end the search; the next root of
    // that name is tried, persistent ones before scene ones.
    for (Realm realm : {Realm::Persistent, Realm::Scene})
        for (Object* r : rt.world().roots(realm)) {
            if (r->name() != rootName) continue;
            if (rest.empty()) return r;
            if (Transform* t = r->transform().find(rest)) return &t->object();
        }
    return nullptr;
}

/// Moves from a Ref value to what it names.
void follow(Target& t, int line) {
    if (!t.field) return;
    const auto* r = t.value.get<Ref>();
    if (!r) throw ScriptError(line, fmt::format("{} is {}, not a reference", t.text, toString(t.value)));
    Trackable* target = Trackable::resolve(r->id);
    if (!target) throw ScriptError(line, fmt::format("{} is null", t.text));
    Target next;
    next.text = t.text;
    if (auto* o = dynamic_cast<Object*>(target)) next.object = o;
    else next.component = dynamic_cast<Component*>(target);
    t = next;
}

}  // namespace

Target resolveReference(Runtime& rt, const std::string& text, int line) {
    if (text.empty()) throw ScriptError(line, "a reference is missing");
    Target t;
    std::size_t pos = 0;
    auto stopAt = [&](std::size_t from) { return text.find_first_of(".:[", from); };

    if (text[0] == '/') {
        const std::size_t end = stopAt(1);
        const std::string path = text.substr(0, end);
        t.object = findPath(rt, path);
        if (!t.object) throw ScriptError(line, "no loaded object at " + path);
        pos = end;
    } else {
        const std::size_t end = stopAt(0);
        std::string head = text.substr(0, end);
        pos = end;
        std::string onObject;
        std::optional<std::size_t> nth;
        // '@' is looked for first, so a '#' in the object's name stays part of it: "Truck@Bay#2"
        // wants an object named "Bay#2".
        if (auto at = head.find('@'); at != std::string::npos) {
            onObject = head.substr(at + 1);
            head = head.substr(0, at);
        } else if (auto hash = head.find('#'); hash != std::string::npos) {
            try {
                nth = std::stoul(head.substr(hash + 1));
            } catch (...) {
                throw ScriptError(line, "bad instance number in " + text);
            }
            head = head.substr(0, hash);
        }
        const ClassInfo* info = ClassRegistry::instance().find(head);
        if (!info) throw ScriptError(line, "unknown class " + head);

        // Class.staticField works without any instance.
        if (!nth && onObject.empty() && pos != std::string::npos && text[pos] == '.') {
            const std::size_t fend = stopAt(pos + 1);
            const FieldInfo* f = info->field(text.substr(pos + 1, fend == std::string::npos ? std::string::npos : fend - pos - 1));
            // A field that isn't static leaves t and pos untouched, so the loop below reads it
            // from a chosen instance instead.
            if (f && f->isStatic) {
                t.field = f;
                t.value = f->get(nullptr);
                t.text = text.substr(0, fend);
                pos = fend;
            }
        }
        if (!t.field) {
            std::vector<Component*> all = instancesOf(rt, *info);
            Component* chosen = nullptr;
            if (nth) {
                // Numbers count from 0 over the loaded instances, active or not: with two of them,
                // #1 is the last and #2 throws.
                if (*nth >= all.size())
                    throw ScriptError(line, fmt::format("{} has {} instance(s); there is no #{}", head, all.size(), *nth));
                chosen = all[*nth];
            } else if (!onObject.empty()) {
                for (Component* c : all)
                    if (c->object().name() == onObject) {
                        chosen = c;
                        break;
                    }
                if (!chosen) throw ScriptError(line, fmt::format("no {} on an object named {}", head, onObject));
            } else {
                // Liveness only settles a choice: a lone inactive instance is still accepted,
                // while of three with one live, the live one is taken.
                if (all.size() > 1) std::erase_if(all, [](Component* c) { return !isLive(c); });
                if (all.empty()) throw ScriptError(line, "no instance of " + head + " is loaded");
                if (all.size() > 1)
                    throw ScriptError(line, fmt::format("{} live instances of {}: say which with #N or @NAME", all.size(), head));
                chosen = all.front();
            }
            t.component = chosen;
        }
    }

    // For "Truck#1.load[2]" the loop starts at pos 7, reads the field "load" and moves to 12, then
    // takes entry 2 and moves to 15, the text's length. A name that runs to the end leaves npos
    // instead, hence both tests.
    while (pos != std::string::npos && pos < text.size()) {
        const char sep = text[pos];
        if (sep == '[') {
            const auto close = text.find(']', pos);
            if (close == std::string::npos) throw ScriptError(line, "missing ] in " + text);
            const ValueList* list = t.field ? t.value.get<ValueList>() : nullptr;
            // Once an entry or a record member is picked it can't be indexed again, so
            // "Truck.load[0][1]" throws here.
            if (!list || t.index) throw ScriptError(line, fmt::format("{} is not a list", text.substr(0, pos)));
            std::size_t i = 0;
            try {
                i = std::stoul(text.substr(pos + 1, close - pos - 1));
            } catch (...) {
                throw ScriptError(line, "bad list index in " + text);
            }
            if (i >= list->size())
                throw ScriptError(line, fmt::format("{} has {} entries; there is no [{}]", text.substr(0, pos), list->size(), i));
            t.index = i;
            Value entry = (*list)[i];  // a copy first: `list` lives inside t.value
            t.value = std::move(entry);
            pos = close + 1;
            t.text = text.substr(0, pos);
            continue;
        }
        const std::size_t end = stopAt(pos + 1);
        const std::string name = text.substr(pos + 1, end == std::string::npos ? std::string::npos : end - pos - 1);
        if (sep == ':') {
            // The comma runs follow first, so a null or non-reference value throws before the
            // object is asked for. A component target leads to its object, which lets
            // "Truck:Engine" find a component beside the first.
            Object* o = t.field ? (follow(t, line), t.standsForObject()) : t.standsForObject();
            const ClassInfo* info = ClassRegistry::instance().find(name);
            if (!info) throw ScriptError(line, "unknown class " + name);
            Component* found = nullptr;
            for (auto& c : o->components())
                if (&c->classInfo() == info) {
                    found = c.get();
                    break;
                }
            if (!found) throw ScriptError(line, fmt::format("{} has no {}", o->path(), name));
            t = Target{};
            t.component = found;
        } else if (t.field && !t.index && t.field->type.kind == FieldType::Kind::Record) {  // '.' into a record
            // Once a member is picked the index is set, so the next '.' takes the branch below and
            // follows the member as a reference.
            const int i = t.field->type.memberIndex(name);
            if (i < 0) throw ScriptError(line, fmt::format("{} has no member {}", t.field->type.describe(), name));
            t.index = static_cast<std::size_t>(i);
            Value member = t.value.as<ValueList>()[t.index.value()];  // a copy first: it lives inside t.value
            t.value = std::move(member);
        } else {  // '.'
            if (t.field) follow(t, line);
            if (!t.component) throw ScriptError(line, fmt::format("{} is an object: name a component of it with :Class", text.substr(0, pos)));
            const FieldInfo* f = t.component->classInfo().field(name);
            if (!f) throw ScriptError(line, fmt::format("{} has no field {}", t.component->className(), name));
            // Kept because the reset on the next line clears t.component, and the value is read
            // from this component.
            Component* owner = t.component;
            t = Target{};
            t.field = f;
            t.fieldOwner = f->isStatic ? nullptr : owner;
            t.value = f->get(owner);
        }
        pos = end;
        t.text = text.substr(0, pos);
    }
    // A bare "Truck" or "/Yard" never enters the loop, so its text is set only here.
    t.text = text;
    return t;
}

}  // namespace haulage
