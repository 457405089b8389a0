#pragma once
// A particle system: emits for `duration` seconds of game time, then either starts the next
// cycle (loop) or stops. Only whether and how long it has been emitting is kept; the desktop
// build draws the particles from that. Deactivating the object stops it.

#include "platform/core/class_info.h"
#include "platform/core/component.h"
#include "platform/media/media_system.h"

namespace haulage {

class ParticleSystem final : public Component {
    HAULAGE_CLASS(ParticleSystem)
public:
    float duration = 5;       ///< seconds of one cycle
    bool loop = true;
    bool playOnAwake = true;  ///< each activation of the object plays it

    static void describe(Describe<ParticleSystem>& d) {
        d.HL_FIELD(duration).HL_FIELD(loop).HL_FIELD(playOnAwake).HL_OP(play).HL_OP(stop);
    }

    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem&) = default;
    ~ParticleSystem() override;

    /// Starts emitting from the beginning of a cycle, unless it is emitting already. On an object
    /// that is not active in the hierarchy it warns instead.
    void play();
    void stop();
    /// Emitting: since play, until stopped, or until `duration` has passed when not looping.
    bool isPlaying() const;
    /// Seconds into the current cycle, 0 when it does not play.
    double time() const;

    /// Frame step 7 (the media system calls it): a system that has run its course stops.
    void advance();

protected:
    void activated() override;
    void deactivated() override;

private:
    double elapsed() const;

    struct Run {
        bool playing = false;
        double startedAt = 0;  ///< the game clock at play
    };
    detail::Fresh<Run> run_;
    detail::MediaLink<ParticleSystem> link_;
};

}  // namespace haulage
