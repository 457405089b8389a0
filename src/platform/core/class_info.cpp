/*
 * Answers questions about described classes: what a field's type is, which member or operation has
 * a given name, and which classes exist. Types nest, through list elements and record members, so
 * the type queries call themselves on the inner types. Name lookups report a miss as null or -1
 * rather than failing.
 */
#include "platform/core/class_info.h"

#include <cassert>

namespace haulage {

// One reference at any depth is enough: a list of records with a single Ref member gives true. A
// list without an element type gives false.
bool FieldType::holdsReferences() const {
    switch (kind) {
        case Kind::Ref:
        case Kind::Calls: return true;
        case Kind::List: return element && element->holdsReferences();
        case Kind::Record:
            for (const FieldType& m : memberTypes)
                if (m.holdsReferences()) return true;
            return false;
        default: return false;
    }
}

std::string FieldType::describe() const {
    switch (kind) {
        case Kind::Bool: return "bool";
        case Kind::Int: return "int";
        case Kind::Float: return "float";
        case Kind::String: return "string";
        case Kind::Vec2: return "vector2";
        case Kind::Vec3: return "vector3";
        case Kind::Color: return "colour";
        case Kind::Enum: {
            std::string out = "one of";
            // Values a and b give "one of a, b": the first gets a space before it, later ones a
            // comma.
            for (std::size_t i = 0; i < enumValues.size(); ++i) out += (i ? ", " : " ") + enumValues[i].first;
            return out;
        }
        case Kind::Ref: return "reference to " + refClass;
        case Kind::List: return "list of " + (element ? element->describe() : std::string("?"));
        case Kind::Calls: return "list of calls";
        case Kind::Record: return recordName + " record";
    }
    return "?";
}

int FieldType::memberIndex(std::string_view name) const {
    for (std::size_t i = 0; i < memberNames.size(); ++i)
        if (memberNames[i] == name) return static_cast<int>(i);
    return -1;
}

const FieldInfo* ClassInfo::field(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* ClassInfo::operation(std::string_view n) const {
    for (const OperationInfo& o : operations)
        if (o.name == n) return &o;
    return nullptr;
}

ClassRegistry& ClassRegistry::instance() {
    static ClassRegistry registry;
    return registry;
}

// Keeps the address, not a copy, so info must outlive its use through the registry. Adding the
// same object twice is harmless; emplace keeps the first entry for a name.
void ClassRegistry::add(const ClassInfo& info) {
    [[maybe_unused]] auto [it, inserted] = classes_.emplace(info.name, &info);
    assert((inserted || it->second == &info) && "two component classes share a name: rename one");
}

const ClassInfo* ClassRegistry::find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> ClassRegistry::all() const {
    std::vector<const ClassInfo*> out;
    for (auto& [name, info] : classes_) out.push_back(info);
    return out;
}

}  // namespace haulage
