#pragma once
// A part of the platform that takes its turn at fixed points of the frame (physics, animation,
// drawing, input). The runtime calls registered systems in registration order.

namespace haulage {

class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    /// Frame step 1: input, window and application events.
    virtual void platformEvents() {}
    /// Frame step 4, once per fixed step, after the behaviours' "every physics step" calls.
    virtual void physicsStep(double /*stepSeconds*/) {}
    /// Frame step 7, before the "after every frame" calls.
    virtual void animate(double /*frameSeconds*/) {}
    /// Frame step 8 (windowed runs).
    virtual void draw() {}
};

}  // namespace haulage
