// The game's songs: a small sequencer playing a lead melody (with an echo), a bass line, a
// chord pad and drums over a four-chord progression. Each song is sixteen bars (a tune A, a
// tune B, A an octave up, B again with a fill into the start) and loops without a seam: the
// tails of its last notes are folded back onto its first bar.
#include <sstream>
#include <tuple>

#include "sounds.h"

namespace audiogen {

namespace {

struct Chord {
    int root;    ///< semitones above the key
    bool minor;
};

struct SongSpec {
    std::string name;
    double bpm;
    int key;              ///< MIDI note of the tonic in the lead's octave
    bool minorKey;
    Chord chords[4];      ///< one per bar, repeated
    std::string tuneA, tuneB;  ///< four bars each, eighth notes: degree 1-8 (',' down, '\'' up, '#' sharp), '-' hold, '.' rest
    std::string bass;     ///< one bar of eighths: R root, 5 fifth, 8 octave, '.' rest
    std::string kick, snare, hat;  ///< one bar of sixteenths, a letter where it sounds
    Wave leadWave;
    double leadBrightness;  ///< lowpass cut-off of the lead, Hz
};

constexpr int kMajor[] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[] = {0, 2, 3, 5, 7, 8, 10};

struct Note {
    int midi;
    double start, length;  ///< in eighths
};

/// The melody's notes from a tune string.
std::vector<Note> parseTune(const std::string& tune, const SongSpec& song, double offsetEighths, int octaveShift) {
    std::vector<Note> notes;
    std::istringstream in(tune);
    std::string token;
    double at = offsetEighths;
    while (in >> token) {
        if (token == "|") continue;
        if (token == "-") {
            if (!notes.empty()) notes.back().length += 1;
        } else if (token != ".") {
            const int degree = token[0] - '1';
            const int* scale = song.minorKey ? kMinor : kMajor;
            int semis = degree >= 7 ? 12 + scale[degree - 7] : scale[degree];
            for (char c : token.substr(1)) semis += c == ',' ? -12 : c == '\'' ? 12 : c == '#' ? 1 : 0;
            notes.push_back({song.key + semis + 12 * octaveShift, at, 1});
        }
        at += 1;
    }
    return notes;
}

Buffer leadNote(const SongSpec& song, double hz, double held) {
    Adsr env{0.01, 0.15, 0.6, 0.12};
    Buffer b(samples(env.length(held)));
    Filter lp(Filter::Low, song.leadBrightness, 1.0);
    Oscillator main{song.leadWave}, octave{Wave::Triangle};
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double vib = 1 + 0.005 * std::sin(2 * kPi * 5.2 * t) * std::min(1.0, t / 0.25);
        const float raw = 0.7f * main.next(hz * vib) + 0.3f * octave.next(2 * hz * vib);
        b[i] = static_cast<float>(env.at(t, held)) * lp.process(raw);
    }
    return b;
}

Buffer bassNote(double hz, double held) {
    Adsr env{0.005, 0.2, 0.5, 0.06};
    Buffer b(samples(env.length(held)));
    Filter lp(Filter::Low, 500, 1.4);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double e = env.at(t, held);
        lp.set(250 + 700 * e, 1.4);
        b[i] = static_cast<float>(e) * lp.process(osc(Wave::Saw, hz * t, hz) + 0.5f * osc(Wave::Sine, 0.5 * hz * t, hz));
    }
    return b;
}

Buffer padChord(const std::vector<double>& hz, double held) {
    Adsr env{0.25, 0.4, 0.7, 0.4};
    Buffer b(samples(env.length(held)));
    Filter lp(Filter::Low, 1100, 0.8);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        float raw = 0;
        for (double f : hz) raw += osc(Wave::Saw, f * t, f) + osc(Wave::Saw, f * 1.004 * t, f);
        b[i] = static_cast<float>(env.at(t, held)) * lp.process(raw / static_cast<float>(hz.size() * 2));
    }
    return b;
}

Buffer kick() {
    Buffer b(samples(0.35));
    double phase = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += (48 + 110 * std::exp(-t * 35)) / kRate;
        b[i] = static_cast<float>(std::exp(-t * 9) * std::sin(2 * kPi * phase) + 0.3 * std::exp(-t * 300));
    }
    return b;
}

Buffer snare(std::uint32_t seed) {
    Buffer b(samples(0.22));
    Noise n(seed);
    Filter bp(Filter::Band, 3000, 0.8);
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        b[i] = static_cast<float>(0.8 * std::exp(-t * 22) * bp.process(n.next()) + 0.5 * std::exp(-t * 30) * std::sin(2 * kPi * 190 * t));
    }
    return b;
}

Buffer hat(std::uint32_t seed) {
    Buffer b(samples(0.05));
    Noise n(seed);
    Filter hp(Filter::High, 7000, 0.7);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<float>(std::exp(-static_cast<double>(i) / kRate * 80)) * hp.process(n.next());
    return b;
}

/// Feeds `dry` through an echo of `delay` samples; the result is longer by the echoes.
Buffer echo(const Buffer& dry, std::size_t delay, float feedback, float wet) {
    Buffer out(dry.size() + delay * 6, 0.0f);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float in = i < dry.size() ? dry[i] : 0.0f;
        const float back = i >= delay ? out[i - delay] : 0.0f;
        out[i] = in + back * feedback;
    }
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = (i < dry.size() ? dry[i] : 0.0f) * (1 - wet) + out[i] * wet;
    return out;
}

Buffer render(const SongSpec& song) {
    constexpr int kBars = 16;
    const double eighth = 30.0 / song.bpm;  // seconds
    const std::size_t length = samples(kBars * 8 * eighth);
    auto at = [&](double eighths) { return samples(eighths * eighth); };

    // Lead: A, B, A an octave up, B.
    Buffer lead;
    std::vector<Note> tune;
    struct Part {
        const std::string* tune;
        int bar, octave;
    };
    for (const Part& p : {Part{&song.tuneA, 0, 0}, Part{&song.tuneB, 4, 0}, Part{&song.tuneA, 8, 1}, Part{&song.tuneB, 12, 0}}) {
        auto part = parseTune(*p.tune, song, p.bar * 8, p.octave);
        tune.insert(tune.end(), part.begin(), part.end());
    }
    for (const Note& n : tune) mixInto(lead, leadNote(song, noteHz(n.midi), n.length * eighth * 0.92), at(n.start));
    lead = echo(lead, at(3), 0.35f, 0.3f);

    Buffer bass, pad, drums;
    const Buffer k = kick(), h1 = hat(1), h2 = hat(2);
    for (int bar = 0; bar < kBars; ++bar) {
        const Chord& c = song.chords[bar % 4];
        const int bassRoot = song.key - 24 - (song.key >= 72 ? 12 : 0) + c.root;
        for (int e = 0; e < 8; ++e) {
            const char s = song.bass[static_cast<std::size_t>(e)];
            if (s == '.') continue;
            const int note = bassRoot + (s == '5' ? 7 : s == '8' ? 12 : 0);
            mixInto(bass, bassNote(noteHz(note), eighth * 0.8), at(bar * 8 + e));
        }
        const int padRoot = song.key - 12 - (song.key >= 72 ? 12 : 0) + c.root;
        mixInto(pad, padChord({noteHz(padRoot), noteHz(padRoot + (c.minor ? 3 : 4)), noteHz(padRoot + 7)}, 8 * eighth * 0.95),
                at(bar * 8));
        const bool fill = bar % 8 == 7;
        for (int s = 0; s < 16; ++s) {
            const double t = bar * 8 + s * 0.5;
            const auto i = static_cast<std::size_t>(s);
            if (song.kick[i] != '.') mixInto(drums, k, at(t), 0.9f);
            if (song.snare[i] != '.' || (fill && s >= 12)) mixInto(drums, snare(static_cast<std::uint32_t>(bar * 16 + s + 1)), at(t), fill && s >= 12 ? 0.5f + 0.1f * (s - 12) : 0.7f);
            if (song.hat[i] != '.') mixInto(drums, s % 4 == 2 ? h2 : h1, at(t), s % 2 ? 0.18f : 0.28f);
        }
    }

    Buffer mix;
    mixInto(mix, lead, 0, 0.32f);
    mixInto(mix, bass, 0, 0.38f);
    mixInto(mix, pad, 0, 0.22f);
    mixInto(mix, drums, 0, 0.42f);
    wrapLoop(mix, length);
    // A gentle limiter so that peaks round off instead of clipping.
    normalise(mix, 1.0f);
    // Kept below the effects: a song sits behind the engine and the chimes.
    for (float& s : mix) s = 0.55f * std::tanh(1.3f * s) / std::tanh(1.3f);
    return mix;
}

}  // namespace

std::vector<Sound> songs() {
    const SongSpec specs[] = {
        {"menu-song", 100, 72, false, {{0, false}, {7, false}, {9, true}, {5, false}},
         "3 - 5 - 8 - 7 5 | 5 - 4 - 2 - 7, 2 | 3 - 1 - 6 - 5 3 | 4 - - 3 2 - . .",
         "8 - 7 - 5 - 3 5 | 7 - 5 - 2 - 5 - | 6 - 5 - 3 - 1 3 | 4 - 6 - 5 - . .",
         "R . R 5 R . 8 5", "k.......k.k.....", "....s.......s...", "h.h.h.h.h.h.h.h.", Wave::Triangle, 2600},
        {"level-song", 124, 69, true, {{0, true}, {8, false}, {3, false}, {10, false}},
         "1 . 1 3 5 - 3 1 | 6, . 6, 1 3 - 1 6, | 5, . 5, 7, 1 - 3 5 | 7, - 2 - 5 - 4 2",
         "5 - 5 - 6 5 3 - | 3 - 3 - 4 3 1 - | 5 - 3 - 1 - 3 5 | 7 - - 5 4 - 2 -",
         "R R . R R . 5 R", "k.....k.k.......", "....s.......s...", "hhhhhhhhhhhhhhhh", Wave::Pulse25, 3200},
        {"cargo-song", 116, 67, false, {{0, false}, {5, false}, {0, false}, {7, false}},
         "5, - 1 - 3 - 5 - | 6 - 4 - 8 - 6 4 | 3 - 5 - 3 1 5, - | 7, - 2 - 5 - . .",
         "8 - 8 7 6 - 5 - | 4 - 6 - 8 - 6 - | 5 - 3 - 1 - 3 - | 2 - 7, - 5, - 2 .",
         "R . 5 . R . 5 .", "k...k...k...k...", "....s.......s...", "h.hhh.hhh.hhh.hh", Wave::Square, 2200},
        {"oil-song", 132, 76, true, {{0, true}, {5, true}, {8, false}, {7, false}},
         "1 - 3 5 8 - 5 3 | 4 - 6 8 6 - 4 1 | 3 - 5 6 5 - 3 1 | 7#, - 2 - 5 - 7# -",
         "5 - 5 - 3 - 5 - | 6 - 8 - 6 - 4 - | 3 - 3 5 6 - 5 3 | 2 - 7#, - 5, - . .",
         "R 8 R 8 R 8 5 8", "k..k..k.k..k..k.", "....s.......s..s", "h.h.h.h.h.h.h.h.", Wave::Saw, 2400},
    };
    std::vector<Sound> out;
    for (const SongSpec& s : specs) out.push_back({s.name, render(s), 0.1f});
    return out;
}

}  // namespace audiogen
