// The game's sound effects: chimes, fanfare, interface ticks, the truck and the walker.
#include "sounds.h"

namespace audiogen {

namespace {

/// A struck bell-like tone: a few inharmonic partials decaying at their own rates.
Buffer bell(double hz, double seconds, double brightness = 1) {
    Buffer b(samples(seconds));
    const double partials[][3] = {{1.0, 1.0, 1.0}, {2.0, 0.5, 1.6}, {3.01, 0.25 * brightness, 2.4}, {4.16, 0.18 * brightness, 3.5},
                                  {5.43, 0.1 * brightness, 5.0}};
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double s = 0;
        for (auto& p : partials) s += p[1] * std::exp(-t * p[2] * 3 / seconds) * std::sin(2 * kPi * hz * p[0] * t);
        b[i] = static_cast<float>(s * std::min(1.0, t / 0.002));
    }
    return b;
}

/// A brass-like note: a saw through a lowpass that opens with the envelope.
Buffer brass(double hz, double held, float gain = 1) {
    Adsr env{0.03, 0.12, 0.75, 0.18};
    Buffer b(samples(env.length(held)));
    Filter lp(Filter::Low, 800, 1.2);
    Oscillator a{Wave::Saw}, b2{Wave::Saw};
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double e = env.at(t, held);
        const double vib = 1 + 0.004 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t / 0.3);
        lp.set(500 + 3200 * e, 1.2);
        const float raw = 0.6f * a.next(hz * vib) + 0.4f * b2.next(hz * 1.003 * vib);
        b[i] = gain * static_cast<float>(e) * lp.process(raw);
    }
    return b;
}

/// A burst of filtered noise with an exponential decay.
Buffer noiseBurst(double seconds, Filter::Kind kind, double cutoff, double q, double decay, std::uint32_t seed) {
    Buffer b(samples(seconds));
    Noise n(seed);
    Filter f(kind, cutoff, q);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        b[i] = static_cast<float>(std::exp(-t * decay)) * f.process(n.next());
    }
    return b;
}

/// A low thump: a sine whose pitch falls quickly.
Buffer thump(double fromHz, double toHz, double seconds, double decay) {
    Buffer b(samples(seconds));
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double hz = toHz + (fromHz - toHz) * std::exp(-t * 30);
        phase += hz / kRate;
        b[i] = static_cast<float>(std::exp(-t * decay) * std::sin(2 * kPi * phase));
    }
    return b;
}

/// Makes a seamless loop of `length` samples: `source(i)` is the raw input, periodic in
/// `length`; the filters run over three periods and the last one is kept, so the filter state
/// at the seam is the state it had a period earlier.
template <class Source, class Process>
Buffer steadyLoop(std::size_t length, Source source, Process process) {
    Buffer b(length);
    for (int pass = 0; pass < 3; ++pass)
        for (std::size_t i = 0; i < length; ++i) {
            const float s = process(source(i));
            if (pass == 2) b[i] = s;
        }
    return b;
}

// ---- the interface and the level ------------------------------------------------------------

Buffer checkpointChime() {
    // Two bright bell notes a fifth apart (E6 then B6), the second over the first's ring.
    Buffer out;
    mixInto(out, bell(noteHz(88), 0.8, 1.2), 0, 0.5f);
    mixInto(out, bell(noteHz(95), 0.8 - 0.12, 1.2), samples(0.12), 0.55f);
    out.resize(samples(0.8));
    normalise(out, 0.8f);
    fadeEnds(out);
    return out;
}

Buffer winFanfare() {
    // C major: three pick-up notes, a held chord, over a timpani roll.
    Buffer out;
    const struct { int note; double at, held; } notes[] = {{60, 0.0, 0.14}, {64, 0.18, 0.14}, {67, 0.36, 0.14}, {72, 0.54, 1.3},
                                                            {64, 0.54, 1.3}, {67, 0.54, 1.3}, {48, 0.54, 1.3}};
    for (auto& n : notes) mixInto(out, brass(noteHz(n.note), n.held, n.note < 55 ? 0.6f : 0.35f), samples(n.at));
    for (int i = 0; i < 6; ++i) mixInto(out, thump(110, 70, 0.5, 9), samples(0.54 + i * 0.06), 0.25f * (1 - i * 0.12f));
    mixInto(out, bell(noteHz(96), 1.5, 0.8), samples(0.54), 0.12f);
    out.resize(samples(2.5), 0.0f);
    normalise(out, 0.85f);
    fadeEnds(out, 0.002, 0.3);
    return out;
}

Buffer sliderTick() {
    // A soft, short wooden tick.
    Buffer out = noiseBurst(0.1, Filter::Band, 2400, 3, 90, 7);
    mixInto(out, thump(1400, 900, 0.1, 70), 0, 0.5f);
    normalise(out, 0.5f);
    fadeEnds(out, 0.0005, 0.02);
    return out;
}

Buffer uiClick() {
    // A soft click for a pressed button: a muted tap, bright but gentle.
    Buffer out = noiseBurst(0.06, Filter::Band, 3200, 1.5, 140, 17);
    Buffer tap(samples(0.06));
    for (std::size_t i = 0; i < tap.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        tap[i] = static_cast<float>(std::exp(-t * 110) * std::sin(2 * kPi * 1800 * t));
    }
    mixInto(out, tap, 0, 0.6f);
    normalise(out, 0.45f);
    fadeEnds(out, 0.0005, 0.015);
    return out;
}

Buffer confettiPop() {
    // A cork-like pop and the paper crackling down.
    Buffer out = thump(500, 150, 0.8, 30);
    mixInto(out, noiseBurst(0.08, Filter::Band, 1800, 1.5, 60, 3), 0, 1.2f);
    Noise n(99);
    for (int i = 0; i < 40; ++i) {
        const double at = 0.05 + 0.7 * std::fabs(n.next());
        mixInto(out, noiseBurst(0.012, Filter::High, 4000, 1, 300, 100 + static_cast<std::uint32_t>(i)), samples(at),
                0.25f * std::fabs(n.next()));
    }
    out.resize(samples(0.8), 0.0f);
    normalise(out, 0.8f);
    fadeEnds(out);
    return out;
}

Buffer privacyChime() {
    // A gentle rising three-note chime for the notice opening.
    Buffer out;
    const int notes[] = {76, 81, 88};
    for (int i = 0; i < 3; ++i) mixInto(out, bell(noteHz(notes[i]), 0.6 - i * 0.08, 0.6), samples(i * 0.08), 0.4f);
    out.resize(samples(0.6), 0.0f);
    normalise(out, 0.6f);
    fadeEnds(out, 0.002, 0.05);
    return out;
}

// ---- the truck -----------------------------------------------------------------------------

/// A diesel six at kEngineBaseRpm: three firings per revolution, each a short resonant knock,
/// over rumbling noise. `load` 0 is the idle/coasting sound, 1 the pulling one (harder
/// knocks, more rasp). Ten revolutions loop exactly.
Buffer engine(double load) {
    const double firingHz = kEngineBaseRpm / 60.0 * 3;
    const std::size_t cycle = static_cast<std::size_t>(std::llround(kRate / firingHz));
    const std::size_t length = cycle * 30;
    // Per-cylinder strength: a little unevenness makes it sound like an engine, not a buzz.
    const double cylinder[6] = {1.0, 0.86, 0.95, 0.8, 0.92, 0.84};
    Buffer knocks(length, 0.0f), clatter(length, 0.0f);
    Noise grain(11);
    for (std::size_t k = 0; k < 30; ++k) {
        const double strength = cylinder[k % 6] * (0.8 + 0.5 * load);
        for (std::size_t j = 0; j < cycle * 2; ++j) {
            const double t = static_cast<double>(j) / kRate;
            // The combustion thump (block resonances near 90, 220 and 480 Hz) and the injector's
            // sharp tick on top, which is what makes a diesel clatter.
            const double thump = std::exp(-t * (70 - 20 * load)) * (0.6 * std::sin(2 * kPi * 90 * t) + 0.8 * std::sin(2 * kPi * 220 * t) +
                                                                   (0.5 + 0.4 * load) * std::sin(2 * kPi * 480 * t));
            const double tick = std::exp(-t * 400) * std::sin(2 * kPi * 1150 * t);
            knocks[(k * cycle + j) % length] += static_cast<float>(strength * thump);
            clatter[(k * cycle + j) % length] += static_cast<float>(strength * (0.35 + 0.2 * load) * tick);
        }
    }
    Buffer rumble(length);
    for (float& s : rumble) s = grain.next();
    Filter body(Filter::Low, 900 + 900 * load, 0.9), rasp(Filter::Band, 1400, 1.5), exhaust(Filter::Band, 140, 1.2);
    Buffer out = steadyLoop(length, [&](std::size_t i) { return i; }, [&](std::size_t i) {
        const float k = knocks[i];
        const float n = rumble[i] * (0.3f + 0.5f * std::fabs(k));
        return body.process(k + 0.25f * n) + clatter[i] + static_cast<float>(0.2 + 0.4 * load) * rasp.process(n * std::fabs(k)) +
               0.5f * exhaust.process(k);
    });
    normalise(out, 0.8f);
    return out;
}

Buffer engineStart() {
    // The starter motor whining and the engine catching after a second of cranking.
    Buffer out(samples(1.0), 0.0f);
    Filter lp(Filter::Low, 900, 1);
    Noise n(5);
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double crank = 4.5 + 3 * t;  // compressions per second rise as it spins up
        phase += crank / kRate;
        const double chug = std::pow(0.5 + 0.5 * std::sin(2 * kPi * phase), 6);
        const double whine = 0.25 * std::sin(2 * kPi * (900 + 200 * t) * t) * std::min(1.0, t * 8);
        out[i] = static_cast<float>(lp.process(static_cast<float>(chug * 1.2 * n.next() + chug * std::sin(2 * kPi * 60 * t))) + whine * 0.4);
    }
    // It catches: a few quick firings rising into the idle.
    for (int k = 0; k < 8; ++k) mixInto(out, thump(160, 70, 0.12, 40), samples(0.7 + k * 0.035), 0.5f + 0.06f * k);
    out.resize(samples(1.0));
    normalise(out, 0.75f);
    fadeEnds(out, 0.01, 0.05);
    return out;
}

Buffer engineStop() {
    // Firings slowing and dying out, and a last shudder.
    Buffer out;
    double at = 0, gap = 0.04;
    for (int k = 0; k < 12 && at < 0.55; ++k, at += gap, gap *= 1.18)
        mixInto(out, thump(140, 60, 0.15, 30), samples(at), 0.8f * static_cast<float>(std::exp(-at * 3)));
    mixInto(out, noiseBurst(0.6, Filter::Low, 300, 1, 6, 21), 0, 0.3f);
    out.resize(samples(0.6), 0.0f);
    normalise(out, 0.7f);
    fadeEnds(out, 0.002, 0.1);
    return out;
}

Buffer airBrake() {
    // The release valve: a sharp hiss that softens as the pressure falls.
    Buffer out(samples(0.7));
    Noise n(31);
    Filter hp(Filter::High, 2500, 0.8), bp(Filter::Band, 5000, 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double e = std::min(1.0, t / 0.01) * std::exp(-t * 4.5);
        bp.set(5200 - 2000 * t, 2);
        const float s = n.next();
        out[i] = static_cast<float>(e) * (0.6f * hp.process(s) + 0.6f * bp.process(s));
    }
    normalise(out, 0.7f);
    fadeEnds(out, 0.001, 0.05);
    return out;
}

Buffer tyreSqueal() {
    // Rubber scrubbing: narrow resonances near 1.6 and 2.4 kHz, wavering.
    const std::size_t length = samples(1.0);
    Noise n(41);
    Buffer raw(length);
    for (float& s : raw) s = n.next();
    Filter a(Filter::Band, 1600, 25), b(Filter::Band, 2400, 20);
    Buffer out = steadyLoop(length, [&](std::size_t i) { return i; }, [&](std::size_t i) {
        const double t = static_cast<double>(i) / kRate;
        const double wobble = std::sin(2 * kPi * 3 * t) + 0.5 * std::sin(2 * kPi * 7 * t);  // whole cycles per second: periodic
        a.set(1600 + 120 * wobble, 25);
        b.set(2400 + 160 * wobble, 20);
        return a.process(raw[i]) + 0.7f * b.process(raw[i]);
    });
    normalise(out, 0.6f);
    return out;
}

Buffer reverseBeep() {
    // The reversing alarm: a 1 kHz beep for half a second, then half a second of quiet.
    Buffer out(samples(1.0), 0.0f);
    const std::size_t on = samples(0.5), edge = samples(0.01);
    for (std::size_t i = 0; i < on; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double e = std::min({1.0, static_cast<double>(i) / edge, static_cast<double>(on - i) / edge});
        out[i] = static_cast<float>(e * (0.8 * std::sin(2 * kPi * 1000 * t) + 0.15 * std::sin(2 * kPi * 3000 * t)));
    }
    normalise(out, 0.5f);
    return out;
}

Buffer impact() {
    // A heavy body hitting: a low thud, a crunch and a short metallic ring.
    Buffer out = thump(120, 45, 0.5, 12);
    mixInto(out, noiseBurst(0.25, Filter::Low, 2500, 1, 18, 51), 0, 1.2f);
    mixInto(out, bell(310, 0.4, 0.6), 0, 0.15f);
    mixInto(out, bell(455, 0.3, 0.6), samples(0.01), 0.1f);
    out.resize(samples(0.5), 0.0f);
    normalise(out, 0.9f);
    fadeEnds(out, 0.0005, 0.05);
    return out;
}

Buffer horn() {
    // An air horn: two reedy tones a minor third apart (A3 and C4), looping while held.
    const std::size_t length = samples(1.0);
    Filter lp(Filter::Low, 1800, 1.5), body(Filter::Band, 600, 1.2);
    Buffer out = steadyLoop(length, [&](std::size_t i) { return i; }, [&](std::size_t i) {
        const double t = static_cast<double>(i) / kRate;  // 220 and 262 Hz: whole cycles per second
        const float raw = osc(Wave::Saw, 220 * t, 220) + 0.8f * osc(Wave::Saw, 262 * t, 262) + 0.3f * osc(Wave::Square, 440 * t, 440);
        return lp.process(raw) + 0.6f * body.process(raw);
    });
    normalise(out, 0.7f);
    return out;
}

Buffer trailerClunk() {
    // The coupling's jaw closing: a metallic knock and a latch click after it.
    Buffer out = thump(200, 90, 0.4, 25);
    mixInto(out, bell(520, 0.3, 1.0), 0, 0.35f);
    mixInto(out, noiseBurst(0.05, Filter::Band, 3000, 2, 80, 61), samples(0.09), 0.6f);
    mixInto(out, bell(1250, 0.15, 0.8), samples(0.09), 0.15f);
    out.resize(samples(0.4), 0.0f);
    normalise(out, 0.85f);
    fadeEnds(out, 0.0005, 0.04);
    return out;
}

// ---- on foot -------------------------------------------------------------------------------

Buffer footstep(std::uint32_t seed) {
    // A boot on gravel: a soft heel thump and a short crunch.
    Buffer out = thump(140, 80, 0.15, 45);
    Buffer crunch = noiseBurst(0.15, Filter::Band, 2200 + 400 * (seed % 3), 0.8, 30, seed);
    Noise n(seed * 7);
    for (std::size_t i = 0; i < crunch.size(); ++i) crunch[i] *= 0.6f + 0.4f * std::fabs(n.next());
    mixInto(out, crunch, samples(0.01), 2.2f);
    out.resize(samples(0.15), 0.0f);
    normalise(out, 0.6f);
    fadeEnds(out, 0.0005, 0.03);
    return out;
}

Buffer landingThud() {
    Buffer out = thump(90, 40, 0.3, 16);
    mixInto(out, noiseBurst(0.2, Filter::Low, 900, 0.8, 25, 71), 0, 0.8f);
    mixInto(out, footstep(73), samples(0.02), 0.5f);
    out.resize(samples(0.3), 0.0f);
    normalise(out, 0.8f);
    fadeEnds(out, 0.0005, 0.04);
    return out;
}

}  // namespace

std::vector<Sound> effects() {
    return {
        {"checkpoint-chime", checkpointChime(), 0.4f},
        {"win-fanfare", winFanfare(), 0.4f},
        {"slider-tick", sliderTick(), 0.4f},
        {"ui-click", uiClick(), 0.4f},
        {"confetti-pop", confettiPop(), 0.3f},
        {"privacy-notice-open", privacyChime(), 0.4f},
        {"engine-idle", engine(0), 0.3f},
        {"engine-load", engine(1), 0.3f},
        {"engine-start", engineStart(), 0.3f},
        {"engine-stop", engineStop(), 0.3f},
        {"air-brake", airBrake(), 0.3f},
        {"tyre-squeal", tyreSqueal(), 0.3f},
        {"reverse-beep", reverseBeep(), 0.3f},
        {"impact", impact(), 0.3f},
        {"horn", horn(), 0.3f},
        {"trailer-clunk", trailerClunk(), 0.3f},
        {"footstep-1", footstep(81), 0.3f},
        {"footstep-2", footstep(82), 0.3f},
        {"footstep-3", footstep(83), 0.3f},
        {"landing-thud", landingThud(), 0.3f},
    };
}

}  // namespace audiogen
