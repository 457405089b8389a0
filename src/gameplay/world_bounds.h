#pragma once
// The edge of the world: a player's truck, or an on-foot walker, that has fallen more than
// `fallDepth` metres below `groundLevel` is put back. The truck goes to the highest checkpoint
// reached, as the respawn button sends it, or, before any, to where it stood when it came into
// play, motion stopped; a walker goes back to where it started. Where a level places one of them
// (a jump of more than `placedFarther` metres in a frame, not a fall), that is its start from then. `respawnPlayer` does the
// same for the truck at any time (a respawn button where the level has no checkpoints).

#include <vector>

#include "platform/core/class_info.h"

namespace haulage::game {

class WorldBounds : public Behaviour {
    HAULAGE_CLASS(WorldBounds)
public:
    float groundLevel = 0;
    float fallDepth = 5;
    float placedFarther = 10;

    static void describe(Describe<WorldBounds>& d) {
        d.HL_FIELD(groundLevel).HL_FIELD(fallDepth).HL_FIELD(placedFarther).HL_OP(respawnPlayer);
    }

    /// Puts the player's truck back: at the highest checkpoint reached, else where it started.
    void respawnPlayer();

    void everyFrame() override;

private:
    struct Start {
        Handle<Object> object;
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        Vec3 last{0};  ///< where it was in the previous frame
    };
    /// Where `o` started (noted now when it is new).
    Start& startOf(Object& o);
    /// Notes this frame's place of `o`; a level placing it moves its start there.
    void follow(Object& o);
    bool fallen(const Object& o) const;
    void putBack(Object& o);

    std::vector<Start> starts_;
};

}  // namespace haulage::game
