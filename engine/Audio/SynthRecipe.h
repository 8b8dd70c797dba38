#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace Engine {

class JsonReader;

// How Synth makes one clip: a few voices (instrument settings) and the notes they play.
// Times of notes are in beats at `tempo`; with the default tempo of 60 a beat is one second,
// which is the natural unit for short sound effects. Envelope and slide times are seconds.
struct SynthRecipe {
    enum class Wave { Sine, Triangle, Square, Saw, Noise };

    // An extra sine partial at a frequency ratio of the note, ringing out on its own decay
    // (metal and glass get their shimmer from these).
    struct Partial {
        float ratio = 1.0f;
        float gain = 0.5f;
        float decay = 0.5f;  // seconds to fall by 60 dB
    };

    struct Voice {
        std::string name;
        Wave wave = Wave::Sine;
        float gain = 1.0f;
        float attack = 0.005f;   // seconds
        float decay = 0.1f;      // seconds from peak down to the sustain level
        float sustain = 1.0f;    // level 0..1 held while the note lasts
        float release = 0.05f;   // seconds after the note ends
        float slide = 0.0f;      // pitch change in semitones over slideTime (negative falls)
        float slideTime = 0.0f;  // seconds; 0 spreads the slide over the note's length
        float noise = 0.0f;      // 0..1 share of white noise mixed into the tone
        float lowpass = 0.0f;    // one-pole low-pass cutoff in Hz; 0 = off
        float highpass = 0.0f;   // one-pole high-pass cutoff in Hz; 0 = off
        float detune = 0.0f;     // cents between two oscillators (chorus); 0 = one oscillator
        float duty = 0.5f;       // square wave pulse width, 0.05..0.95
        std::vector<Partial> partials;
    };

    struct Note {
        int midi = 69;          // MIDI note number (69 = A4 = 440 Hz)
        float start = 0.0f;     // beats
        float length = 1.0f;    // beats the note is held (release follows)
        float velocity = 1.0f;  // 0..1
        int voice = 0;          // index into voices
    };

    float tempo = 60.0f;  // beats per minute
    float beats = 0.0f;   // clip length in beats; 0 = until the last note has rung out
    bool loop = false;    // notes ringing past the end wrap to the start so the loop is seamless
    float gain = 1.0f;    // overall gain before the soft limiter
    std::vector<Voice> voices;
    std::vector<Note> notes;

    float SecondsPerBeat() const { return 60.0f / tempo; }

    // Reads a recipe from its object in a data file; a missing, unknown or bad field is a
    // ContentError naming the entry (for example "recipe.notes[2]: unknown note name 'H4'"). The
    // reader's file marks the keys it read, for the file's RejectUnread.
    static SynthRecipe Read(const JsonReader& recipe);
    // The same for a recipe on its own (source stands for its file in messages); its unknown
    // keys are errors too.
    static SynthRecipe FromJson(const nlohmann::json& json, const std::string& source = "recipe");
    // MIDI number of a note name such as "C4", "F#3" or "Bb2" (octave -1..9); -1 when malformed.
    static int ParseNoteName(const std::string& name);
};

}  // namespace Engine
