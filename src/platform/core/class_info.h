#pragma once
// Class descriptions: each component class describes itself once (its name, its fields with
// their types and defaults, and the operations a scene may bind), and the scene loader, the
// automation console, button bindings and instantiation all work from that description.
//
// A class describes itself with member pointers, so a field's type comes from the member
// itself and a renamed or retyped member is a compile error, never a stale string:
//
//     class Door : public Behaviour {
//         HAULAGE_CLASS(Door)
//     public:
//         float openTime = 2.0f;
//         Handle<Object> panel;
//         void Open();
//         static void describe(Describe<Door>& d) {
//             d.HL_FIELD(openTime).HL_FIELD(panel).HL_OP(Open);
//         }
//     };
//     HAULAGE_REGISTER(Door);   // in door.cpp

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/value.h"

namespace haulage {

struct FieldType {
    enum class Kind { Bool, Int, Float, String, Vec2, Vec3, Color, Enum, Ref, List, Calls, Record };
    Kind kind = Kind::Int;
    std::string refClass;  ///< Ref: "Object" or the referenced component class
    std::vector<std::pair<std::string, int>> enumValues;  ///< Enum: names and values
    std::shared_ptr<const FieldType> element;             ///< List: the entry type
    /// Ref: whether a target is of the referenced class (or derived from it).
    std::function<bool(const Trackable*)> accepts;
    /// Record: the record's name, and its members' names, types and defaults, in order.
    std::string recordName;
    std::vector<std::string> memberNames;
    std::vector<FieldType> memberTypes;
    ValueList memberDefaults;

    /// Record: position of the named member, or -1.
    int memberIndex(std::string_view name) const;

    static FieldType of(Kind k) {
        FieldType t;
        t.kind = k;
        return t;
    }

    /// "int", "float", "ref Text", "list of ref Object", "enum WeaponType".
    std::string describe() const;
    /// Whether a value of this type can hold references to objects or components (a reference,
    /// scene calls, or a list or record with such entries or members).
    bool holdsReferences() const;
};

struct FieldInfo {
    std::string name;
    FieldType type;
    Value defaultValue;
    bool isStatic = false;
    /// A string naming an audio clip: checked content must name one the library has.
    bool namesAudioClip = false;
    /// Reads the field (`self` is ignored for static fields).
    std::function<Value(const Component* self)> get;
    /// Writes the field; returns an error text, empty on success.
    std::function<std::string(Component* self, const Value& value)> set;
};

struct OperationInfo {
    std::string name;
    std::vector<FieldType> params;
    /// Calls the operation; returns an error text (wrong argument count or type), empty on success.
    std::function<std::string(Component& self, std::span<const Value> args)> invoke;
};

class ClassInfo {
public:
    std::string name;
    bool isBehaviour = false;
    /// An object carries at most one component of this class (a body, a vehicle): the content
    /// loader refuses a second.
    bool onePerObject = false;
    /// Makes a fresh instance; empty for an abstract class.
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* field(std::string_view n) const;
    const OperationInfo* operation(std::string_view n) const;
};

/// Every registered class by name.
class ClassRegistry {
public:
    static ClassRegistry& instance();
    void add(const ClassInfo& info);
    const ClassInfo* find(std::string_view name) const;
    std::vector<const ClassInfo*> all() const;

private:
    std::map<std::string, const ClassInfo*, std::less<>> classes_;
};

// ---- field types -------------------------------------------------------------------------

/// Describes an enumeration for fields: specialise with the names and values.
///   template <> struct EnumDescription<FireMode> {
///       static constexpr std::pair<FireMode, std::string_view> entries[] = {{FireMode::Single, "Single"}, ...};
///   };
template <class E>
struct EnumDescription;

/// The name a reference field shows for its target class.
template <class T>
std::string_view refClassName() {
    if constexpr (std::is_same_v<T, Object>) return "Object";
    else return T::kClassName;
}

template <class T, class Enable = void>
struct FieldTraits;  // no specialisation: that type cannot be a described field

namespace detail {
template <class T, FieldType::Kind K>
struct PlainTraits {
    static FieldType type() { return FieldType::of(K); }
    static Value get(const T& v) { return Value(v); }
    static std::string set(T& out, const Value& v) {
        if (auto* p = v.get<T>()) { out = *p; return {}; }
        return "expects " + type().describe() + ", got " + toString(v);
    }
};
}  // namespace detail

template <> struct FieldTraits<bool> : detail::PlainTraits<bool, FieldType::Kind::Bool> {};
template <> struct FieldTraits<std::int32_t> : detail::PlainTraits<std::int32_t, FieldType::Kind::Int> {};
template <> struct FieldTraits<std::string> : detail::PlainTraits<std::string, FieldType::Kind::String> {};
template <> struct FieldTraits<Vec2> : detail::PlainTraits<Vec2, FieldType::Kind::Vec2> {};
template <> struct FieldTraits<Vec3> : detail::PlainTraits<Vec3, FieldType::Kind::Vec3> {};
template <> struct FieldTraits<Vec4> : detail::PlainTraits<Vec4, FieldType::Kind::Color> {};
template <>
struct FieldTraits<float> {
    static FieldType type() { return FieldType::of(FieldType::Kind::Float); }
    static Value get(float v) { return Value(v); }
    static std::string set(float& out, const Value& v) {
        if (auto* p = v.get<float>()) { out = *p; return {}; }
        if (auto* p = v.get<std::int32_t>()) { out = static_cast<float>(*p); return {}; }
        return "expects float, got " + toString(v);
    }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static FieldType type() {
        FieldType t = FieldType::of(FieldType::Kind::Enum);
        for (auto& [value, name] : EnumDescription<E>::entries)
            t.enumValues.emplace_back(std::string(name), static_cast<int>(value));
        return t;
    }
    static Value get(E v) { return Value(static_cast<std::int32_t>(v)); }
    static std::string set(E& out, const Value& v) {
        if (auto* p = v.get<std::int32_t>()) {
            for (auto& [value, name] : EnumDescription<E>::entries)
                if (static_cast<int>(value) == *p) { out = value; return {}; }
        }
        if (auto* s = v.get<std::string>()) {
            for (auto& [value, name] : EnumDescription<E>::entries)
                if (name == *s) { out = value; return {}; }
        }
        return "expects " + type().describe() + ", got " + toString(v);
    }
};

template <class T>
struct FieldTraits<Handle<T>> {
    static FieldType type() {
        FieldType t = FieldType::of(FieldType::Kind::Ref);
        t.refClass = std::string(refClassName<T>());
        t.accepts = [](const Trackable* target) { return dynamic_cast<const T*>(target) != nullptr; };
        return t;
    }
    static Value get(const Handle<T>& h) { return Value(Ref{h ? h.id() : TrackId{}}); }
    static std::string set(Handle<T>& out, const Value& v) {
        auto* r = v.get<Ref>();
        if (!r) {
            if (v.is<std::monostate>()) { out.reset(); return {}; }
            return "expects a reference to " + std::string(refClassName<T>()) + ", got " + toString(v);
        }
        Trackable* target = Trackable::resolve(r->id);
        if (!target) { out.reset(); return {}; }
        auto* typed = dynamic_cast<T*>(target);
        if (!typed) return "expects a reference to " + std::string(refClassName<T>()) + ", got " + toString(v);
        out = Handle<T>(typed);
        return {};
    }
};

template <class X>
struct FieldTraits<std::vector<X>> {
    static FieldType type() {
        FieldType t = FieldType::of(FieldType::Kind::List);
        t.element = std::make_shared<const FieldType>(FieldTraits<X>::type());
        return t;
    }
    static Value get(const std::vector<X>& list) {
        ValueList out;
        out.reserve(list.size());
        for (const X& x : list) out.push_back(FieldTraits<X>::get(x));
        return Value(std::move(out));
    }
    static std::string set(std::vector<X>& out, const Value& v) {
        auto* list = v.get<ValueList>();
        if (!list) return "expects " + type().describe() + ", got " + toString(v);
        std::vector<X> result(list->size());
        for (std::size_t i = 0; i < list->size(); ++i) {
            X item{};
            if (auto err = FieldTraits<X>::set(item, (*list)[i]); !err.empty())
                return "entry " + std::to_string(i) + ": " + err;
            result[i] = std::move(item);
        }
        out = std::move(result);
        return {};
    }
};

/// Describes a plain record (a struct of fields) so a behaviour may hold one as a field:
///   template <> struct RecordDescription<Tuning> {
///       using Self = Tuning;
///       static constexpr std::string_view name = "Tuning";
///       static void describe(RecordFields<Tuning>& r) { r.HL_FIELD(speed).HL_FIELD(label); }
///   };
/// Its value is the list of its members' values in order; a scene file writes it as an object.
template <class R>
struct RecordDescription;

template <class R>
class RecordFields {
public:
    struct Member {
        std::string name;
        FieldType type;
        std::function<Value(const R&)> get;
        std::function<std::string(R&, const Value&)> set;
    };
    template <class M>
    RecordFields& field(const char* name, M R::*member) {
        using Traits = FieldTraits<M>;
        members.push_back({name, Traits::type(), [member](const R& r) { return Traits::get(r.*member); },
                           [member](R& r, const Value& v) { return Traits::set(r.*member, v); }});
        return *this;
    }
    std::vector<Member> members;
};

template <class R>
concept DescribedRecord = requires(RecordFields<R>& r) { RecordDescription<R>::describe(r); };

template <class R>
    requires DescribedRecord<R>
struct FieldTraits<R, void> {
    static const std::vector<typename RecordFields<R>::Member>& members() {
        static const auto list = [] {
            RecordFields<R> r;
            RecordDescription<R>::describe(r);
            return r.members;
        }();
        return list;
    }
    static FieldType type() {
        FieldType t = FieldType::of(FieldType::Kind::Record);
        t.recordName = std::string(RecordDescription<R>::name);
        const R defaults{};
        for (auto& m : members()) {
            t.memberNames.push_back(m.name);
            t.memberTypes.push_back(m.type);
            t.memberDefaults.push_back(m.get(defaults));
        }
        return t;
    }
    static Value get(const R& r) {
        ValueList out;
        for (auto& m : members()) out.push_back(m.get(r));
        return Value(std::move(out));
    }
    static std::string set(R& out, const Value& v) {
        auto* list = v.get<ValueList>();
        if (!list || list->size() != members().size()) return "expects a " + std::string(RecordDescription<R>::name) + " record";
        R result = out;
        for (std::size_t i = 0; i < list->size(); ++i)
            if (auto err = members()[i].set(result, (*list)[i]); !err.empty()) return members()[i].name + ": " + err;
        out = std::move(result);
        return {};
    }
};

// ---- describing a class --------------------------------------------------------------------

template <class T>
class Describe {
public:
    /// `defaults` is null for an abstract class: its instance fields have no default then.
    Describe(ClassInfo& info, const T* defaults) : info_(info), defaults_(defaults) {}

    /// A field of every instance.
    template <class M, class C>
        requires std::is_base_of_v<C, T>
    Describe& field(const char* name, M C::*member) {
        using Traits = FieldTraits<M>;
        FieldInfo f;
        f.name = name;
        f.type = Traits::type();
        if (defaults_) f.defaultValue = Traits::get(defaults_->*member);
        f.get = [member](const Component* self) { return Traits::get(static_cast<const T*>(self)->*member); };
        f.set = [member](Component* self, const Value& v) { return Traits::set(static_cast<T*>(self)->*member, v); };
        add(std::move(f));
        return *this;
    }

    /// Marks the class as one per object (see ClassInfo::onePerObject).
    Describe& onePerObject() {
        info_.onePerObject = true;
        return *this;
    }

    /// A field shared by the whole class (a static member).
    template <class M>
    Describe& field(const char* name, M* shared) {
        using Traits = FieldTraits<M>;
        FieldInfo f;
        f.name = name;
        f.type = Traits::type();
        f.defaultValue = Traits::get(*shared);
        f.isStatic = true;
        f.get = [shared](const Component*) { return Traits::get(*shared); };
        f.set = [shared](Component*, const Value& v) { return Traits::set(*shared, v); };
        add(std::move(f));
        return *this;
    }

    /// Marks the field described last as naming an audio clip.
    Describe& audioClip() {
        info_.fields.back().namesAudioClip = true;
        return *this;
    }

    /// An operation a scene may bind (button, scene event, animation event).
    template <class R, class C, class... A>
        requires std::is_base_of_v<C, T>
    Describe& operation(const char* name, R (C::*fn)(A...)) {
        OperationInfo op;
        op.name = name;
        (op.params.push_back(FieldTraits<std::decay_t<A>>::type()), ...);
        op.invoke = [fn](Component& self, std::span<const Value> args) -> std::string {
            if (args.size() != sizeof...(A))
                return "takes " + std::to_string(sizeof...(A)) + " argument(s), got " + std::to_string(args.size());
            return callWith<A...>(static_cast<T&>(self), fn, args, std::index_sequence_for<A...>{});
        };
        for (auto& existing : info_.operations)
            if (existing.name == op.name) return *this;  // overloads: the first described wins
        info_.operations.push_back(std::move(op));
        return *this;
    }

private:
    template <class... A, class Fn, std::size_t... I>
    static std::string callWith(T& self, Fn fn, [[maybe_unused]] std::span<const Value> args, std::index_sequence<I...>) {
        std::tuple<std::decay_t<A>...> converted;
        std::string err;
        ((err.empty() ? (err = FieldTraits<std::decay_t<A>>::set(std::get<I>(converted), args[I]),
                         err.empty() ? void() : void(err = "argument " + std::to_string(I + 1) + ": " + err))
                      : void()),
         ...);
        if (!err.empty()) return err;
        (self.*fn)(std::get<I>(converted)...);
        return {};
    }

    void add(FieldInfo f) {
        for (auto& existing : info_.fields)
            if (existing.name == f.name) return;  // a base described it already
        info_.fields.push_back(std::move(f));
    }

    ClassInfo& info_;
    const T* defaults_;
};

/// Builds T's description on first use. A default-constructed T gives every field's default;
/// an abstract class has no instance, so only its shared fields have defaults, and no `create`.
template <class T>
const ClassInfo& classInfoOf(const char* name) {
    static const ClassInfo info = [name] {
        ClassInfo ci;
        ci.name = name;
        ci.isBehaviour = std::is_base_of_v<Behaviour, T>;
        if constexpr (std::is_abstract_v<T>) {
            Describe<T> d(ci, nullptr);
            T::describe(d);
        } else {
            ci.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
            const T defaults{};
            Describe<T> d(ci, &defaults);
            T::describe(d);
        }
        return ci;
    }();
    return info;
}

namespace detail {
struct Registrar {
    explicit Registrar(const ClassInfo& info) { ClassRegistry::instance().add(info); }
};
}  // namespace detail

}  // namespace haulage

/// Describes a field (instance or static member) under its own name.
#define HL_FIELD(member) field(#member, &Self::member)
/// Describes a bindable operation under its own name.
#define HL_OP(member) operation(#member, &Self::member)

/// Registers a component class by name, in its source file.
#define HAULAGE_REGISTER(Name) \
    static const ::haulage::detail::Registrar haulage_registrar_##Name{Name::staticClassInfo()}
