/*
 * Sums playing voices into a stereo buffer, pulled by the caller a block at a time. Playing,
 * changing and stopping a voice only edit its entry in the voice list; the sound itself is made in
 * render, which adds each voice to the buffer, then drops the finished ones, then rounds off the
 * peaks. Fades need rendered frames, so a stopped voice keeps its slot until a later render has
 * ramped it to silence.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace haulage {

namespace {
constexpr float kRampSeconds = 0.005f;  // a full-scale change of loudness takes this long
constexpr float kSampleScale = 1.0f / 32768.0f;
constexpr float kKnee = 0.8f;  // the mix is left as it is up to here

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Lands exactly on the target instead of stepping past it, which is what lets mixVoice compare
// gains with 0 by equality.
float moveTowards(float from, float to, float step) {
    if (from < to) return std::min(from + step, to);
    return std::max(from - step, to);
}
}  // namespace

// At 44100 Hz the step is 1 / 220.5, so a gain going from 0 to 1 arrives after 221 frames.
Mixer::Mixer(int rate) : rate_(rate > 0 ? rate : 44100), rampStep_(1.0f / (kRampSeconds * static_cast<float>(rate_))) {}

void Mixer::setMasterVolume(float volume) { master_ = std::clamp(finiteOr(volume, 0), 0.0f, 1.0f); }

Mixer::VoiceId Mixer::play(std::shared_ptr<const SoundClip> clip, const VoiceSettings& settings) {
    if (!clip || clip->samples.empty() || clip->rate <= 0 || voices_.size() >= kMaxVoices) return 0;
    Voice v;
    v.id = nextId_++;
    // Id 0 means no voice, so the counter skips it when it wraps round.
    if (nextId_ == 0) nextId_ = 1;
    v.clip = std::move(clip);
    v.settings = settings;
    // A voice starts at its full loudness: clips begin with their own attack.
    targetGains(v, v.gainL, v.gainR);
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void Mixer::set(VoiceId id, const VoiceSettings& settings) {
    // A stopping voice takes no new settings, so a late change cannot cancel its fade.
    if (Voice* v = find(id); v && !v->stopping) v->settings = settings;
}

void Mixer::stop(VoiceId id) {
    if (Voice* v = find(id)) v->stopping = true;
}

void Mixer::stopAll() {
    for (Voice& v : voices_) v.stopping = true;
}

bool Mixer::playing(VoiceId id) const {
    const Voice* v = find(id);
    return v && !v->done;
}

double Mixer::position(VoiceId id) const {
    const Voice* v = find(id);
    return v ? v->position / v->clip->rate : 0.0;
}

std::vector<std::string> Mixer::sounding() const {
    std::vector<std::string> out;
    for (const Voice& v : voices_)
        if (!v.done && !v.stopping && !v.settings.paused && v.settings.volume > 0) out.push_back(v.clip->name);
    return out;
}

// The pointer leads into the voice vector and holds only until play or render changes that vector.
Mixer::Voice* Mixer::find(VoiceId id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}
const Mixer::Voice* Mixer::find(VoiceId id) const { return const_cast<Mixer*>(this)->find(id); }

void Mixer::targetGains(const Voice& v, float& left, float& right) const {
    if (v.stopping || v.settings.paused) {
        left = right = 0;
        return;
    }
    const float volume = std::max(0.0f, finiteOr(v.settings.volume, 0)) * master_;
    const float pan = std::clamp(finiteOr(v.settings.pan, 0), -1.0f, 1.0f);
    // Pan -1 gives angle 0, all left; pan 0 gives a quarter of pi, where cosine and sine are both
    // 0.707. The factor 1.414 brings the centre back to 1 on each side, so a hard-panned voice
    // reaches 1.41 on its one side.
    const float angle = (pan + 1) * 0.25f * 3.14159265f;  // constant power: centre is -3 dB each side
    left = volume * std::cos(angle) * 1.41421356f;
    right = volume * std::sin(angle) * 1.41421356f;
}

void Mixer::mixVoice(Voice& v, float* out, std::size_t frames) {
    float wantL, wantR;
    targetGains(v, wantL, wantR);
    const std::vector<std::int16_t>& s = v.clip->samples;
    const double length = static_cast<double>(s.size());
    // Clip samples to advance per output frame: a 22050 Hz clip at pitch 1 in a 44100 Hz mix moves
    // by 0.5. The lower bound keeps a pitch of zero or less from holding the voice in place for
    // good.
    const double step = std::clamp(static_cast<double>(finiteOr(v.settings.pitch, 1)), 0.01, 16.0) *
                        v.clip->rate / static_cast<double>(rate_);
    const bool loop = v.settings.loop;
    const bool still = v.settings.paused && !v.stopping;  // a paused voice keeps its place
    for (std::size_t f = 0; f < frames; ++f) {
        v.gainL = moveTowards(v.gainL, wantL, rampStep_);
        v.gainR = moveTowards(v.gainR, wantR, rampStep_);
        // A voice that merely has volume 0 passes through here and keeps advancing in silence;
        // only a stopping or paused one leaves early.
        if (v.gainL == 0 && v.gainR == 0 && wantL == 0 && wantR == 0) {
            if (v.stopping) v.done = true;
            if (v.stopping || still) return;
        }
        if (still && v.gainL == 0 && v.gainR == 0) return;
        const auto i = static_cast<std::size_t>(v.position);
        const float frac = static_cast<float>(v.position - static_cast<double>(i));
        // The last sample blends into the first when looping, and into itself otherwise, so the
        // read stays inside the clip.
        const std::size_t j = i + 1 < s.size() ? i + 1 : (loop ? 0 : i);
        const float sample = (static_cast<float>(s[i]) + frac * static_cast<float>(s[j] - s[i])) * kSampleScale;
        out[2 * f] += sample * v.gainL;
        out[2 * f + 1] += sample * v.gainR;
        if (!still) v.position += step;
        if (v.position >= length) {
            if (!loop) {
                v.done = true;
                return;
            }
            // One step can be longer than a very short clip, so a single subtraction might not do:
            // with length 3, position 10.5 wraps to 1.5.
            v.position = std::fmod(v.position, length);
        }
    }
}

void Mixer::render(float* out, std::size_t frames) {
    std::fill(out, out + 2 * frames, 0.0f);
    for (Voice& v : voices_) mixVoice(v, out, frames);
    std::erase_if(voices_, [](const Voice& v) { return v.done; });
    // Peaks above the knee are rounded off towards 1 rather than cut flat, which would crackle.
    for (std::size_t i = 0; i < 2 * frames; ++i) {
        const float a = std::fabs(out[i]);
        // A peak of 1.0 becomes 0.8 + 0.2 * tanh(1), about 0.95. The curve leaves the knee with
        // slope 1, so there is no corner there.
        if (a > kKnee) out[i] = std::copysign(kKnee + (1 - kKnee) * std::tanh((a - kKnee) / (1 - kKnee)), out[i]);
    }
}

}  // namespace haulage
