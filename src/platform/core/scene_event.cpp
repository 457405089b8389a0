#include "platform/core/scene_event.h"

#include "platform/core/log.h"
#include "platform/core/object.h"

namespace haulage {

namespace {
FieldType boolType() { return FieldTraits<bool>::type(); }

std::string targetName(const Ref& ref) { return toString(Value(ref)); }

/// Calls one of an object's own operations; returns an error text.
std::string callObject(Object& o, const std::string& op, const ValueList& args) {
    auto wantArgs = [&](std::size_t n) -> std::string {
        return args.size() == n ? std::string{}
                                : op + " takes " + std::to_string(n) + " argument(s), got " + std::to_string(args.size());
    };
    if (op == "SetActive") {
        if (auto err = wantArgs(1); !err.empty()) return err;
        const bool* on = args[0].get<bool>();
        if (!on) return "SetActive expects bool, got " + toString(args[0]);
        o.setActive(*on);
        return {};
    }
    if (op == "Activate" || op == "Deactivate" || op == "Destroy") {
        if (auto err = wantArgs(0); !err.empty()) return err;
        if (op == "Destroy") o.destroy();
        else o.setActive(op == "Activate");
        return {};
    }
    return "objects have no operation " + op;
}
}  // namespace

const std::vector<std::pair<std::string, std::vector<FieldType>>>& SceneEvent::objectOperations() {
    static const std::vector<std::pair<std::string, std::vector<FieldType>>> ops = {
        {"SetActive", {boolType()}}, {"Activate", {}}, {"Deactivate", {}}, {"Destroy", {}}};
    return ops;
}

std::string SceneEvent::check(const BoundCall& call) {
    Trackable* t = Trackable::resolve(call.target.id);
    if (!t) return "the call's target does not exist";
    if (dynamic_cast<Object*>(t)) {
        for (auto& [name, params] : objectOperations())
            if (name == call.operation) {
                if (params.size() != call.args.size())
                    return call.operation + " takes " + std::to_string(params.size()) + " argument(s), got " +
                           std::to_string(call.args.size());
                return {};
            }
        return "objects have no operation " + call.operation;
    }
    auto* c = dynamic_cast<Component*>(t);
    if (!c) return "the call's target is neither an object nor a component";
    const OperationInfo* op = c->classInfo().operation(call.operation);
    if (!op) return std::string(c->className()) + " has no bindable operation " + call.operation;
    if (op->params.size() != call.args.size())
        return call.operation + " takes " + std::to_string(op->params.size()) + " argument(s), got " +
               std::to_string(call.args.size());
    return {};
}

void SceneEvent::invoke(Log& log) const {
    // A call may change the world (even this event's owner): work on a copy of the list.
    const std::vector<BoundCall> snapshot = calls;
    for (const BoundCall& call : snapshot) {
        Trackable* t = Trackable::resolve(call.target.id);
        std::string err;
        if (!t) {
            err = "its target no longer exists";
        } else if (auto* o = dynamic_cast<Object*>(t)) {
            err = callObject(*o, call.operation, call.args);
        } else if (auto* c = dynamic_cast<Component*>(t)) {
            if (const OperationInfo* op = c->classInfo().operation(call.operation)) err = op->invoke(*c, call.args);
            else err = std::string(c->className()) + " has no bindable operation " + call.operation;
        }
        if (!err.empty()) log.errorf("Bound call {} on {} failed: {}", call.operation, targetName(call.target), err);
    }
}

Value FieldTraits<SceneEvent>::get(const SceneEvent& e) {
    ValueList out;
    for (const BoundCall& c : e.calls) out.push_back(Value(ValueList{Value(c.target), Value(c.operation), Value(c.args)}));
    return Value(std::move(out));
}

std::string FieldTraits<SceneEvent>::set(SceneEvent& out, const Value& v) {
    const auto* list = v.get<ValueList>();
    if (!list) return "expects a list of calls, got " + toString(v);
    SceneEvent result;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const auto* entry = (*list)[i].get<ValueList>();
        if (!entry || entry->size() != 3 || !(*entry)[0].is<Ref>() || !(*entry)[1].is<std::string>() ||
            !(*entry)[2].is<ValueList>())
            return "call " + std::to_string(i) + " is not [target, \"Operation\", [arguments]]";
        result.calls.push_back(BoundCall{(*entry)[0].as<Ref>(), (*entry)[1].as<std::string>(), (*entry)[2].as<ValueList>()});
    }
    out = std::move(result);
    return {};
}

}  // namespace haulage
