/*
 * Writes object trees as indented text. Each object gets a line of its own, followed by its
 * components with their non-static fields, then its children in order. Field values go through
 * text, which turns references into paths, since the ids behind them say nothing to a reader.
 */
#include "platform/scene/object_listing.h"

#include <fmt/format.h>

#include "platform/core/behaviour.h"
#include "platform/core/class_info.h"
#include "platform/core/object.h"

namespace haulage {

namespace {

/// A component as a path with its place among the object's components of its class: "/A/B:Text#1".
std::string componentPath(const Component& c) {
    // Counts only components of the same class that come before this one: with Light, Text, Text,
    // the second Text gets 1.
    std::size_t index = 0;
    for (auto& other : c.object().components()) {
        if (other.get() == &c) break;
        if (other->className() == c.className()) ++index;
    }
    return fmt::format("{}:{}#{}", c.object().path(), c.className(), index);
}

/// As toString, with component references told apart by their index.
std::string text(const Value& value) {
    if (const Ref* r = value.get<Ref>()) {
        Trackable* t = Trackable::resolve(r->id);
        if (!t) return "null";
        if (auto* o = dynamic_cast<Object*>(t)) return "&" + o->path();
        if (auto* c = dynamic_cast<Component*>(t)) return "&" + componentPath(*c);
        return "&?";
    }
    // Lists are walked here and not left to toString, so that component references inside them get
    // their index too.
    if (const ValueList* l = value.get<ValueList>()) {
        std::string out = "[";
        for (std::size_t i = 0; i < l->size(); ++i) out += (i ? ", " : "") + text((*l)[i]);
        return out + "]";
    }
    return toString(value);
}

void listObject(std::ostream& out, const Object& o) {
    const Transform& t = o.transform();
    const Quat q = t.localRotation();
    out << fmt::format("{} active={} tag={} layer={} position={} rotation=({}, {}, {}, {}) scale={}\n", o.path(), o.activeSelf(),
                       o.tag(), o.layer(), toString(Value(t.localPosition())), q.x, q.y, q.z, q.w, toString(Value(t.localScale())));
    for (auto& c : o.components()) {
        out << "  " << c->className();
        // Only components derived from Behaviour have an enabled flag; the others list just their
        // class name.
        if (auto* b = dynamic_cast<const Behaviour*>(c.get())) out << " enabled=" << (b->enabled() ? "true" : "false");
        out << "\n";
        for (const FieldInfo& f : c->classInfo().fields)
            if (!f.isStatic) out << "    " << f.name << " = " << text(f.get(c.get())) << "\n";
    }
    for (std::size_t i = 0; i < t.childCount(); ++i) listObject(out, t.child(i).object());
}

}  // namespace

void listObjects(std::ostream& out, std::span<Object* const> roots) {
    for (const Object* o : roots) listObject(out, *o);
}

}  // namespace haulage
