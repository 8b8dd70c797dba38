#include "engine/Audio/SynthRecipe.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

namespace Engine {

namespace {

using nlohmann::json;

// Longest clip a recipe may describe (room for a three-minute music loop); keeps a typo in a data
// file from allocating gigabytes.
constexpr float kMaxSeconds = 180.0f;
constexpr float kMaxCutoff = 20000.0f;

[[noreturn]] void Fail(const std::string& path, const std::string& what) {
    throw std::invalid_argument(path + ": " + what);
}

std::string Join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string Describe(const json& j) {
    if (j.is_number_float()) return Number(j.get<double>());
    std::string s = j.dump();
    if (s.size() > 40) s = s.substr(0, 37) + "...";
    return s;
}

void RejectUnknownKeys(const json& obj, const std::string& path, std::initializer_list<std::string_view> known) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool found = false;
        for (std::string_view k : known) found = found || it.key() == k;
        if (!found) {
            std::string list;
            for (std::string_view k : known) list += (list.empty() ? "" : ", ") + std::string(k);
            Fail(Join(path, it.key()), "unknown field (expected one of: " + list + ")");
        }
    }
}

// Reads an optional number field and checks it lies in [lo, hi].
float ReadFloat(const json& obj, std::string_view key, const std::string& path, float fallback, float lo, float hi) {
    const auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    const std::string field = Join(path, key);
    if (!it->is_number()) Fail(field, "expected a number, got " + Describe(*it));
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi) {
        Fail(field, "value " + Describe(*it) + " is outside " + Number(lo) + ".." + Number(hi));
    }
    return float(v);
}

float ReadPositive(const json& obj, std::string_view key, const std::string& path, float fallback, float hi) {
    const float v = ReadFloat(obj, key, path, fallback, 0.0f, hi);
    if (obj.contains(key) && v <= 0.0f) Fail(Join(path, key), "must be greater than 0");
    return v;
}

// A cutoff of 0 switches the filter off; anything else must be an audible frequency.
float ReadCutoff(const json& obj, std::string_view key, const std::string& path) {
    const float v = ReadFloat(obj, key, path, 0.0f, 0.0f, kMaxCutoff);
    if (v != 0.0f && v < 10.0f) Fail(Join(path, key), "cutoff must be 0 (off) or 10..20000 Hz");
    return v;
}

SynthRecipe::Wave ReadWave(const json& obj, const std::string& path) {
    const auto it = obj.find("wave");
    if (it == obj.end()) return SynthRecipe::Wave::Sine;
    const std::string field = Join(path, "wave");
    if (!it->is_string()) Fail(field, "expected a string, got " + Describe(*it));
    const std::string& s = it->get_ref<const std::string&>();
    if (s == "sine") return SynthRecipe::Wave::Sine;
    if (s == "triangle") return SynthRecipe::Wave::Triangle;
    if (s == "square") return SynthRecipe::Wave::Square;
    if (s == "saw") return SynthRecipe::Wave::Saw;
    if (s == "noise") return SynthRecipe::Wave::Noise;
    Fail(field, "unknown wave '" + s + "' (expected sine, triangle, square, saw or noise)");
}

SynthRecipe::Voice ReadVoice(const std::string& name, const json& j, const std::string& path) {
    if (!j.is_object()) Fail(path, "expected an object, got " + Describe(j));
    RejectUnknownKeys(j, path,
                      {"wave", "gain", "attack", "decay", "sustain", "release", "slide", "slideTime", "noise",
                       "lowpass", "highpass", "detune", "duty", "partials"});
    SynthRecipe::Voice v;
    v.name = name;
    v.wave = ReadWave(j, path);
    v.gain = ReadFloat(j, "gain", path, v.gain, 0.0f, 4.0f);
    v.attack = ReadFloat(j, "attack", path, v.attack, 0.0f, 30.0f);
    v.decay = ReadFloat(j, "decay", path, v.decay, 0.0f, 30.0f);
    v.sustain = ReadFloat(j, "sustain", path, v.sustain, 0.0f, 1.0f);
    v.release = ReadFloat(j, "release", path, v.release, 0.0f, 30.0f);
    v.slide = ReadFloat(j, "slide", path, v.slide, -96.0f, 96.0f);
    v.slideTime = ReadFloat(j, "slideTime", path, v.slideTime, 0.0f, 30.0f);
    v.noise = ReadFloat(j, "noise", path, v.noise, 0.0f, 1.0f);
    v.lowpass = ReadCutoff(j, "lowpass", path);
    v.highpass = ReadCutoff(j, "highpass", path);
    v.detune = ReadFloat(j, "detune", path, v.detune, 0.0f, 100.0f);
    v.duty = ReadFloat(j, "duty", path, v.duty, 0.05f, 0.95f);
    if (const auto it = j.find("partials"); it != j.end()) {
        const std::string field = Join(path, "partials");
        if (!it->is_array()) Fail(field, "expected an array, got " + Describe(*it));
        for (std::size_t i = 0; i < it->size(); ++i) {
            const json& pj = (*it)[i];
            const std::string ppath = field + "[" + std::to_string(i) + "]";
            if (!pj.is_object()) Fail(ppath, "expected an object, got " + Describe(pj));
            RejectUnknownKeys(pj, ppath, {"ratio", "gain", "decay"});
            if (!pj.contains("ratio")) Fail(Join(ppath, "ratio"), "missing (frequency ratio to the note)");
            SynthRecipe::Partial p;
            p.ratio = ReadPositive(pj, "ratio", ppath, p.ratio, 64.0f);
            p.gain = ReadFloat(pj, "gain", ppath, p.gain, 0.0f, 4.0f);
            p.decay = ReadPositive(pj, "decay", ppath, p.decay, 30.0f);
            v.partials.push_back(p);
        }
    }
    return v;
}

int ReadMidi(const json& note, const std::string& path) {
    const auto it = note.find("note");
    const std::string field = Join(path, "note");
    if (it == note.end()) Fail(field, "missing (a note name such as \"C4\" or a MIDI number 0..127)");
    if (it->is_number_integer()) {
        const auto m = it->get<long long>();
        if (m < 0 || m > 127) Fail(field, "MIDI number " + Describe(*it) + " is outside 0..127");
        return int(m);
    }
    if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        const int m = SynthRecipe::ParseNoteName(s);
        if (m < 0) Fail(field, "unknown note name '" + s + "' (expected e.g. \"C4\", \"F#3\", \"Bb2\")");
        return m;
    }
    Fail(field, "expected a note name or a MIDI number, got " + Describe(*it));
}

SynthRecipe::Note ReadNote(const json& j, const std::string& path, const std::vector<SynthRecipe::Voice>& voices,
                           float maxBeats) {
    if (!j.is_object()) Fail(path, "expected an object, got " + Describe(j));
    RejectUnknownKeys(j, path, {"note", "start", "length", "voice", "velocity"});
    SynthRecipe::Note n;
    n.midi = ReadMidi(j, path);
    n.start = ReadFloat(j, "start", path, 0.0f, 0.0f, maxBeats);
    if (!j.contains("length")) Fail(Join(path, "length"), "missing (beats the note is held)");
    n.length = ReadPositive(j, "length", path, n.length, maxBeats);
    n.velocity = ReadFloat(j, "velocity", path, n.velocity, 0.0f, 1.0f);
    const auto vit = j.find("voice");
    const std::string vfield = Join(path, "voice");
    if (vit == j.end()) {
        if (voices.size() != 1) Fail(vfield, "missing (required when the recipe has more than one voice)");
        n.voice = 0;
    } else {
        if (!vit->is_string()) Fail(vfield, "expected a voice name, got " + Describe(*vit));
        const std::string& name = vit->get_ref<const std::string&>();
        n.voice = -1;
        for (std::size_t i = 0; i < voices.size(); ++i) {
            if (voices[i].name == name) n.voice = int(i);
        }
        if (n.voice < 0) Fail(vfield, "no voice named '" + name + "' in voices");
    }
    return n;
}

}  // namespace

int SynthRecipe::ParseNoteName(const std::string& name) {
    if (name.size() < 2) return -1;
    static constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = name[0];
    int pitch;
    if (letter >= 'A' && letter <= 'G') {
        pitch = kSemitone[letter - 'A'];
    } else if (letter >= 'a' && letter <= 'g') {
        pitch = kSemitone[letter - 'a'];
    } else {
        return -1;
    }
    std::size_t i = 1;
    if (name[i] == '#') {
        ++pitch;
        ++i;
    } else if (name[i] == 'b') {
        --pitch;
        ++i;
    }
    if (i >= name.size()) return -1;
    bool negative = false;
    if (name[i] == '-') {
        negative = true;
        ++i;
    }
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return -1;
    const int octave = negative ? -(name[i] - '0') : name[i] - '0';
    const int midi = (octave + 1) * 12 + pitch;
    return (midi < 0 || midi > 127) ? -1 : midi;
}

SynthRecipe SynthRecipe::FromJson(const json& j) {
    if (!j.is_object()) Fail("recipe", "expected an object, got " + Describe(j));
    RejectUnknownKeys(j, "", {"tempo", "beats", "loop", "gain", "voices", "notes"});
    SynthRecipe r;
    r.tempo = ReadFloat(j, "tempo", "", r.tempo, 1.0f, 1000.0f);
    const float maxBeats = kMaxSeconds / r.SecondsPerBeat();
    r.beats = ReadFloat(j, "beats", "", r.beats, 0.0f, maxBeats);
    if (const auto it = j.find("loop"); it != j.end()) {
        if (!it->is_boolean()) Fail("loop", "expected true or false, got " + Describe(*it));
        r.loop = it->get<bool>();
    }
    if (r.loop && r.beats <= 0.0f) Fail("beats", "a looping recipe needs its length in beats");
    r.gain = ReadFloat(j, "gain", "", r.gain, 0.0f, 16.0f);

    const auto vit = j.find("voices");
    if (vit == j.end()) Fail("voices", "missing (an object of named voices)");
    if (!vit->is_object() || vit->empty()) Fail("voices", "expected an object with at least one named voice");
    for (auto it = vit->begin(); it != vit->end(); ++it) {
        r.voices.push_back(ReadVoice(it.key(), it.value(), "voices." + it.key()));
    }

    const auto nit = j.find("notes");
    if (nit == j.end()) Fail("notes", "missing (an array of notes)");
    if (!nit->is_array() || nit->empty()) Fail("notes", "expected an array with at least one note");
    for (std::size_t i = 0; i < nit->size(); ++i) {
        const std::string path = "notes[" + std::to_string(i) + "]";
        r.notes.push_back(ReadNote((*nit)[i], path, r.voices, maxBeats));
        const Note& n = r.notes.back();
        if (r.loop && n.start >= r.beats) {
            Fail(path + ".start", "starts at or after the loop's end (beats " + Number(r.beats) + ")");
        }
    }
    return r;
}

}  // namespace Engine
