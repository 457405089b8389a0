#pragma once
// References in scripts: Class, Class#N, Class@NAME, /Root/Child, REF.field, REF.field[I],
// REF:Class, chained through references. A reference to a behaviour also stands for its
// object, and a reference to an object for the component on it that a command needs.

#include <optional>
#include <string>

#include "platform/core/class_info.h"
#include "platform/core/value.h"

namespace haulage {

class Runtime;
class Object;
class Component;

struct Target {
    Object* object = nullptr;        ///< set when the reference names an object
    Component* component = nullptr;  ///< set when it names a component
    /// Set when it names a field (or an entry of a list field).
    const FieldInfo* field = nullptr;
    Component* fieldOwner = nullptr;  ///< null for a static field
    std::optional<std::size_t> index;
    Value value;                     ///< the field's (entry's) value
    std::string text;                ///< the reference as written

    bool isField() const { return field != nullptr; }
    /// The object this stands for (an object, a component's object, or a field's target), or null.
    Object* standsForObject() const;
    /// The first component on what this stands for that `accepts` takes, or null.
    template <class T>
    T* as() const;
    /// The field's declared type (of the entry, for an indexed list).
    const FieldType* fieldType() const;
};

/// Evaluates a reference; throws ScriptError(line, ...) when it names nothing.
Target resolveReference(Runtime& runtime, const std::string& text, int line);

/// Splits "REF.operation" into the reference and the operation name.
std::pair<std::string, std::string> splitOperation(const std::string& text);

template <class T>
T* Target::as() const {
    if (auto* t = dynamic_cast<T*>(component)) return t;
    if (field)  // a field that refers to a T stands for it
        if (auto* r = value.get<Ref>())
            if (auto* t = dynamic_cast<T*>(Trackable::resolve(r->id))) return t;
    if (Object* o = standsForObject()) return o->getComponent<T>();
    return nullptr;
}

}  // namespace haulage
