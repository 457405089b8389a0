/*
 * Finds states, parameters and layers by name, and checks that a controller is consistent.
 * validate() goes through the parameters, then through each layer's states and transitions, and
 * returns a description of the first problem it meets. The order matters: checkTransition() looks
 * names up with stateIndex() and parameter(), which take the first match, so empty and repeated
 * names have to be ruled out beforehand.
 */
#include "platform/media/animator_controller.h"

#include <cmath>
#include <set>

#include <fmt/format.h>

namespace haulage {

int AnimatorLayer::stateIndex(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

// With no default named this gives 0 even for a layer without states, so a caller must know that
// the list is not empty. validate() tests that first.
int AnimatorLayer::defaultStateIndex() const { return defaultState.empty() ? 0 : stateIndex(defaultState); }

// The result points into the parameters vector, so adding or removing parameters can leave it
// dangling.
const AnimatorParameter* AnimatorController::parameter(std::string_view parameterName) const {
    for (const AnimatorParameter& p : parameters)
        if (p.name == parameterName) return &p;
    return nullptr;
}

int AnimatorController::layerIndex(std::string_view layerName) const {
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].name == layerName) return static_cast<int>(i);
    return -1;
}

namespace {
std::string_view typeName(AnimatorParameterType t) {
    for (auto& [value, name] : EnumDescription<AnimatorParameterType>::entries)
        if (value == t) return name;
    return "?";
}

AnimatorParameterType typeFor(ConditionKind kind) {
    switch (kind) {
        case ConditionKind::BoolEquals: return AnimatorParameterType::Bool;
        case ConditionKind::FloatGreater:
        case ConditionKind::FloatLess: return AnimatorParameterType::Float;
        case ConditionKind::TriggerSet: return AnimatorParameterType::Trigger;
    }
    // Reached only by a value outside the enumerators, since each of those returns above.
    return AnimatorParameterType::Bool;
}

std::string checkTransition(const AnimatorController& c, const AnimatorLayer& layer, const AnimatorTransition& t,
                            const std::string& where) {
    // The target is looked up in this layer alone, so a transition cannot lead into another layer.
    if (layer.stateIndex(t.to) < 0) return fmt::format("{}: leads to \"{}\", which is not a state of the layer", where, t.to);
    if (t.conditions.empty() && !t.hasExitTime)
        return where + ": has neither conditions nor an exit time, so it would be taken every frame";
    // A NaN would pass a plain test for below 0, hence isfinite. There is no upper limit, so 2.5
    // is accepted, and the value is not looked at while hasExitTime is false.
    if (t.hasExitTime && (!std::isfinite(t.exitTime) || t.exitTime < 0))
        return fmt::format("{}: exit time {} is not a normalised time >= 0", where, t.exitTime);
    for (const AnimatorCondition& cond : t.conditions) {
        const AnimatorParameter* p = c.parameter(cond.parameter);
        if (!p) return fmt::format("{}: tests \"{}\", which is not a parameter", where, cond.parameter);
        if (p->type != typeFor(cond.kind))
            return fmt::format("{}: tests \"{}\" as a {} parameter, but it is a {} parameter", where, cond.parameter,
                               typeName(typeFor(cond.kind)), typeName(p->type));
        // Tested for every kind of condition, so a NaN left in a bool or trigger condition is
        // refused too.
        if (!std::isfinite(cond.threshold)) return fmt::format("{}: the threshold on \"{}\" is not a number", where, cond.parameter);
    }
    return {};
}
}  // namespace

std::string AnimatorController::validate() const {
    if (name.empty()) return "the controller has no name";
    const std::string where = fmt::format("controller \"{}\"", name);
    std::set<std::string_view> seen;
    for (const AnimatorParameter& p : parameters) {
        if (p.name.empty()) return where + ": a parameter has no name";
        if (!seen.insert(p.name).second) return fmt::format("{}: parameter \"{}\" is declared twice", where, p.name);
    }
    if (layers.empty()) return where + ": has no layers";
    // Starting again empty lets a layer share its name with a parameter.
    seen.clear();
    for (const AnimatorLayer& layer : layers) {
        const std::string at = fmt::format("{}: layer \"{}\"", where, layer.name);
        if (layer.name.empty()) return where + ": a layer has no name";
        if (!seen.insert(layer.name).second) return at + ": the name is used twice";
        if (!std::isfinite(layer.defaultWeight) || layer.defaultWeight < 0 || layer.defaultWeight > 1)
            return fmt::format("{}: default weight {} is outside 0 to 1", at, layer.defaultWeight);
        if (layer.states.empty()) return at + ": has no states";
        // A new set for each layer lets two layers use the same state name. The loop below
        // finishes before any transition is checked, so transitions may lead to states listed
        // later.
        std::set<std::string_view> states;
        for (const AnimatorState& s : layer.states) {
            if (s.name.empty()) return at + ": a state has no name";
            if (!states.insert(s.name).second) return fmt::format("{}: state \"{}\" is there twice", at, s.name);
            if (!std::isfinite(s.length) || s.length < 0)
                return fmt::format("{}: state \"{}\": length {} is not a number of seconds >= 0", at, s.name, s.length);
        }
        if (layer.defaultStateIndex() < 0)
            return fmt::format("{}: default state \"{}\" is not a state of the layer", at, layer.defaultState);
        // The label counts from 0 and goes in front of the message, as in: controller "truck":
        // layer "Base": transition 0 from any state.
        for (std::size_t i = 0; i < layer.anyStateTransitions.size(); ++i)
            if (auto err = checkTransition(*this, layer, layer.anyStateTransitions[i],
                                           fmt::format("{}: transition {} from any state", at, i));
                !err.empty())
                return err;
        for (const AnimatorState& s : layer.states)
            for (std::size_t i = 0; i < s.transitions.size(); ++i)
                if (auto err = checkTransition(*this, layer, s.transitions[i],
                                               fmt::format("{}: transition {} from \"{}\"", at, i, s.name));
                    !err.empty())
                    return err;
    }
    return {};
}

}  // namespace haulage
