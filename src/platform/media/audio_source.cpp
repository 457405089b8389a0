/*
 * Keeps each sound as a start time and a length, and works out from the real clock which ones
 * still run. play() replaces the single own voice and playOneShot() appends to a list, both only
 * if canPlay() agrees. The queries filter through ended() themselves, so they do not depend on
 * advance(), which drops the finished records.
 */
#include "platform/media/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime_core.h"

namespace haulage {

HAULAGE_REGISTER(AudioSource);

AudioSource::~AudioSource() { link_.leave(*this); }

void AudioSource::activated() {
    link_.join(*this, core().system<MediaSystem>());
    if (playOnAwake && !clip.empty()) play();
}

void AudioSource::deactivated() {
    stop();
    link_.leave(*this);
}

double AudioSource::now() const { return attached() ? core().time().realClock() : 0.0; }

bool AudioSource::canPlay(const std::string& what) const {
    if (!attached()) return false;
    if (object().activeInHierarchy()) return true;
    core().log().warningf("{}: cannot play \"{}\": the object is not active", object().path(), what);
    return false;
}

void AudioSource::play() {
    if (clip.empty() || !canPlay(clip)) return;
    Sounds& s = *sounds_;
    s.playing = true;
    s.own = AudioVoice{clip, now(), core().system<MediaSystem>().clipLength(clip), 1.0f, false};
}

void AudioSource::stop() {
    sounds_->playing = false;
    sounds_->shots.clear();
}

void AudioSource::playOneShot(const std::string& clipName) { playOneShot(clipName, 1.0f); }

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (!canPlay(clipName)) return;
    sounds_->shots.push_back(AudioVoice{clipName, now(), core().system<MediaSystem>().clipLength(clipName), volumeScale, true});
}

// A looping own clip runs on as long as its length is above 0; at length 0 it ends at once. The
// loop field is read afresh each time, so clearing it 10 seconds into a 4 second clip ends the
// sound immediately.
bool AudioSource::ended(const AudioVoice& v, double at) const {
    if (!v.oneShot && loop && v.length > 0) return false;
    return at - v.startedAt >= v.length - detail::kTimeSlack;
}

bool AudioSource::isPlaying() const {
    const double at = now();
    const Sounds& s = *sounds_;
    if (s.playing && !ended(s.own, at)) return true;
    return std::any_of(s.shots.begin(), s.shots.end(), [&](const AudioVoice& v) { return !ended(v, at); });
}

double AudioSource::time() const {
    const Sounds& s = *sounds_;
    const double at = now();
    if (!s.playing || ended(s.own, at)) return 0;
    const double elapsed = at - s.own.startedAt;
    // 10 seconds into a looping 4 second clip gives 2. A length of 0 does not reach fmod, because
    // ended() is already true for it.
    return loop ? std::fmod(elapsed, double(s.own.length)) : elapsed;
}

std::vector<AudioVoice> AudioSource::voices() const {
    const double at = now();
    const Sounds& s = *sounds_;
    std::vector<AudioVoice> out;
    if (s.playing && !ended(s.own, at)) out.push_back(s.own);
    for (const AudioVoice& v : s.shots)
        if (!ended(v, at)) out.push_back(v);
    return out;
}

float AudioSource::effectiveVolume() const {
    if (mute || !attached()) return 0;
    // std::clamp would let a NaN through, so it is turned into silence first.
    const float own = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    return own * core().system<MediaSystem>().listenerVolume();
}

void AudioSource::advance() {
    if (!link_.joined()) return;
    const double at = now();
    Sounds& s = *sounds_;
    if (s.playing && ended(s.own, at)) s.playing = false;
    std::erase_if(s.shots, [&](const AudioVoice& v) { return ended(v, at); });
}

}  // namespace haulage
