#pragma once
// The character mover: a capsule moved by game code with collisions (it slides along walls
// and climbs steps up to stepOffset), not by forces. It counts as a body for trigger reports.

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace haulage {

class CharacterMover final : public Component {
    HAULAGE_CLASS(CharacterMover)
public:
    float radius = 0.5f;
    float height = 2.0f;
    Vec3 center{0, 1, 0};
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f;  ///< degrees: steeper ground is a wall
    bool enabled = true;

    static void describe(Describe<CharacterMover>& d) {
        d.onePerObject().HL_FIELD(radius).HL_FIELD(height).HL_FIELD(center).HL_FIELD(stepOffset).HL_FIELD(slopeLimit).HL_FIELD(enabled);
    }

    CharacterMover();
    CharacterMover(const CharacterMover& other);
    ~CharacterMover() override;

    /// Moves by `motion` (world space) at once, stopping at or sliding along what it meets.
    void move(const Vec3& motion);
    /// Whether the last move ended standing on ground.
    bool isGrounded() const { return grounded_; }
    /// Velocity of the last move (motion / the frame's time), for animation.
    Vec3 velocity() const { return velocity_; }

    struct State;
    State& state() { return *state_; }

protected:
    void activated() override;
    void deactivated() override;

private:
    std::unique_ptr<State> state_;
    bool grounded_ = false;
    Vec3 velocity_{0};
};

}  // namespace haulage
