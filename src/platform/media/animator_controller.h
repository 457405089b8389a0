#pragma once
// Animator controllers: the state machines an Animator runs. Per layer, a set of states (a name,
// a length and whether it loops), transitions out of each state and out of any state, guarded
// by conditions on the animator's parameters and optionally by an exit time, and a default
// state the layer starts in.
//
// Controllers are plain data: a loader fills the public members, the media system's library
// checks them with validate() and keeps them by name.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/class_info.h"

namespace haulage {

enum class AnimatorParameterType { Bool, Float, Trigger };

template <>
struct EnumDescription<AnimatorParameterType> {
    static constexpr std::pair<AnimatorParameterType, std::string_view> entries[] = {
        {AnimatorParameterType::Bool, "Bool"},
        {AnimatorParameterType::Float, "Float"},
        {AnimatorParameterType::Trigger, "Trigger"}};
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool defaultBool = false;  ///< Bool: the value before any set
    float defaultFloat = 0;    ///< Float: the value before any set
};

enum class ConditionKind {
    BoolEquals,    ///< the bool parameter equals boolValue
    FloatGreater,  ///< the float parameter is above threshold
    FloatLess,     ///< the float parameter is below threshold
    TriggerSet,    ///< the trigger is set (taking the transition consumes it)
};

template <>
struct EnumDescription<ConditionKind> {
    static constexpr std::pair<ConditionKind, std::string_view> entries[] = {
        {ConditionKind::BoolEquals, "BoolEquals"},
        {ConditionKind::FloatGreater, "FloatGreater"},
        {ConditionKind::FloatLess, "FloatLess"},
        {ConditionKind::TriggerSet, "TriggerSet"}};
};

struct AnimatorCondition {
    std::string parameter;
    ConditionKind kind = ConditionKind::BoolEquals;
    bool boolValue = true;  ///< BoolEquals
    float threshold = 0;    ///< FloatGreater, FloatLess
};

struct AnimatorTransition {
    std::string to;  ///< a state of the same layer
    /// All must hold. A transition without conditions needs an exit time.
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    /// Normalised time of the source state from which the transition may be taken. On a looping
    /// state an exit time below 1 comes round again in every loop.
    float exitTime = 1;
    /// Transitions from any state only: whether it may restart the state it leads to.
    bool canTransitionToSelf = false;
};

struct AnimatorState {
    std::string name;
    float length = 0;  ///< seconds; a state of length 0 is complete at once
    bool loop = false;
    /// Tried in list order after the layer's any-state transitions; the first that holds is taken.
    std::vector<AnimatorTransition> transitions;
};

struct AnimatorLayer {
    std::string name;
    std::string defaultState;  ///< empty: the first state
    float defaultWeight = 1;   ///< 0 to 1
    std::vector<AnimatorState> states;
    /// Tried before the current state's own transitions.
    std::vector<AnimatorTransition> anyStateTransitions;

    /// Position of the named state, or -1.
    int stateIndex(std::string_view stateName) const;
    /// Position of the default state (0 when none is named), or -1 for an unknown name.
    int defaultStateIndex() const;
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorLayer> layers;

    /// The declared parameter of that name, or null.
    const AnimatorParameter* parameter(std::string_view parameterName) const;
    /// Position of the named layer, or -1.
    int layerIndex(std::string_view layerName) const;
    /// What is wrong with the controller ("" when an animator can run it).
    std::string validate() const;
};

}  // namespace haulage
