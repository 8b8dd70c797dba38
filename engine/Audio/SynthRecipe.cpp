/*
 * Turns a JSON recipe into a SynthRecipe, checking each value as it is read so that a bad one ends
 * the load with a message naming its field. The order in Read matters: tempo comes first because
 * it sets the limit on all beat values, and voices come before notes because a note's voice name
 * is resolved to an index into that list. FromJson wraps Read for a recipe that stands alone.
 * Errors leave through JsonReader::Fail, which must not return: several functions have no value to
 * give after it.
 */
#include "engine/Audio/SynthRecipe.h"

#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/Data/JsonReader.h"

namespace Engine {

namespace {

using nlohmann::json;

// Longest clip a recipe may describe (room for a three-minute music loop); keeps a typo in a data
// file from allocating gigabytes.
constexpr float kMaxSeconds = 180.0f;
constexpr float kMaxCutoff = 20000.0f;
constexpr std::size_t kMaxVoices = 32;
constexpr std::size_t kMaxPartials = 16;
constexpr std::size_t kMaxNotes = 20000;

// %g drops trailing zeros, so a message says "beats 8" where std::to_string would give 8.000000.
std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// An optional number in [lo, hi] that, when given, must be above 0 (a ratio, a decay).
float ReadPositive(const JsonReader& r, const char* key, float fallback, float hi) {
    const float v = r.FloatIn(key, 0.0f, hi, fallback);
    // The range passed above includes 0, so 0 itself is refused here; written as a negated test,
    // it refuses NaN too.
    if (!(v > 0.0f)) r.Fail(std::string("'") + key + "' must be greater than 0");
    return v;
}

// A cutoff of 0 switches the filter off; anything else must be an audible frequency.
float ReadCutoff(const JsonReader& r, const char* key) {
    const float v = r.FloatIn(key, 0.0f, kMaxCutoff, 0.0f);
    if (v != 0.0f && v < 10.0f) r.Fail(std::string("'") + key + "': cutoff must be 0 (off) or 10..20000 Hz");
    return v;
}

SynthRecipe::Wave ReadWave(const JsonReader& r) {
    const std::string s = r.String("wave", "sine");
    if (s == "sine") return SynthRecipe::Wave::Sine;
    if (s == "triangle") return SynthRecipe::Wave::Triangle;
    if (s == "square") return SynthRecipe::Wave::Square;
    if (s == "saw") return SynthRecipe::Wave::Saw;
    if (s == "noise") return SynthRecipe::Wave::Noise;
    r.Fail("unknown wave '" + s + "' (expected sine, triangle, square, saw or noise)");
}

SynthRecipe::Voice ReadVoice(const std::string& name, const JsonReader& j) {
    j.Only({"wave", "gain", "attack", "decay", "sustain", "release", "slide", "slideTime", "noise", "lowpass",
            "highpass", "detune", "duty", "partials"});
    // The struct's own defaults serve as the fallbacks below, so a default is changed in
    // SynthRecipe.h alone.
    SynthRecipe::Voice v;
    v.name = name;
    v.wave = ReadWave(j);
    v.gain = j.FloatIn("gain", 0.0f, 4.0f, v.gain);
    v.attack = j.FloatIn("attack", 0.0f, 30.0f, v.attack);
    v.decay = j.FloatIn("decay", 0.0f, 30.0f, v.decay);
    v.sustain = j.FloatIn("sustain", 0.0f, 1.0f, v.sustain);
    v.release = j.FloatIn("release", 0.0f, 30.0f, v.release);
    v.slide = j.FloatIn("slide", -96.0f, 96.0f, v.slide);
    v.slideTime = j.FloatIn("slideTime", 0.0f, 30.0f, v.slideTime);
    v.noise = j.FloatIn("noise", 0.0f, 1.0f, v.noise);
    v.lowpass = ReadCutoff(j, "lowpass");
    v.highpass = ReadCutoff(j, "highpass");
    v.detune = j.FloatIn("detune", 0.0f, 100.0f, v.detune);
    v.duty = j.FloatIn("duty", 0.05f, 0.95f, v.duty);
    if (j.Has("partials")) {
        for (const JsonReader& pj : j.Objects("partials", 0, kMaxPartials)) {
            pj.Only({"ratio", "gain", "decay"});
            SynthRecipe::Partial p;
            // Without this test a missing ratio would quietly become the default of 1, a partial
            // at the note's own pitch.
            if (!pj.Has("ratio")) pj.Fail("missing field 'ratio' (frequency ratio to the note)");
            p.ratio = ReadPositive(pj, "ratio", p.ratio, 64.0f);
            p.gain = pj.FloatIn("gain", 0.0f, 4.0f, p.gain);
            p.decay = ReadPositive(pj, "decay", p.decay, 30.0f);
            v.partials.push_back(p);
        }
    }
    return v;
}

int ReadMidi(const JsonReader& note) {
    if (!note.Has("note")) note.Fail("missing field 'note' (a note name such as \"C4\" or a MIDI number 0..127)");
    const json& j = note.Get("note");
    // Only whole JSON numbers count: 60 is taken, while 60.0 is a float and ends at the last Fail.
    if (j.is_number_integer()) return note.IntIn("note", 0, 127);
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        const int m = SynthRecipe::ParseNoteName(s);
        if (m < 0) note.Fail("unknown note name '" + s + "' (expected e.g. \"C4\", \"F#3\", \"Bb2\")");
        return m;
    }
    note.Fail("'note' must be a note name or a MIDI number");
}

SynthRecipe::Note ReadNote(const JsonReader& j, const std::vector<SynthRecipe::Voice>& voices, float maxBeats) {
    j.Only({"note", "start", "length", "voice", "velocity"});
    SynthRecipe::Note n;
    n.midi = ReadMidi(j);
    n.start = j.FloatIn("start", 0.0f, maxBeats, 0.0f);
    if (!j.Has("length")) j.Fail("missing field 'length' (beats the note is held)");
    n.length = ReadPositive(j, "length", n.length, maxBeats);
    n.velocity = j.FloatIn("velocity", 0.0f, 1.0f, n.velocity);
    if (!j.Has("voice")) {
        // Only a recipe with a single voice may leave the name out; with more, the choice would be
        // ambiguous.
        if (voices.size() != 1) j.Fail("missing field 'voice' (required when the recipe has more than one voice)");
        n.voice = 0;
    } else {
        const std::string name = j.String("voice");
        // -1 marks "not found" until a name matches, so an unknown voice can't slip through as
        // index 0.
        n.voice = -1;
        for (std::size_t i = 0; i < voices.size(); ++i) {
            if (voices[i].name == name) n.voice = int(i);
        }
        if (n.voice < 0) j.Fail("'voice': no voice named '" + name + "' in voices");
    }
    return n;
}

}  // namespace

int SynthRecipe::ParseNoteName(const std::string& name) {
    if (name.size() < 2) return -1;
    // Semitones above C, indexed by letter from A, because octave numbers change at C: A is 9 and
    // B is 11.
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
    // Only the second character is an accidental, so a leading b is the note B: "bb2" is B flat in
    // octave 2.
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
    // Exactly one digit must be left, so "C10" is refused. The length is tested first, which also
    // stops "C-" before its missing digit is read.
    if (i + 1 != name.size() || name[i] < '0' || name[i] > '9') return -1;
    const int octave = negative ? -(name[i] - '0') : name[i] - '0';
    // Octave -1 starts at 0, so C4 is (4 + 1) * 12 + 0 = 60. An accidental may cross the octave:
    // Cb4 gives 59, the same as B3. At the edges it can leave the MIDI range: Cb-1 gives -1 and
    // G#9 gives 128, both refused below.
    const int midi = (octave + 1) * 12 + pitch;
    return (midi < 0 || midi > 127) ? -1 : midi;
}

SynthRecipe SynthRecipe::Read(const JsonReader& j) {
    // Unknown keys first: a misspelt name says so rather than what its absence breaks.
    j.Only({"tempo", "beats", "loop", "gain", "voices", "notes"});
    SynthRecipe r;
    r.tempo = j.FloatIn("tempo", 1.0f, 1000.0f, r.tempo);
    // The time limit expressed in beats: 180 at tempo 60, 360 at tempo 120. It bounds the clip
    // length and each note's start and length separately, not their sum.
    const float maxBeats = kMaxSeconds / r.SecondsPerBeat();
    r.beats = j.FloatIn("beats", 0.0f, maxBeats, r.beats);
    r.loop = j.Bool("loop", r.loop);
    // A length of 0 means "until the last note has rung out", which gives a loop no point to wrap
    // at.
    if (r.loop && r.beats <= 0.0f) j.Fail("'beats': a looping recipe needs its length in beats");
    r.gain = j.FloatIn("gain", 0.0f, 16.0f, r.gain);

    const JsonReader voices = j.Child("voices");
    if (voices.object().empty() || voices.object().size() > kMaxVoices)
        voices.Fail("must hold 1 to " + std::to_string(kMaxVoices) + " named voices");
    // nlohmann::json iterates an object's keys in sorted order, so voice indexes follow the names
    // alphabetically, not their order in the file.
    for (const auto& item : voices.object().items())
        r.voices.push_back(ReadVoice(item.key(), voices.Child(item.key().c_str())));

    for (const JsonReader& nj : j.Objects("notes", 1, kMaxNotes)) {
        r.notes.push_back(ReadNote(nj, r.voices, maxBeats));
        if (r.loop && r.notes.back().start >= r.beats)
            nj.Fail("'start': starts at or after the loop's end (beats " + Number(r.beats) + ")");
    }
    return r;
}

SynthRecipe SynthRecipe::FromJson(const json& j, const std::string& source) {
    const JsonReader r(j, source, "recipe");
    SynthRecipe recipe = Read(r);
    // Must follow Read, since a key counts as unread until Read has asked for it.
    r.RejectUnread();
    return recipe;
}

}  // namespace Engine
