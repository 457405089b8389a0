#pragma once
// Small synthesis kit for the sound generator: oscillators, envelopes, filters, noise, and a
// mono buffer to mix into. Everything is deterministic (the noise is a fixed-seed generator),
// so running the generator again gives the same files.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace audiogen {

inline constexpr int kRate = 22050;
inline constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

inline std::size_t samples(double seconds) { return static_cast<std::size_t>(std::llround(seconds * kRate)); }

/// White noise in -1..1 from a fixed seed.
class Noise {
public:
    explicit Noise(std::uint32_t seed = 12345) : state_(seed ? seed : 1) {}
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state_;
};

/// A state-variable filter (Chamberlin, two passes per sample for stability at high cut-offs).
class Filter {
public:
    enum Kind { Low, High, Band };
    Filter(Kind kind, double cutoff, double q = 0.7) : kind_(kind) { set(cutoff, q); }
    void set(double cutoff, double q) {
        f_ = 2 * std::sin(kPi * std::min(cutoff, kRate * 0.24) / (2.0 * kRate));
        damp_ = 1 / std::max(q, 0.5);
    }
    float process(float in) {
        float out = 0;
        for (int pass = 0; pass < 2; ++pass) {
            low_ += static_cast<float>(f_) * band_;
            const float high = in - low_ - static_cast<float>(damp_) * band_;
            band_ += static_cast<float>(f_) * high;
            out = kind_ == Low ? low_ : kind_ == High ? high : band_;
        }
        return out;
    }

private:
    Kind kind_;
    double f_ = 0, damp_ = 1;
    float low_ = 0, band_ = 0;
};

/// Attack, decay, sustain level, release; `held` seconds before the release starts.
struct Adsr {
    double attack = 0.005, decay = 0.1, sustain = 0.7, release = 0.1;
    double at(double t, double held) const {
        auto gate = [&](double x) {
            if (x < attack) return x / attack;
            if (x < attack + decay) return 1 - (1 - sustain) * (x - attack) / decay;
            return sustain;
        };
        if (t < held) return gate(t);
        const double r = t - held;
        return r >= release ? 0.0 : gate(held) * (1 - r / release);
    }
    double length(double held) const { return held + release; }
};

enum class Wave { Sine, Triangle, Saw, Square, Pulse25 };

/// One oscillator sample at phase `p` (cycles) of a tone at `hz`, band-limited: built from
/// its harmonics below the Nyquist frequency only, so high notes do not fold back as
/// inharmonic noise.
inline float osc(Wave w, double p, double hz) {
    const double x = p - std::floor(p);
    if (w == Wave::Sine || hz <= 0) return static_cast<float>(std::sin(2 * kPi * x));
    const int harmonics = std::max(1, static_cast<int>(0.45 * kRate / hz));
    // sin(k t) by the recurrence sin((k+1)t) = 2 cos t sin(k t) - sin((k-1)t); the pulse's
    // cosines likewise.
    const double t = 2 * kPi * x, c2 = 2 * std::cos(t);
    double sPrev = 0, s = std::sin(t), cPrev = 1, c = std::cos(t), sum = 0;
    for (int k = 1; k <= harmonics; ++k) {
        switch (w) {
            case Wave::Saw: sum += s / k; break;                              // 2/pi sum sin(kt)/k
            case Wave::Square: if (k % 2) sum += s / k; break;                // 4/pi sum over odd k
            case Wave::Triangle: if (k % 2) sum += ((k / 2) % 2 ? -1 : 1) * s / (double(k) * k); break;
            case Wave::Pulse25: sum += std::sin(kPi * k * 0.25) * (c * std::cos(kPi * k * 0.25) + s * std::sin(kPi * k * 0.25)) / k; break;
            case Wave::Sine: break;
        }
        const double sNext = c2 * s - sPrev, cNext = c2 * c - cPrev;
        sPrev = s, s = sNext, cPrev = c, c = cNext;
    }
    switch (w) {
        case Wave::Saw: return static_cast<float>(-2 / kPi * sum);  // rising ramp, -1 to 1
        case Wave::Square: return static_cast<float>(0.8 * 4 / kPi * sum);
        case Wave::Triangle: return static_cast<float>(8 / (kPi * kPi) * sum);
        case Wave::Pulse25: return static_cast<float>(0.8 * 2 / kPi * sum);
        case Wave::Sine: break;
    }
    return 0;
}

/// A running oscillator: keeps its phase, so its frequency may change from sample to sample
/// (vibrato, glides) without jumps.
struct Oscillator {
    Wave wave;
    double phase = 0;
    float next(double hz) {
        const float out = osc(wave, phase, hz);
        phase += hz / kRate;
        return out;
    }
};

inline double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

/// Adds `in` into `out` from sample `at`, growing `out` as needed.
inline void mixInto(Buffer& out, const Buffer& in, std::size_t at, float gain = 1) {
    if (out.size() < at + in.size()) out.resize(at + in.size(), 0.0f);
    for (std::size_t i = 0; i < in.size(); ++i) out[at + i] += gain * in[i];
}

/// Scales so the loudest sample sits at `peak`.
inline void normalise(Buffer& b, float peak) {
    float m = 0;
    for (float s : b) m = std::max(m, std::fabs(s));
    if (m > 0)
        for (float& s : b) s *= peak / m;
}

/// Short fades at both ends so a one-shot starts and stops without a click.
inline void fadeEnds(Buffer& b, double inSeconds = 0.002, double outSeconds = 0.01) {
    const std::size_t fi = std::min(b.size(), samples(inSeconds)), fo = std::min(b.size(), samples(outSeconds));
    for (std::size_t i = 0; i < fi; ++i) b[i] *= static_cast<float>(i) / static_cast<float>(fi);
    for (std::size_t i = 0; i < fo; ++i) b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fo);
}

/// Folds everything past `length` back onto the start, so a loop's tails (releases, echoes)
/// carry over its seam instead of being cut off there.
inline void wrapLoop(Buffer& b, std::size_t length) {
    if (b.size() < length) b.resize(length, 0.0f);
    for (std::size_t i = length; i < b.size(); ++i) b[i % length] += b[i];
    b.resize(length);
}

}  // namespace audiogen
