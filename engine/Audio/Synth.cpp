#include "engine/Audio/Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace Engine {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kMaxSeconds = 180.0f;
// Shortest attack and release: anything faster is heard as a click.
constexpr float kMinAttack = 0.002f;
constexpr float kMinRelease = 0.005f;
// A partial counts as silent once it has fallen by 60 dB.
constexpr float kDecayTo60dB = 6.907755f;  // ln(1000)

// Sine from a table with linear interpolation: the synthesis spends most of its time here.
class SineTable {
public:
    static constexpr int kSize = 2048;
    SineTable() {
        for (int i = 0; i <= kSize; ++i) m_Table[i] = float(std::sin(2.0 * kPi * i / kSize));
    }
    // phase in [0, 1)
    float operator()(float phase) const {
        const float x = phase * kSize;
        const int i = int(x);
        const float f = x - float(i);
        return m_Table[i] + (m_Table[i + 1] - m_Table[i]) * f;
    }

private:
    std::array<float, kSize + 1> m_Table{};
};

const SineTable& Sine() {
    static const SineTable table;
    return table;
}

// White noise with a fixed seed per note: every render of a recipe is identical.
struct Noise {
    std::uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) * (2.0f / 4294967296.0f) - 1.0f;
    }
};

// Band-limited step correction for saw and square (polyBLEP): softens the jumps that would
// otherwise alias into a harsh buzz at higher notes.
float PolyBlep(float t, float dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

float Oscillator(const SineTable& sine, SynthRecipe::Wave wave, float phase, float dt, float duty) {
    switch (wave) {
        case SynthRecipe::Wave::Sine:
            return sine(phase);
        case SynthRecipe::Wave::Triangle:
            return 4.0f * std::abs(phase - 0.5f) - 1.0f;
        case SynthRecipe::Wave::Saw:
            return 2.0f * phase - 1.0f - PolyBlep(phase, dt);
        case SynthRecipe::Wave::Square: {
            float v = phase < duty ? 1.0f : -1.0f;
            v += PolyBlep(phase, dt);
            float shifted = phase - duty;
            if (shifted < 0.0f) shifted += 1.0f;
            v -= PolyBlep(shifted, dt);
            return v;
        }
        case SynthRecipe::Wave::Noise:
            return 0.0f;  // mixed in by the caller
    }
    return 0.0f;
}

float Wrap(float phase) { return phase >= 1.0f ? phase - std::floor(phase) : phase; }

double MidiToHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// One-pole coefficient for a cutoff in Hz.
float OnePole(float cutoff, int frequency) {
    return float(1.0 - std::exp(-2.0 * kPi * double(cutoff) / double(frequency)));
}

float Attack(const SynthRecipe::Voice& v) { return std::max(v.attack, kMinAttack); }
float Release(const SynthRecipe::Voice& v) { return std::max(v.release, kMinRelease); }

// Envelope level while the note is held (attack, then decay to the sustain level).
float HeldLevel(const SynthRecipe::Voice& v, float t) {
    const float a = Attack(v);
    if (t < a) return t / a;
    t -= a;
    if (v.decay <= 0.0f || t >= v.decay) return v.sustain;
    const float x = 1.0f - t / v.decay;
    // Quadratic fall: closer to a natural decay than a straight line, and just as cheap.
    return v.sustain + (1.0f - v.sustain) * x * x;
}

// Seconds from a note's start until everything it makes is silent.
float NoteSeconds(const SynthRecipe::Voice& v, float gateSeconds) {
    float s = gateSeconds + Release(v);
    for (const auto& p : v.partials) s = std::max(s, p.decay);
    return s;
}

void RenderNote(const SynthRecipe::Voice& v, const SynthRecipe::Note& n, float secondsPerBeat, int frequency,
                std::uint32_t seed, bool wrap, std::vector<float>& out) {
    const int total = int(out.size());
    if (total == 0) return;
    const float fs = float(frequency);
    const float gate = n.length * secondsPerBeat;
    const long long startIndex = std::llround(double(n.start) * secondsPerBeat * fs);
    const int count = int(std::ceil(NoteSeconds(v, gate) * fs));
    const float release = Release(v);
    const float gateLevel = HeldLevel(v, gate);
    const float amp = n.velocity * v.gain;

    // Pitch slide: the frequency moves by a constant ratio per sample until the slide is done.
    double hz = MidiToHz(n.midi);
    const float slideSeconds = v.slideTime > 0.0f ? v.slideTime : gate;
    const int slideSamples = v.slide != 0.0f ? std::max(1, int(slideSeconds * fs)) : 0;
    const double slideStep = slideSamples > 0 ? std::pow(2.0, double(v.slide) / 12.0 / slideSamples) : 1.0;

    const bool twoOsc = v.detune > 0.0f && v.wave != SynthRecipe::Wave::Noise;
    const double detuneRatio = twoOsc ? std::pow(2.0, double(v.detune) / 2400.0) : 1.0;
    float phaseA = 0.0f;
    float phaseB = 0.5f;  // offset so the two oscillators do not start by doubling each other
    const float noiseMix = v.wave == SynthRecipe::Wave::Noise ? 1.0f : v.noise;

    const float lpA = v.lowpass > 0.0f ? OnePole(std::min(v.lowpass, fs * 0.45f), frequency) : 1.0f;
    const float hpA = v.highpass > 0.0f ? OnePole(std::min(v.highpass, fs * 0.45f), frequency) : 0.0f;
    float lpState = 0.0f;
    float hpState = 0.0f;

    struct PartialState {
        float ratio, gain, level, fall, phase;
    };
    std::vector<PartialState> partials;
    for (const auto& p : v.partials) {
        partials.push_back({p.ratio, p.gain, 1.0f, float(std::exp(-kDecayTo60dB / (p.decay * fs))), 0.0f});
    }
    const float attack = Attack(v);
    const SineTable& sine = Sine();

    Noise noise{seed ? seed : 0x1234567u};
    for (int i = 0; i < count; ++i) {
        const long long index = startIndex + i;
        if (!wrap && index >= total) break;
        const float t = float(i) / fs;

        float env;
        if (t < gate) {
            env = HeldLevel(v, t);
        } else {
            const float x = 1.0f - (t - gate) / release;
            env = x > 0.0f ? gateLevel * x * x : 0.0f;
        }

        const float dt = float(hz / fs);
        float tone = 0.0f;
        if (noiseMix < 1.0f) {
            if (twoOsc) {
                const float dtA = float(dt / detuneRatio);
                const float dtB = float(dt * detuneRatio);
                tone = 0.5f *
                       (Oscillator(sine, v.wave, phaseA, dtA, v.duty) + Oscillator(sine, v.wave, phaseB, dtB, v.duty));
                phaseA = Wrap(phaseA + dtA);
                phaseB = Wrap(phaseB + dtB);
            } else {
                tone = Oscillator(sine, v.wave, phaseA, dt, v.duty);
                phaseA = Wrap(phaseA + dt);
            }
        }
        float x = noiseMix > 0.0f ? tone + (noise.Next() - tone) * noiseMix : tone;
        lpState += lpA * (x - lpState);
        x = lpState;
        if (hpA > 0.0f) {
            hpState += hpA * (x - hpState);
            x -= hpState;
        }
        float sample = x * env;

        if (!partials.empty()) {
            const float ramp = t < attack ? t / attack : 1.0f;
            for (auto& p : partials) {
                const float pdt = dt * p.ratio;
                if (pdt < 0.5f) sample += sine(p.phase) * p.gain * p.level * ramp;
                p.phase = Wrap(p.phase + pdt);
                p.level *= p.fall;
            }
        }

        out[std::size_t(index % total)] += sample * amp;
        if (i < slideSamples) hz *= slideStep;
    }
}

}  // namespace

float Synth::SoftLimit(float x) {
    constexpr float knee = 0.8f;
    constexpr float ceiling = 0.99f;
    const float a = std::abs(x);
    if (!(a > knee)) return a == a ? x : 0.0f;  // NaN becomes silence
    const float bent = knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee));
    return std::copysign(std::min(bent, ceiling), x);
}

float Synth::Length(const SynthRecipe& recipe) {
    const float spb = recipe.SecondsPerBeat();
    float seconds = recipe.beats * spb;
    if (recipe.beats <= 0.0f) {
        for (const auto& n : recipe.notes) {
            if (n.voice < 0 || n.voice >= int(recipe.voices.size())) continue;
            seconds = std::max(seconds, n.start * spb + NoteSeconds(recipe.voices[n.voice], n.length * spb));
        }
    }
    return std::min(seconds, kMaxSeconds);
}

AudioClip Synth::Render(const SynthRecipe& recipe, std::string clipName, int frequency) {
    const std::size_t total = std::size_t(std::llround(double(Length(recipe)) * frequency));
    std::vector<float> mix(total, 0.0f);
    const float spb = recipe.SecondsPerBeat();
    for (std::size_t i = 0; i < recipe.notes.size(); ++i) {
        const auto& n = recipe.notes[i];
        if (n.voice < 0 || n.voice >= int(recipe.voices.size())) continue;
        const std::uint32_t seed = std::uint32_t(0x9E3779B9u * (i + 1));
        RenderNote(recipe.voices[n.voice], n, spb, frequency, seed, recipe.loop, mix);
    }
    for (float& s : mix) s = SoftLimit(s * recipe.gain);
    if (!recipe.loop) {
        // A clip cut short by `beats` would end on a jump; a few milliseconds of fade hide it.
        const std::size_t fade = std::min<std::size_t>(total, std::size_t(frequency / 400));
        for (std::size_t i = 0; i < fade; ++i) mix[total - 1 - i] *= float(i) / float(fade);
    }
    return AudioClip(std::move(clipName), std::move(mix), frequency);
}

}  // namespace Engine
