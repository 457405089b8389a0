#pragma once
// Scene events: lists of calls that a scene binds to a button, a trigger or an animation
// event. Each call names its target (a behaviour or runtime component, or an object) and an
// operation of the target's class description with its arguments. Objects have their own
// operations: SetActive(bool), Activate(), Deactivate(), Destroy().

#include <functional>
#include <string>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/value.h"

namespace haulage {

class Log;

struct BoundCall {
    Ref target;
    std::string operation;
    ValueList args;
    friend bool operator==(const BoundCall&, const BoundCall&) = default;
};

class SceneEvent {
public:
    std::vector<BoundCall> calls;

    /// Runs every call in order. A call whose target is gone or whose operation refuses its
    /// arguments is logged as an error and skipped; the rest still run.
    void invoke(Log& log) const;
    bool empty() const { return calls.empty(); }

    /// Checks one call against its target's description; returns an error text, empty if fine.
    static std::string check(const BoundCall& call);
    /// The operations every object has, for scene validation and the console.
    static const std::vector<std::pair<std::string, std::vector<FieldType>>>& objectOperations();
};

/// A scene event in a described field: a list of [target, "Operation", [args...]] entries.
template <>
struct FieldTraits<SceneEvent> {
    static FieldType type() { return FieldType::of(FieldType::Kind::Calls); }
    static Value get(const SceneEvent& e);
    static std::string set(SceneEvent& out, const Value& v);
};

}  // namespace haulage
