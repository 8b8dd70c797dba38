/*
 * Follows a sound from its JSON recipe to samples: SynthRecipe::FromJson reads and checks the
 * recipe, Synth::Render turns it into an AudioClip, and the helpers here measure peak, pitch and
 * sample steps of the result. Short recipes are put together by Tone, the larger ones come from
 * the example file. Faulty recipes must end in a ContentError that names file, entry and rule. The
 * last test covers AudioClip's own conversions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/Audio/Synth.h"
#include "engine/Audio/SynthRecipe.h"
#include "engine/Data/ContentError.h"

using namespace Engine;
using nlohmann::json;

namespace {

// Rendered clips have this rate, so it converts the tests' seconds into sample indices.
constexpr int kRate = AudioClip::kDefaultFrequency;

// Read from the source tree through a path set at build time, so the working directory does not
// matter. If the file cannot be opened, the parse throws and the calling test fails.
json ExampleSounds() {
    std::ifstream in(std::string(BRICKWISE_SOURCE_DIR) + "/tests/engine/Audio/example_sounds.json");
    return json::parse(in);
}

float Peak(const AudioClip& clip) {
    float peak = 0.0f;
    for (float s : clip.samples()) peak = std::max(peak, std::abs(s));
    return peak;
}

// Largest jump between neighbouring samples, the yardstick for a loop's join. The jump from the
// last sample back to the first is not included, since that is the one being judged.
float LargestStep(const AudioClip& clip) {
    const auto s = clip.samples();
    float step = 0.0f;
    for (std::size_t i = 1; i < s.size(); ++i) step = std::max(step, std::abs(s[i] - s[i - 1]));
    return step;
}

// Upward zero crossings per second over [from, to) seconds: the frequency of a plain tone.
float MeasuredHz(const AudioClip& clip, float from, float to) {
    const auto s = clip.samples();
    // The indices are not clamped: the range must lie within the clip, and `to` must be greater
    // than `from`.
    const std::size_t a = std::size_t(from * kRate), b = std::size_t(to * kRate);
    int crossings = 0;
    for (std::size_t i = a + 1; i < b; ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) ++crossings;
    // Crossings are whole numbers, so over 0.8 s the result moves in steps of 1.25 Hz, well inside
    // the 3 Hz the pitch test allows.
    return float(crossings) / (to - from);
}

// Builds a recipe with the single voice "v", which notes need not name. `extra` is pasted in front
// of "voices", so it must be empty or end with a comma.
SynthRecipe Tone(const std::string& voiceJson, const std::string& notesJson, const std::string& extra = "") {
    return SynthRecipe::FromJson(
        json::parse("{" + extra + "\"voices\": {\"v\": " + voiceJson + "}, \"notes\": " + notesJson + "}"));
}

}  // namespace

// The number is 12 * (octave + 1) plus the semitone above C: F#3 gives 48 + 6 = 54 and G9 gives
// 120 + 7 = 127, the highest allowed. G#9 would be 128 and so yields -1, like names that cannot be
// read.
TEST(SynthRecipeTest, NoteNames) {
    const struct {
        const char* name;
        int midi;
    } cases[] = {{"A4", 69},  {"C4", 60}, {"F#3", 54}, {"Bb2", 46}, {"c5", 72}, {"C-1", 0}, {"G9", 127},
                 {"G#9", -1}, {"H4", -1}, {"C", -1},   {"C10", -1}, {"C#", -1}, {"4C", -1}, {"", -1}};
    for (const auto& c : cases) EXPECT_EQ(SynthRecipe::ParseNoteName(c.name), c.midi) << c.name;
}

TEST(SynthRecipeTest, ReadsNotesByNameOrNumberAndDefaultsTheOnlyVoice) {
    const SynthRecipe r =
        Tone(R"({"wave": "saw", "lowpass": 800})",
             R"([{"note": "E4", "start": 0.5, "length": 2}, {"note": 40, "length": 1, "velocity": 0.5}])",
             R"("tempo": 120, )");
    ASSERT_EQ(r.notes.size(), 2u);
    EXPECT_EQ(r.notes[0].midi, 64);
    EXPECT_FLOAT_EQ(r.notes[0].start, 0.5f);
    EXPECT_EQ(r.notes[1].midi, 40);
    EXPECT_FLOAT_EQ(r.notes[1].velocity, 0.5f);
    EXPECT_EQ(r.voices[0].wave, SynthRecipe::Wave::Saw);
    // 60 seconds over a tempo of 120.
    EXPECT_FLOAT_EQ(r.SecondsPerBeat(), 0.5f);
}

// Each bad recipe is refused through the data reader, naming the entry and the faulty field.
TEST(SynthRecipeTest, BadRecipesNameTheEntryAndTheField) {
    // Two voices, so a note has to say which one it uses; the default for an only voice does not
    // apply. This fragment and the next leave out the outer braces, which lets a case add one
    // faulty field.
    const std::string voice = R"("voices": {"a": {}, "b": {}}, )";
    const std::string note = R"("notes": [{"note": "C4", "length": 1, "voice": "a"}])";
    const struct {
        std::string json;
        std::string entry;
        std::string rule;
    } cases[] = {
        {"[1, 2]", "recipe", "expected an object"},
        {R"({"notes": [{"note": "C4", "length": 1}]})", "recipe", "'voices'"},
        {"{" + voice + R"("notes": []})", "recipe", "'notes'"},
        {"{" + voice + note + R"(, "tempi": 90})", "recipe", "unknown field 'tempi'"},
        {"{" + voice + note + R"(, "tempo": 0})", "recipe", "'tempo' is 0, outside 1..1000"},
        {"{" + voice + note + R"(, "loop": true})", "recipe", "'beats'"},
        {"{" + voice + note + R"(, "loop": "yes", "beats": 4})", "recipe", "'loop'"},
        {R"({"voices": {"pad": {"wave": "sinus"}}, )" + note + "}", "recipe.voices.pad", "unknown wave 'sinus'"},
        {R"({"voices": {"pad": {"sustain": 2}}, )" + note + "}", "recipe.voices.pad", "'sustain' is 2"},
        {R"({"voices": {"pad": {"attack": "slow"}}, )" + note + "}", "recipe.voices.pad", "'attack' must be a number"},
        {R"({"voices": {"pad": {"lowpass": 5}}, )" + note + "}", "recipe.voices.pad", "'lowpass'"},
        {R"({"voices": {"pad": {"partials": [{"gain": 1}]}}, )" + note + "}", "recipe.voices.pad.partials[0]",
         "'ratio'"},
        {R"({"voices": {"pad": {"atack": 0.1}}, )" + note + "}", "recipe.voices.pad", "unknown field 'atack'"},
        {"{" + voice +
             R"("notes": [{"note": "C4", "length": 1, "voice": "a"}, {"note": "H4", "length": 1, "voice": "a"}]})",
         "recipe.notes[1]", "unknown note name 'H4'"},
        {"{" + voice + R"("notes": [{"note": 128, "length": 1, "voice": "a"}]})", "recipe.notes[0]",
         "'note' is 128, outside 0..127"},
        {"{" + voice + R"("notes": [{"length": 1, "voice": "a"}]})", "recipe.notes[0]", "'note'"},
        {"{" + voice + R"("notes": [{"note": "C4", "voice": "a"}]})", "recipe.notes[0]", "'length'"},
        {"{" + voice + R"("notes": [{"note": "C4", "length": 0, "voice": "a"}]})", "recipe.notes[0]", "'length'"},
        {"{" + voice + R"("notes": [{"note": "C4", "length": 1, "voice": "lead"}]})", "recipe.notes[0]",
         "no voice named 'lead'"},
        {"{" + voice + R"("notes": [{"note": "C4", "length": 1}]})", "recipe.notes[0]", "'voice'"},
        {"{" + voice + R"("loop": true, "beats": 4, "notes": [{"note": "C4", "start": 4, "length": 1, "voice": "a"}]})",
         "recipe.notes[0]", "'start'"},
    };
    for (const auto& c : cases) {
        try {
            SynthRecipe::FromJson(json::parse(c.json), "example.json");
            // Reached only if no exception came. The failure is recorded without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), "example.json");
            // The entry must match in full, while the rule need only contain the given words.
            EXPECT_EQ(e.entry(), c.entry) << e.what() << "\n  for " << c.json;
            EXPECT_NE(e.rule().find(c.rule), std::string::npos) << e.what() << "\n  for " << c.json;
        }
    }
}

// The note starts at 0.1 and is held for 0.2 at one beat per second. Its release then follows,
// giving 0.6 s in the first case. In the last, a partial that decays for 1.5 s from the note's
// start rings longer, so 1.6 s wins over 0.6 s.
TEST(SynthTest, OneShotLastsUntilItsLongestTailHasRungOut) {
    const struct {
        std::string voice;
        float seconds;
    } cases[] = {
        {R"({"release": 0.3})", 0.1f + 0.2f + 0.3f},
        {R"({"release": 0})", 0.1f + 0.2f + 0.005f},  // the shortest release that does not click
        {R"({"release": 0.3, "partials": [{"ratio": 2, "decay": 1.5}]})", 0.1f + 1.5f},
    };
    for (const auto& c : cases) {
        const SynthRecipe r = Tone(c.voice, R"([{"note": "A4", "start": 0.1, "length": 0.2}])");
        EXPECT_NEAR(Synth::Length(r), c.seconds, 1e-5f) << c.voice;
        const AudioClip clip = Synth::Render(r, "t");
        // Length and Render have to agree, to the nearest sample.
        EXPECT_EQ(clip.sampleCount(), std::size_t(std::lround(c.seconds * kRate))) << c.voice;
        EXPECT_EQ(clip.frequency(), kRate);
        EXPECT_EQ(clip.name(), "t");
    }
}

TEST(SynthTest, TonesHaveTheirPitchAndSlidesEndWhereTheySay) {
    const AudioClip a4 = Synth::Render(Tone(R"({"attack": 0.01})", R"([{"note": "A4", "length": 1}])"), "a4");
    // The window leaves out the attack at the start and the release after the note.
    EXPECT_NEAR(MeasuredHz(a4, 0.1f, 0.9f), 440.0f, 3.0f);

    // Twelve semitones up from A3 within 0.2 s; measuring begins at 0.3 s, when the slide is over.
    const AudioClip slide =
        Synth::Render(Tone(R"({"slide": 12, "slideTime": 0.2})", R"([{"note": "A3", "length": 1}])"), "slide");
    EXPECT_NEAR(MeasuredHz(slide, 0.3f, 0.9f), 440.0f, 3.0f);  // an octave above 220 Hz
}

TEST(SynthTest, LimiterKeepsEveryRecipeBelowFullScale) {
    // Saws stacked far above full scale: only the limiter stands between this and clipping.
    const AudioClip loud =
        Synth::Render(Tone(R"({"wave": "saw", "gain": 4})",
                           R"([{"note": "C3", "length": 1}, {"note": "E3", "length": 1}, {"note": "G3", "length": 1}])",
                           R"("gain": 16, )"),
                      "loud");
    EXPECT_LT(Peak(loud), 1.0f);
    // The lower bound shows that the peak was held near full scale and the sound not simply turned
    // down.
    EXPECT_GT(Peak(loud), 0.9f);

    // Quiet samples must pass unchanged to the last bit, hence the exact comparison.
    for (float x : {0.0f, 0.3f, -0.79f}) EXPECT_EQ(Synth::SoftLimit(x), x);
    float previous = 0.0f;
    // Louder input may never come out quieter, nor reach 1.0 however far it goes over.
    for (float x = 0.0f; x < 50.0f; x += 0.01f) {
        const float y = Synth::SoftLimit(x);
        EXPECT_GE(y, previous);
        EXPECT_LT(y, 1.0f);
        previous = y;
    }
    EXPECT_EQ(Synth::SoftLimit(-3.0f), -Synth::SoftLimit(3.0f));
    // A sample that is not a number becomes silence.
    EXPECT_EQ(Synth::SoftLimit(std::nanf("")), 0.0f);
}

TEST(SynthTest, NoteRingingPastTheLoopEndContinuesAtItsStart) {
    // A held tone crosses the end of a one-second loop: the join must look like any other step
    // of the tone, not like a jump back to silence.
    const AudioClip clip =
        Synth::Render(Tone(R"({"attack": 0.05, "release": 0.2})", R"([{"note": "A3", "start": 0.5, "length": 1}])",
                           R"("loop": true, "beats": 1, )"),
                      "loop");
    // One beat is one second here. The note would end at 1.5 s and its release at 1.7 s, but the
    // clip stays one loop long, so the part past 1.0 s is mixed in from the start.
    ASSERT_EQ(clip.sampleCount(), std::size_t(kRate));
    const auto s = clip.samples();
    const float toneStep = 2.0f * 3.14159265f * 220.0f / kRate;    // steepest step of a unit sine
    // Silence on both sides of the join would pass the next check, so it is ruled out first.
    EXPECT_GT(std::abs(s[0]) + std::abs(s[s.size() - 1]), 0.01f);  // something is sounding there
    EXPECT_LE(std::abs(s[0] - s[s.size() - 1]), toneStep * 1.05f);
}

// Even noise must give the same samples on each render. The ids differ all the same, because an id
// belongs to the clip object and not to its contents.
TEST(SynthTest, RenderingIsRepeatable) {
    const SynthRecipe r = Tone(R"({"wave": "noise", "lowpass": 2000})", R"([{"note": 60, "length": 0.2}])");
    const AudioClip a = Synth::Render(r, "a"), b = Synth::Render(r, "b");
    EXPECT_TRUE(std::equal(a.samples().begin(), a.samples().end(), b.samples().begin(), b.samples().end()));
    EXPECT_NE(a.id(), b.id());
}

TEST(SynthTest, ExampleSoundsRenderAudiblyWithinFullScale) {
    // Kept in a variable because items() only refers to the object; on a temporary, the loop would
    // be left with a dangling reference.
    const json sounds = ExampleSounds();
    for (const auto& [name, recipeJson] : sounds.items()) {
        const SynthRecipe recipe = SynthRecipe::FromJson(recipeJson);
        const AudioClip clip = Synth::Render(recipe, name);
        EXPECT_GT(Peak(clip), 0.1f) << name;
        EXPECT_LT(Peak(clip), 1.0f) << name;
        // A loop starts with the tail of its own end; anything else starts from silence.
        if (!recipe.loop) {
            EXPECT_FLOAT_EQ(clip.samples()[0], 0.0f) << name << " starts with a click";
        }
    }
}

TEST(SynthTest, MusicLoopIsLongAndJoinsSmoothly) {
    const json sounds = ExampleSounds();
    const SynthRecipe recipe = SynthRecipe::FromJson(sounds.at("MainMusic"));
    ASSERT_TRUE(recipe.loop);
    const AudioClip music = Synth::Render(recipe, "MainMusic");
    EXPECT_GE(music.length(), 20.0f);
    // The loop's length comes from its beats alone, so tails do not make the clip longer.
    EXPECT_EQ(music.sampleCount(), std::size_t(std::lround(recipe.beats * recipe.SecondsPerBeat() * kRate)));
    const auto s = music.samples();
    // The join is held to half the largest step found inside the music. The fixed bound after it
    // still applies if the music has large steps of its own.
    EXPECT_LE(std::abs(s[0] - s[s.size() - 1]), LargestStep(music) * 0.5f);
    EXPECT_LT(std::abs(s[0] - s[s.size() - 1]), 0.05f);
}

TEST(AudioClipTest, Int16RoundTripAndLength) {
    const std::int16_t pcm[] = {0, 16384, -32768, 32767};
    // Four samples at a rate of 4 make one second. Full scale is 32768, so 16384 reads as 0.5 and
    // -32768 as -1.0.
    const AudioClip clip = AudioClip::FromInt16("pcm", pcm, 4);
    EXPECT_FLOAT_EQ(clip.length(), 1.0f);
    EXPECT_FLOAT_EQ(clip.samples()[1], 0.5f);
    EXPECT_FLOAT_EQ(clip.samples()[2], -1.0f);
    const AudioClip loud("loud", {2.0f, -2.0f, 0.5f});
    // Samples beyond full scale are clamped to the 16-bit limits and do not wrap round.
    EXPECT_EQ(loud.ToInt16(), (std::vector<std::int16_t>{32767, -32768, 16384}));
    // The rate of 0 is what is refused; a clip without samples is allowed at a valid rate.
    EXPECT_THROW(AudioClip("bad", {}, 0), std::invalid_argument);
    const AudioClip copy = clip;
    EXPECT_NE(copy.id(), clip.id());
}
