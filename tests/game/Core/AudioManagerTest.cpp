/*
 * Checks that sounds asked for by name reach the audio backend with the right clip, pitch, volume
 * and timing, and that the sound table loads or is refused with a precise message. The
 * AudioManagerTest fixture fills a manager with three rows and reads results from the null
 * backend, which records plays. Calls go through static functions that look the name up in the
 * manager's rows, and the world's clock drives throttling, delays and late starts. The SoundTable
 * tests work on files instead: the shipped table, broken ones and small ones written on the spot.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <set>
#include <tuple>

#include "Core/AudioManager.h"
#include "Core/SoundTable.h"
#include "CoreTestSupport.h"
#include "engine/Audio/Audio.h"
#include "engine/Audio/NullAudioBackend.h"
#include "engine/Audio/Synth.h"
#include "engine/Audio/SynthRecipe.h"
#include "support/BrokenData.h"
#include "support/TestClips.h"

using namespace core_test;
using Engine::NullAudioBackend;

namespace {

using testing_support::Clip;

// Builds a table row in memory, so the manager tests depend on no data file. Volume and pitch
// default to 1; a row with other values lets a test see that the table's numbers were used.
AudioClipData Row(const char* name, std::shared_ptr<const Engine::AudioClip> clip, bool isMusic = false,
                  float volume = 1.0f, float pitch = 1.0f) {
    AudioClipData row;
    row.Name = name;
    row.Clip = std::move(clip);
    row.isMusic = isMusic;
    row.Volume = volume;
    row.Pitch = pitch;
    return row;
}

class AudioManagerTest : public ::testing::Test {
protected:
    AudioManagerTest() {
        // Audio state is shared by the whole process, so it is reset before the manager is created
        // and plays recorded by an earlier test do not count here.
        Engine::Audio::ResetForTests();
        m_Audio = &m_World.scene().CreateGameObject("AudioManager").AddComponent<AudioManager>();
        // The order matters: sources are named after the row index, so Combo is 1 and MainMusic is
        // 2 in the test of the source names.
        m_Audio->m_AudioClips = {Row("UIClick", Clip("click", 0.1f)),
                                 Row("Combo", Clip("combo", 0.3f), false, 0.8f, 1.25f),
                                 Row("MainMusic", Clip("music", 5.0f), true, 0.5f)};
        m_World.Step(1.0f);  // well clear of the start, where the throttle's last time (0) still counts
    }
    // This body runs before the members are destroyed, so audio shuts down while the world and its
    // manager still exist.
    ~AudioManagerTest() override { Engine::Audio::Shutdown(); }

    const std::vector<NullAudioBackend::PlayRecord>& plays() { return Engine::Audio::Null()->plays(); }

    Engine::World m_World;
    AudioManager* m_Audio = nullptr;
};

}  // namespace

TEST_F(AudioManagerTest, RepeatsOfOneNameWithinTheIntervalAreDropped) {
    // Frames of 1/75 s: 2 frames is under 0.05 s, 4 frames over.
    AudioManager::PlayOneShot("UIClick");
    m_World.StepFrames(2);
    AudioManager::PlayOneShot("UIClick");
    AudioManager::PlayOneShot("Combo");  // another name has its own throttle
    // Four frames are about 0.053 s, so the third click is past the interval whether it is
    // measured from the first click or from the dropped one.
    m_World.StepFrames(4);
    AudioManager::PlayOneShot("UIClick");
    EXPECT_EQ(Engine::Audio::Null()->CountPlays("click"), 2);
    EXPECT_EQ(Engine::Audio::Null()->CountPlays("combo"), 1);
}

TEST_F(AudioManagerTest, ExplicitPitchLastsUntilTheNameIsUsedAgain) {
    AudioManager::PlayOneShot("Combo", 2.0f);
    // 0.2 s is well past the throttle; without the step the next call for the same name would be
    // dropped.
    m_World.Step(0.2f);
    AudioManager::PlayOneShot("Combo");
    m_World.Step(0.2f);
    // After the name come pitch, volume and spatial blend.
    AudioManager::PlayOneShot("Combo", 1.5f, 0.25f, 1.0f);
    ASSERT_EQ(plays().size(), 3u);
    EXPECT_FLOAT_EQ(plays()[0].pitch, 2.0f);
    EXPECT_FLOAT_EQ(plays()[1].pitch, 1.25f);  // the table's pitch again
    EXPECT_FLOAT_EQ(plays()[1].volume, 0.8f);
    EXPECT_FLOAT_EQ(plays()[2].volume, 0.25f);
    EXPECT_FLOAT_EQ(plays()[2].spatialBlend, 1.0f);
}

TEST_F(AudioManagerTest, SourcesAreMadeOnFirstUseUnderTheirRoot) {
    // Two of the three names are used, one music and one sound, so each root gets exactly one
    // source and UIClick gets none.
    AudioManager::Play("MainMusic", true);
    AudioManager::PlayOneShot("Combo");
    const Engine::Transform& root = m_Audio->transform();
    // ASSERT stops the test here when a root is missing, before GetChild is asked for a child that
    // is not there.
    ASSERT_EQ(root.childCount(), 2);
    const Engine::Transform& music = root.GetChild(0);
    const Engine::Transform& sound = root.GetChild(1);
    EXPECT_EQ(music.gameObject().name(), "MusicRoot");
    EXPECT_EQ(sound.gameObject().name(), "SoundRoot");
    ASSERT_EQ(music.childCount(), 1);
    EXPECT_EQ(music.GetChild(0).gameObject().name(), "AudioSource_2");
    ASSERT_EQ(sound.childCount(), 1);
    EXPECT_EQ(sound.GetChild(0).gameObject().name(), "AudioSource_1");
}

TEST_F(AudioManagerTest, PlayLeavesAPlayingSourceAlone) {
    AudioManager::Play("MainMusic", true);
    // One second into a clip of five, the music is still running, so the second Play must add no
    // record.
    m_World.Step(1.0f);
    AudioManager::Play("MainMusic", true);
    EXPECT_EQ(plays().size(), 1u);
    EXPECT_TRUE(plays()[0].loop);
    EXPECT_TRUE(AudioManager::IsPlaying("MainMusic"));

    // The loop is allowed to finish its current pass. Together with the first second, the next
    // step reaches 6 s, past the clip's end at 5 s.
    AudioManager::StopOnEnd("MainMusic");
    m_World.Step(5.0f);
    EXPECT_FALSE(AudioManager::IsPlaying("MainMusic"));
}

TEST_F(AudioManagerTest, SwitchedOffRootsAreSilent) {
    AudioManager::SetSoundOn(false);
    EXPECT_FALSE(AudioManager::SoundOn());
    EXPECT_TRUE(AudioManager::MusicOn());
    AudioManager::PlayOneShot("UIClick");
    EXPECT_TRUE(plays().empty());
    // No time passes between the two one-shots, so the second falls within the interval started by
    // the silent one. Switching the sound on again does not clear the throttle.
    AudioManager::SetSoundOn(true);
    AudioManager::PlayOneShot("UIClick");  // the silent one-shot above still counted
    EXPECT_TRUE(plays().empty());
}

TEST_F(AudioManagerTest, DelayedVariantsWaitInGameTime) {
    // On the clock the music starts at 0.2 s, is stopped at 0.4 s, and the click comes at 0.5 s.
    // The steps below look in at 0.3, 0.45 and 0.55 s, once after each event.
    AudioManager::PlayOneShotDelayed("UIClick", 0.5f, 1.5f);
    AudioManager::PlayDelayed("MainMusic", false, 0.2f);
    AudioManager::StopDelayed("MainMusic", 0.4f);
    m_World.Step(0.3f);
    ASSERT_EQ(plays().size(), 1u);
    EXPECT_EQ(plays()[0].clip, "music");
    m_World.Step(0.15f);
    EXPECT_FALSE(AudioManager::IsPlaying("MainMusic"));
    EXPECT_EQ(plays().size(), 1u);
    m_World.Step(0.1f);
    ASSERT_EQ(plays().size(), 2u);
    EXPECT_FLOAT_EQ(plays()[1].pitch, 1.5f);
    // 0.5 - 0.2 = 0.3 s between the plays. The tolerance of 0.02 covers one frame of 1/75 s, since
    // delays end on a frame.
    EXPECT_NEAR(plays()[1].time, plays()[0].time + 0.3f, 0.02f);
}

TEST_F(AudioManagerTest, UnknownNamesAndAMissingManagerDoNothing) {
    // An unknown name is ignored by each call and creates no source on the way.
    AudioManager::PlayOneShot("Missing");
    AudioManager::Play("Missing", true);
    AudioManager::Stop("Missing");
    EXPECT_FALSE(AudioManager::IsPlaying("Missing"));
    EXPECT_EQ(m_Audio->FindExistingSource("Missing"), nullptr);

    Engine::Destroy(m_Audio);
    // Let a frame run so that the destruction is carried out before the instance is looked up.
    m_World.StepFrames(1);
    EXPECT_EQ(AudioManager::Instance(), nullptr);
    AudioManager::PlayOneShot("UIClick");
    // The delay is over within the 0.2 s stepped below, so this also shows that nothing is played
    // late without a manager.
    AudioManager::PlayOneShotDelayed("UIClick", 0.1f);
    // With no manager there is nothing to hold the setting, so the music still reads as off after
    // being switched on.
    AudioManager::SetMusicOn(true);
    EXPECT_FALSE(AudioManager::MusicOn());
    m_World.Step(0.2f);
    EXPECT_TRUE(plays().empty());
}

// The shipped table: every name the game plays, a music loop long enough not to wear.
TEST(SoundTable, ShippedTableHasEverySoundTheGameNames) {
    const std::string path = std::string(BRICKWISE_SOURCE_DIR) + "/data/sounds.json";
    // Only the names and flags of the rows are needed here, so the clips are not rendered.
    const auto rows = SoundTable::Load(path, /*render=*/false);
    std::set<std::string> names;
    for (const AudioClipData& row : rows) names.insert(row.Name);
    for (const char* name : {"MainMusic", "UIClick", "ButtonTap", "Combo", "FinalBlock", "Win", "Fail", "Pop",
                             "StackWood", "StackStone", "StackMetal", "StackGlass", "StackPaint"})
        EXPECT_TRUE(names.contains(name)) << name;

    const auto music =
        std::find_if(rows.begin(), rows.end(), [](const AudioClipData& r) { return r.Name == "MainMusic"; });
    ASSERT_NE(music, rows.end());
    EXPECT_TRUE(music->isMusic);
    // The recipe is read from the raw JSON at the index of the loaded row, which works only while
    // Load keeps the rows in file order.
    const auto recipe = Engine::SynthRecipe::FromJson(ReadJson(path)["m_AudioClips"][music - rows.begin()]["Clip"]);
    EXPECT_TRUE(recipe.loop);
    EXPECT_GE(Engine::Synth::Length(recipe), 120.0f) << "two minutes at least before it repeats";
    // Sections that change: the notes of each 16-beat stretch, as they sound within it, are not
    // the same stretch over and over.
    std::set<std::vector<std::tuple<int, int, int>>> stretches;
    int count = 0;
    // Only whole stretches count. With 40 beats the loop would take those from 0 and 16 and leave
    // out the last 8 beats.
    for (float from = 0.0f; from + 16.0f <= recipe.beats; from += 16.0f, ++count) {
        std::vector<std::tuple<int, int, int>> heard;
        // A note is stored by its offset within the stretch, in quarter beats: a start at 17.5
        // lies 1.5 into the second stretch and becomes 6. The same phrase played later thus gives
        // the same entry.
        for (const auto& n : recipe.notes)
            if (n.start >= from && n.start < from + 16.0f)
                heard.emplace_back(static_cast<int>((n.start - from) * 4.0f), n.midi, n.voice);
        // Sorting makes the comparison independent of the order in which the recipe lists its
        // notes. The set then keeps one copy of each distinct stretch.
        std::sort(heard.begin(), heard.end());
        stretches.insert(heard);
    }
    EXPECT_GE(count, 7);
    EXPECT_GE(stretches.size(), 5u) << "of " << count << " stretches";
}

// Read through the one data reader: file, entry and rule, for the table's rows and the recipes
// inside them alike.
TEST(SoundTable, BadTablesNameTheFileTheEntryAndTheRule) {
    // A valid clip to paste into the rows, so that each case breaks one rule and the message can
    // be tied to it.
    const std::string ok = R"("Clip": {"voices": {"v": {}}, "notes": [{"note": "C4", "length": 0.1}]})";
    // entry is the path inside the document where the reader must place the problem, down to a
    // single note or voice, and rule is the text it must give.
    const struct {
        std::string text;
        const char* entry;
        const char* rule;
    } cases[] = {
        {"[1, 2", "file", "not valid JSON"},
        {R"({"m_AudioClips": []})", "root", "at least one sound"},
        {R"({"m_AudioClips": [{)" + ok + "}]}", "root.m_AudioClips[0]", "missing field 'Name'"},
        {R"({"m_AudioClips": [{"Name": "A", "Volume": 2, )" + ok + "}]}", "root.m_AudioClips[0]",
         "'Volume' is 2, outside 0..1"},
        {R"({"m_AudioClips": [{"Name": "A", "Pitch": -1, )" + ok + "}]}", "root.m_AudioClips[0]",
         "'Pitch' is -1, outside 0..3"},
        {R"({"m_AudioClips": [{"Name": "A", "Colour": 1, )" + ok + "}]}", "root.m_AudioClips[0]",
         "unknown field 'Colour'"},
        {R"({"m_AudioClips": [{"Name": "A", "Clip": {"voices": {"v": {}}, "notes": [{"note": "H4", "length": 1}]}}]})",
         "root.m_AudioClips[0].Clip.notes[0]", "unknown note name 'H4'"},
        {R"({"m_AudioClips": [{"Name": "A", "Clip": {"voices": {"v": {"atack": 1}}, "notes": [{"note": 1, "length": 1}]}}]})",
         "root.m_AudioClips[0].Clip.voices.v", "unknown field 'atack'"},
        {R"({"m_AudioClips": [{"Name": "A", )" + ok + R"(}, {"Name": "A", )" + ok + "}]}", "root.m_AudioClips[1]",
         "a second row named 'A'"},
        {R"({"m_AudioClips": [{"Name": "A", )" + ok + R"(}], "m_Music": 1})", "root", "unknown field 'm_Music'"},
    };
    // The helper takes the rule before the entry, the reverse of the order in the table above.
    for (const auto& c : cases)
        testing_files::ExpectBrokenFile(
            "sounds.json", c.text, [](const std::string& path) { SoundTable::Load(path); }, c.rule, c.entry);
}

TEST_F(AudioManagerTest, MusicStillBeingMadeStartsWhenItsClipIsReady) {
    // The promise lets the test decide when the clip is finished, with no thread and no waiting.
    std::promise<std::shared_ptr<const Engine::AudioClip>> making;
    AudioClipData row = Row("LateMusic", nullptr, true, 0.5f);
    // The row is copied into the manager's list, so the future has to be a shared one; a plain
    // future cannot be copied.
    row.PendingClip = making.get_future().share();
    m_Audio->m_AudioClips.push_back(row);
    AudioManager::Play("LateMusic", true);
    m_World.StepFrames(3);
    EXPECT_FALSE(AudioManager::IsPlaying("LateMusic")) << "nothing to play yet";
    // Making the clip ready starts nothing by itself. The manager notices it on the next frame and
    // then plays it once, though Play was called several frames earlier.
    making.set_value(Clip("late", 5.0f));
    m_World.StepFrames(1);
    EXPECT_TRUE(AudioManager::IsPlaying("LateMusic"));
    EXPECT_EQ(Engine::Audio::Null()->CountPlays("late"), 1);
    // A stop before the clip is there cancels the play asked for.
    std::promise<std::shared_ptr<const Engine::AudioClip>> again;
    AudioClipData other = Row("OtherMusic", nullptr, true);
    other.PendingClip = again.get_future().share();
    m_Audio->m_AudioClips.push_back(other);
    AudioManager::Play("OtherMusic", true);
    AudioManager::Stop("OtherMusic");
    // The clip arrives after the stop. If the request had only been hidden and not cancelled, the
    // music would start in the next two frames.
    again.set_value(Clip("other", 5.0f));
    m_World.StepFrames(2);
    EXPECT_FALSE(AudioManager::IsPlaying("OtherMusic"));
}

TEST(SoundTable, ALongClipIsMadeAwayFromTheFirstFrameAndSoundsTheSame) {
    const auto path = (FreshFolder() / "sounds.json").string();
    // One short row and one long one, so a single load shows both ways of making a clip.
    WriteText(path, R"({"m_AudioClips": [
        {"Name": "Tick", "Clip": {"voices": {"v": {}}, "notes": [{"note": "C5", "length": 0.1}]}},
        {"Name": "Tune", "isMusic": true, "Clip": {"voices": {"v": {}}, "notes": [{"note": "C4", "length": 30}]}}]})");
    // A normal load makes both clips before it returns and serves as the reference for the
    // samples.
    const std::vector<AudioClipData> now = SoundTable::Load(path);
    const std::vector<AudioClipData> later = SoundTable::Load(path, true, /*longClipsLater=*/true);
    ASSERT_EQ(later.size(), 2u);
    EXPECT_NE(later[0].Clip, nullptr) << "short clips are made at once";
    EXPECT_EQ(later[1].Clip, nullptr);
    // Asking an invalid future for its value is undefined, so the test has to stop here if there
    // is none.
    ASSERT_TRUE(later[1].PendingClip.valid());
    // Waits until the clip is finished, however long that takes.
    const std::shared_ptr<const Engine::AudioClip> tune = later[1].PendingClip.get();
    ASSERT_NE(tune, nullptr);
    ASSERT_NE(now[1].Clip, nullptr);
    // Compared sample by sample: rendering must give the same result wherever and whenever it
    // runs.
    EXPECT_TRUE(std::ranges::equal(tune->samples(), now[1].Clip->samples()));
}

TEST(SoundTable, LoadRendersEachRowsClip) {
    const auto path = (FreshFolder() / "sounds.json").string();
    // Volume and pitch differ from 1, so a loader that skipped these fields and left plain values
    // would be noticed.
    WriteText(path, R"({"m_AudioClips": [{"Name": "Tick", "isMusic": false, "Volume": 0.5, "Pitch": 1.5,
        "Clip": {"voices": {"v": {}}, "notes": [{"note": "C5", "length": 0.1}]}}]})");
    const std::vector<AudioClipData> rows = SoundTable::Load(path);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Name, "Tick");
    EXPECT_FLOAT_EQ(rows[0].Volume, 0.5f);
    EXPECT_FLOAT_EQ(rows[0].Pitch, 1.5f);
    ASSERT_NE(rows[0].Clip, nullptr);
    EXPECT_GT(rows[0].Clip->length(), 0.1f);
}
