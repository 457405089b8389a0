/*
 * Derives the play state from the game clock: play notes the start, and elapsed time is the
 * difference. The playing flag can outlast a one-shot run until advance clears it, so isPlaying
 * checks the time as well.
 */
#include "platform/media/particle_system.h"

#include <cmath>

#include "platform/core/runtime_core.h"

namespace haulage {

HAULAGE_REGISTER(ParticleSystem);

ParticleSystem::~ParticleSystem() { link_.leave(*this); }

void ParticleSystem::activated() {
    link_.join(*this, core().system<MediaSystem>());
    if (playOnAwake) play();
}

void ParticleSystem::deactivated() {
    stop();
    link_.leave(*this);
}

double ParticleSystem::elapsed() const {
    return attached() ? core().time().gameClock() - run_->startedAt : 0.0;
}

void ParticleSystem::play() {
    if (!attached() || isPlaying()) return;
    if (!object().activeInHierarchy()) {
        core().log().warningf("{}: cannot play particles: the object is not active", object().path());
        return;
    }
    run_->playing = true;
    run_->startedAt = core().time().gameClock();
}

void ParticleSystem::stop() { run_->playing = false; }

bool ParticleSystem::isPlaying() const {
    if (!run_->playing) return false;
    // A loop needs a positive duration, which also keeps a zero divisor out of fmod in time().
    // With duration 5, a one-shot run ends once 5 seconds have passed, give or take the slack.
    return (loop && duration > 0) || elapsed() < double(duration) - detail::kTimeSlack;
}

double ParticleSystem::time() const {
    if (!isPlaying()) return 0;
    return loop ? std::fmod(elapsed(), double(duration)) : elapsed();
}

void ParticleSystem::advance() {
    if (link_.joined() && run_->playing && !isPlaying()) run_->playing = false;
}

}  // namespace haulage
