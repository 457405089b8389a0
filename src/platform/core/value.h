#pragma once
// Values of described fields and operation arguments, as the scene loader, the automation
// console and instantiation read and write them.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace haulage {

/// A reference to an object or a component, by its handle id.
struct Ref {
    TrackId id;
    friend bool operator==(const Ref&, const Ref&) = default;
};

struct Value;
using ValueList = std::vector<Value>;

struct Value {
    using Storage = std::variant<std::monostate, bool, std::int32_t, float, std::string, Vec2, Vec3, Vec4, Ref, ValueList>;
    Storage v;

    Value() = default;
    template <class T>
        requires std::is_constructible_v<Storage, T>
    Value(T&& x) : v(std::forward<T>(x)) {}

    template <class T>
    bool is() const { return std::holds_alternative<T>(v); }
    template <class T>
    const T& as() const { return std::get<T>(v); }
    template <class T>
    const T* get() const { return std::get_if<T>(&v); }

    friend bool operator==(const Value&, const Value&) = default;
};

/// How a value prints: 3, 1.5, true, "text", (1, 2, 3), &Object/Path, [a, b].
std::string toString(const Value& value);

}  // namespace haulage
