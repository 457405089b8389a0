/*
 * Steps one state machine per controller layer and picks transitions by testing parameters and
 * state time. Setters write to a parameter map through writable(), and getters fall back to the
 * controller's declared defaults. The Run record holds each layer's state index, time and weight;
 * start() rebuilds it when the controller name or layer count changes, and the layer calls and
 * advance() run it first so that their indices fit the controller. advance() then moves each layer
 * on, asks holds() about its transitions and lets take() carry out at most one.
 */
#include "platform/media/animator.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/core/runtime_core.h"

namespace haulage {

HAULAGE_REGISTER(Animator);

namespace {
// Gives the name used in warnings, or "?" for a value the description table does not list.
std::string_view typeName(AnimatorParameterType t) {
    for (auto& [value, name] : EnumDescription<AnimatorParameterType>::entries)
        if (value == t) return name;
    return "?";
}

/// The layer's state that `run` stands in, or null when the controller has changed under it.
template <class Run>
const AnimatorState* stateOf(const AnimatorLayer& layer, const Run& run) {
    // The negative test comes before the cast, which would turn -1 into a huge index. This is a
    // template because the run type is private to Animator and cannot be named here.
    if (run.state < 0 || static_cast<std::size_t>(run.state) >= layer.states.size()) return nullptr;
    return &layer.states[static_cast<std::size_t>(run.state)];
}

// Normalised time keeps counting past 1: 3 seconds in a 2-second state gives 1.5. A state without
// length counts as finished, which also avoids dividing by zero.
double normalized(const AnimatorState& s, double time) { return s.length > 0 ? time / s.length : 1.0; }
}  // namespace

Animator::~Animator() { link_.leave(*this); }

void Animator::activated() {
    link_.join(*this, core().system<MediaSystem>());
    // Forced, because the controller name is usually unchanged on reactivation and start() would
    // otherwise keep the old states.
    start(true);
}

void Animator::deactivated() { link_.leave(*this); }

const AnimatorController* Animator::data() const {
    return attached() ? core().system<MediaSystem>().findController(controller) : nullptr;
}

// Const so that const queries can start the layers on demand; only the mutable run record changes.
void Animator::start(bool force) const {
    if (!attached()) return;
    Run& run = *run_;
    const AnimatorController* c = data();
    // Also restart when the library's controller of that name was replaced by one of another shape.
    const bool shapeChanged = c && run.layers.size() != c->layers.size();
    // Only the number of layers is compared. A replacement with the same count keeps the running
    // indices and weights, and an index that no longer fits is caught by stateOf(). A controller
    // that was missing and turns up later has a different count from the empty run, so it starts
    // here.
    if (!force && run.controller == controller && !shapeChanged) return;
    // Recorded even when the lookup failed, so a missing controller is not started again by each
    // query.
    run.controller = controller;
    run.layers.clear();
    // Time that passed before the start must not count as state time in the next advance().
    run.clock = core().time().gameClock();
    if (!c) {
        if (!controller.empty())
            core().system<MediaSystem>().warnOnce("animator controller:" + controller,
                                       fmt::format("{}: no animator controller named \"{}\"", object().path(), controller));
        return;
    }
    for (const AnimatorLayer& layer : c->layers) run.layers.push_back(LayerRun{layer.defaultStateIndex(), 0.0, layer.defaultWeight});
}

// ---- parameters ------------------------------------------------------------------------------

Animator::Parameter* Animator::writable(const std::string& name, AnimatorParameterType type) {
    // Without controller data no name can be checked, so any name and type is stored; readers
    // still compare the type later.
    if (const AnimatorController* c = data()) {
        const AnimatorParameter* declared = c->parameter(name);
        if (!declared || declared->type != type) {
            core().system<MediaSystem>().warnOnce(
                fmt::format("animator parameter:{}:{}:{}", controller, name, typeName(type)),
                declared ? fmt::format("{}: animator parameter \"{}\" is a {} parameter, not a {} one", object().path(), name,
                                       typeName(declared->type), typeName(type))
                         : fmt::format("{}: controller \"{}\" has no parameter \"{}\"", object().path(), controller, name));
            return nullptr;
        }
    }
    auto [it, added] = parameters_->try_emplace(name);
    Parameter& p = it->second;
    // A new entry, or one last written as another type, starts from the declared default, so no
    // value of the old type survives. The lookups below cannot return null, as the name was found
    // above in this same call.
    if (added || p.type != type) {
        p = Parameter{type, false, 0};
        if (const AnimatorController* c = data()) {
            p.on = type == AnimatorParameterType::Bool && c->parameter(name)->defaultBool;
            p.value = c->parameter(name)->defaultFloat;
        }
    }
    return &p;
}

// A value stored under another type reads as never set, which sends the getters to the declared
// default.
const Animator::Parameter* Animator::readable(std::string_view name, AnimatorParameterType type) const {
    auto it = parameters_->find(name);
    return it != parameters_->end() && it->second.type == type ? &it->second : nullptr;
}

void Animator::setBool(const std::string& name, bool value) {
    if (Parameter* p = writable(name, AnimatorParameterType::Bool)) p->on = value;
}

bool Animator::getBool(std::string_view name) const {
    if (const Parameter* p = readable(name, AnimatorParameterType::Bool)) return p->on;
    const AnimatorController* c = data();
    const AnimatorParameter* declared = c ? c->parameter(name) : nullptr;
    return declared && declared->type == AnimatorParameterType::Bool && declared->defaultBool;
}

void Animator::setFloat(const std::string& name, float value) {
    if (Parameter* p = writable(name, AnimatorParameterType::Float)) p->value = value;
}

void Animator::setFloat(const std::string& name, float target, float dampTime, float deltaTime) {
    if (dampTime <= 0) {
        setFloat(name, target);
        return;
    }
    const float current = getFloat(name);
    // Written as a negation so that a NaN step also leaves the value alone.
    if (!(deltaTime > 0)) return;
    // With a damp time of 0.5, a step of 0.5 covers 1 - e^-1, about 0.632, so 0 moves to 6.32 on
    // the way to 10. Two steps of 0.25 end at the same value, since the remaining fractions
    // multiply.
    const double covered = 1.0 - std::exp(-double(deltaTime) / double(dampTime));
    float next = static_cast<float>(current + (double(target) - current) * covered);
    // Rounding must not carry it past the target.
    if ((target - next) * (target - current) < 0) next = target;
    // Goes through the plain setter, so an undeclared name or wrong type is refused with its
    // warning here too.
    setFloat(name, next);
}

float Animator::getFloat(std::string_view name) const {
    if (const Parameter* p = readable(name, AnimatorParameterType::Float)) return p->value;
    const AnimatorController* c = data();
    const AnimatorParameter* declared = c ? c->parameter(name) : nullptr;
    return declared && declared->type == AnimatorParameterType::Float ? declared->defaultFloat : 0.0f;
}

void Animator::setTrigger(const std::string& name) {
    if (Parameter* p = writable(name, AnimatorParameterType::Trigger)) p->on = true;
}

void Animator::resetTrigger(const std::string& name) {
    if (Parameter* p = writable(name, AnimatorParameterType::Trigger)) p->on = false;
}

// Triggers have no declared default to fall back on: one that was never set is simply not set.
bool Animator::triggerSet(std::string_view name) const {
    const Parameter* p = readable(name, AnimatorParameterType::Trigger);
    return p && p->on;
}

// ---- layers ----------------------------------------------------------------------------------

std::size_t Animator::layerCount() const {
    start(false);
    return run_->layers.size();
}

int Animator::layerIndex(std::string_view layerName) const {
    start(false);
    const AnimatorController* c = attached() ? core().system<MediaSystem>().findController(run_->controller) : nullptr;
    if (!c || c->layers.size() != run_->layers.size()) return -1;
    return c->layerIndex(layerName);
}

void Animator::setLayerWeight(int layer, float weight) {
    start(false);
    if (layer < 0 || static_cast<std::size_t>(layer) >= run_->layers.size()) {
        if (attached())
            core().system<MediaSystem>().warnOnce(fmt::format("animator layer:{}:{}", controller, layer),
                                       fmt::format("{}: animator has no layer {}", object().path(), layer));
        return;
    }
    // NaN is handled apart because std::clamp would hand it straight back.
    run_->layers[static_cast<std::size_t>(layer)].weight = std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 1.0f);
}

void Animator::setLayerWeight(std::string_view layerName, float weight) {
    // Resolved here first so that the warning can give the name; the overload by index would only
    // report -1.
    const int i = layerIndex(layerName);
    if (i < 0) {
        if (attached())
            core().system<MediaSystem>().warnOnce(fmt::format("animator layer:{}:{}", controller, layerName),
                                       fmt::format("{}: animator has no layer \"{}\"", object().path(), layerName));
        return;
    }
    setLayerWeight(i, weight);
}

float Animator::layerWeight(int layer) const {
    start(false);
    if (layer < 0 || static_cast<std::size_t>(layer) >= run_->layers.size()) return 0;
    return run_->layers[static_cast<std::size_t>(layer)].weight;
}

// An unknown name becomes -1, which the overload by index answers with 0.
float Animator::layerWeight(std::string_view layerName) const { return layerWeight(layerIndex(layerName)); }

AnimatorStateInfo Animator::currentState(int layer) const {
    start(false);
    const AnimatorController* c = attached() ? core().system<MediaSystem>().findController(run_->controller) : nullptr;
    if (!c || c->layers.size() != run_->layers.size() || layer < 0 || static_cast<std::size_t>(layer) >= run_->layers.size())
        return {};
    const LayerRun& run = run_->layers[static_cast<std::size_t>(layer)];
    const AnimatorState* s = stateOf(c->layers[static_cast<std::size_t>(layer)], run);
    if (!s) return {};
    return AnimatorStateInfo{s->name, s->length, static_cast<float>(normalized(*s, run.time))};
}

bool Animator::play(std::string_view stateName, int layer) {
    if (!attached()) return false;
    start(false);
    const AnimatorController* c = core().system<MediaSystem>().findController(run_->controller);
    const int state = c && layer >= 0 && static_cast<std::size_t>(layer) < run_->layers.size()
                          ? c->layers[static_cast<std::size_t>(layer)].stateIndex(stateName)
                          : -1;
    if (state < 0) {
        core().log().warningf("{}: animator has no state \"{}\" on layer {}", object().path(), stateName, layer);
        return false;
    }
    LayerRun& run = run_->layers[static_cast<std::size_t>(layer)];
    // Jumping to the state already running restarts it. The layer keeps its weight, and no trigger
    // is consumed.
    run.state = state;
    // The clock belongs to all layers and is left alone, so the next advance() moves this layer by
    // the same step as the others.
    run.time = 0;
    return true;
}

// ---- running -----------------------------------------------------------------------------------

bool Animator::holds(const AnimatorTransition& t, const AnimatorState& from, const LayerRun& run,
                     double previousNormalized) const {
    if (t.hasExitTime) {
        const double now = normalized(from, run.time);
        const double exit = t.exitTime;
        // For a state that does not loop, or an exit time of 1 or more, this is the whole test:
        // once reached, the exit time stays satisfied while the state runs.
        if (now < exit - detail::kTimeSlack) return false;
        if (from.loop && exit < 1) {
            // Comes round once per loop: from the exit point to the end of that loop, or at once
            // when a frame stepped over the exit point of a loop.
            const double intoLoop = now - std::floor(now);
            // Counts how many exit points lie behind each time. With exit 0.75, a step from 0.7 to
            // 1.1 goes from floor(-0.05) = -1 to floor(0.35) = 0, so it crossed one although 1.1
            // is only 0.1 into its loop. A step from 1.0 to 1.1 gives 0 both times and has to wait
            // for 1.75.
            const bool crossed = std::floor(previousNormalized - exit + detail::kTimeSlack) <
                                 std::floor(now - exit + detail::kTimeSlack);
            if (intoLoop < exit - detail::kTimeSlack && !crossed) return false;
        }
    }
    // All conditions must hold; a transition with none depends on its exit time alone, or holds at
    // once without one.
    for (const AnimatorCondition& c : t.conditions) {
        switch (c.kind) {
            case ConditionKind::BoolEquals:
                if (getBool(c.parameter) != c.boolValue) return false;
                break;
            case ConditionKind::FloatGreater:
                // Negated comparisons make a NaN parameter fail both float conditions.
                if (!(getFloat(c.parameter) > c.threshold)) return false;
                break;
            case ConditionKind::FloatLess:
                if (!(getFloat(c.parameter) < c.threshold)) return false;
                break;
            case ConditionKind::TriggerSet:
                if (!triggerSet(c.parameter)) return false;
                break;
        }
    }
    return true;
}

void Animator::take(const AnimatorTransition& t, const AnimatorLayer& layer, LayerRun& run) {
    // Only triggers this transition tests are consumed; others stay set. Since layers advance in
    // order, a trigger used up by one layer is already clear when later layers are tested in the
    // same frame.
    for (const AnimatorCondition& c : t.conditions)
        if (c.kind == ConditionKind::TriggerSet)
            if (auto it = parameters_->find(c.parameter); it != parameters_->end()) it->second.on = false;
    run.state = layer.stateIndex(t.to);
    // Time beyond the exit point is not carried over; the new state begins at 0.
    run.time = 0;
}

void Animator::advance() {
    if (!link_.joined()) return;
    // Must come before the clock is read: a fresh start sets the clock to now, which makes the
    // first step 0.
    start(false);
    Run& r = *run_;
    const double now = core().time().gameClock();
    // A negative speed holds the states still instead of running them backwards.
    const double delta = std::max(0.0, (now - r.clock) * speed);
    r.clock = now;
    const AnimatorController* c = core().system<MediaSystem>().findController(r.controller);
    if (!c) return;
    for (std::size_t i = 0; i < r.layers.size(); ++i) {
        // start() has matched the layer counts, so one index serves both lists.
        const AnimatorLayer& layer = c->layers[i];
        LayerRun& run = r.layers[i];
        const AnimatorState* state = stateOf(layer, run);
        if (!state) {
            // The running index no longer exists in the controller. The layer falls back to its
            // default state, keeps its weight, and tests no transitions until the next advance.
            run = LayerRun{layer.defaultStateIndex(), 0.0, run.weight};
            continue;
        }
        // Taken before the time moves, because holds() needs both ends of the step to see a
        // stepped-over exit point.
        const double before = normalized(*state, run.time);
        run.time += delta;
        const AnimatorTransition* chosen = nullptr;
        // Transitions from any state are tried before the state's own, each list in order, and the
        // first that holds wins.
        for (const AnimatorTransition& t : layer.anyStateTransitions) {
            // Without this skip, a condition that stays true would restart the state it leads to
            // in each frame.
            if (!t.canTransitionToSelf && t.to == state->name) continue;
            if (holds(t, *state, run, before)) {
                chosen = &t;
                break;
            }
        }
        if (!chosen)
            for (const AnimatorTransition& t : state->transitions)
                if (holds(t, *state, run, before)) {
                    chosen = &t;
                    break;
                }
        if (chosen) take(*chosen, layer, run);
    }
}

// The goal's enum value is its index in the weight array, so the array needs one entry per goal.
// NaN becomes 0, as with layer weights.
void Animator::setIKPositionWeight(IKGoal goal, float weight) {
    (*ikWeights_)[static_cast<std::size_t>(goal)] = std::isnan(weight) ? 0.0f : std::clamp(weight, 0.0f, 1.0f);
}

}  // namespace haulage
