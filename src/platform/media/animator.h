#pragma once
// An animator: runs a controller's state machines (one per layer) on its object, driven by
// parameters that game code sets: bools, floats (set at once or damped towards a target) and
// triggers (set until a transition that tests them is taken). Each activation starts every
// layer again in its default state at its default weight; parameter values are kept.
// State time follows game time times `speed` and advances at frame step 7, where transitions
// are taken too (at most one per layer per frame).

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/media/media_system.h"

namespace haulage {

/// Where one layer of an animator is.
struct AnimatorStateInfo {
    std::string name;          ///< "" when the layer does not exist or nothing runs
    float length = 0;          ///< seconds
    float normalizedTime = 0;  ///< state time / length; goes on past 1, one whole number per loop
    bool isName(std::string_view n) const { return name == n; }
};

/// The limbs an inverse-kinematics pass may pull towards a goal.
enum class IKGoal { LeftFoot, RightFoot, LeftHand, RightHand };

class Animator final : public Component {
    HAULAGE_CLASS(Animator)
public:
    std::string controller;  ///< by name in the media system's library
    float speed = 1;         ///< multiplies the game time the states advance by

    static void describe(Describe<Animator>& d) {
        d.HL_FIELD(controller)
            .HL_FIELD(speed)
            .HL_OP(setBool)
            .operation("setFloat", static_cast<void (Self::*)(const std::string&, float)>(&Self::setFloat))
            .HL_OP(setTrigger)
            .HL_OP(resetTrigger);
    }

    Animator() = default;
    Animator(const Animator&) = default;
    ~Animator() override;

    // ---- parameters --------------------------------------------------------------------
    // Setting a name the controller does not declare, or as another type, changes nothing and
    // warns once. Reading one that was never set gives the controller's default (false, 0).

    void setBool(const std::string& name, bool value);
    bool getBool(std::string_view name) const;
    void setFloat(const std::string& name, float value);
    /// Moves the float towards `target` by exponential smoothing with time constant `dampTime`:
    /// a step of deltaTime covers the fraction 1 - e^(-deltaTime / dampTime) of the gap, so the
    /// value never overshoots and is within e^-n of the gap after n damp times, whatever the step
    /// size. A damp time of 0 or less sets the target at once.
    void setFloat(const std::string& name, float target, float dampTime, float deltaTime);
    float getFloat(std::string_view name) const;
    /// Sets the trigger; it stays set until a transition testing it is taken, or resetTrigger.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);

    // ---- layers ------------------------------------------------------------------------
    /// Layers of the controller (0 when it is not in the library).
    std::size_t layerCount() const;
    /// Position of the named layer, or -1.
    int layerIndex(std::string_view layerName) const;
    /// Sets a layer's weight, clamped to 0-1. An unknown layer warns once.
    void setLayerWeight(int layer, float weight);
    void setLayerWeight(std::string_view layerName, float weight);
    /// A layer's weight; 0 for an unknown layer.
    float layerWeight(int layer) const;
    float layerWeight(std::string_view layerName) const;
    /// The state a layer is in, with its length and normalised time.
    AnimatorStateInfo currentState(int layer = 0) const;
    /// Jumps a layer to the named state at its start; false (with a warning) for an unknown one.
    bool play(std::string_view stateName, int layer = 0);

    // ---- inverse kinematics -------------------------------------------------------------
    /// How far a limb is pulled to its IK goal position, clamped to 0-1 (0 at start).
    void setIKPositionWeight(IKGoal goal, float weight);
    float ikPositionWeight(IKGoal goal) const { return (*ikWeights_)[static_cast<std::size_t>(goal)]; }

    /// Frame step 7 (the media system calls it): moves every layer's state time on by the game
    /// time since the last advance times `speed`, then takes the first transition that holds.
    void advance();

protected:
    void activated() override;
    void deactivated() override;

private:
    struct Parameter {
        AnimatorParameterType type = AnimatorParameterType::Bool;
        bool on = false;  ///< Bool, Trigger
        float value = 0;  ///< Float
    };
    struct LayerRun {
        int state = 0;
        double time = 0;  ///< seconds in the state
        float weight = 1;
    };
    struct Run {
        std::string controller;  ///< the controller the layers were started from
        std::vector<LayerRun> layers;
        double clock = 0;        ///< the game clock up to which the layers have advanced
    };

    /// The running controller's data, or null.
    const AnimatorController* data() const;
    /// Starts every layer in its default state if the controller field names another one than
    /// the one running (or `force`). Every layer query does this first, so a controller named
    /// after the animator was attached runs at once.
    void start(bool force) const;
    /// The parameter to write, or null (with a warning) when the controller refuses the name.
    Parameter* writable(const std::string& name, AnimatorParameterType type);
    const Parameter* readable(std::string_view name, AnimatorParameterType type) const;
    bool triggerSet(std::string_view name) const;
    bool holds(const AnimatorTransition& t, const AnimatorState& from, const LayerRun& run, double previousNormalized) const;
    void take(const AnimatorTransition& t, const AnimatorLayer& layer, LayerRun& run);

    detail::Fresh<std::map<std::string, Parameter, std::less<>>> parameters_;
    detail::Fresh<std::array<float, 4>> ikWeights_;
    mutable detail::Fresh<Run> run_;
    detail::MediaLink<Animator> link_;
};

}  // namespace haulage
