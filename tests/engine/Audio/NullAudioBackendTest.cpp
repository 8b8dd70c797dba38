/*
 * Checks the null backend's log of plays and its timing, then the state that Audio keeps apart
 * from a backend. The tests write Time::time by hand and ask IsPlaying, so no world is stepped and
 * nothing waits in real time. The values in braces are volume, pitch, spatial blend and loop, in
 * that order.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Audio/Audio.h"
#include "engine/Audio/NullAudioBackend.h"
#include "engine/Time/Time.h"
#include "support/TestClips.h"

using namespace Engine;

namespace {

using testing_support::Clip;

class NullAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time is global and the tests overwrite it; a leftover value would move the start of
        // sounds that are played without setting the time first.
        Time::Reset();
        Audio::ResetForTests();
    }
    void TearDown() override { Audio::Shutdown(); }
    NullAudioBackend& null() { return *Audio::Null(); }
    std::shared_ptr<const AudioClip> click = Clip("UIClick", 0.2f);
};

}  // namespace

TEST_F(NullAudioBackendTest, RecordsEachPlayWithItsSettingsAndGameTime) {
    Time::time = 2.5f;
    Audio::Backend().Play(click, {0.4f, 1.5f, 0.0f, false});
    Time::time = 2.52f;
    Audio::Backend().Play(click, {1.0f, 2.0f, 0.25f, false});  // overlaps the first

    const auto& plays = null().plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "UIClick");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(plays[0].pitch, 1.5f);
    EXPECT_FLOAT_EQ(plays[0].time, 2.5f);
    EXPECT_FALSE(plays[0].loop);
    EXPECT_FLOAT_EQ(plays[1].pitch, 2.0f);
    EXPECT_FLOAT_EQ(plays[1].spatialBlend, 0.25f);
    EXPECT_FLOAT_EQ(plays[1].time, 2.52f);
    EXPECT_EQ(null().playingCount(), 2);
    EXPECT_EQ(null().CountPlays("UIClick"), 2);
    // Voice 0 stands for no sound: a null clip yields it and leaves no entry in the log.
    EXPECT_EQ(Audio::Backend().Play(nullptr, {}), 0u);
    EXPECT_EQ(plays.size(), 2u);
}

// One second at pitch 2 lasts 0.5 s, so 0.49 and 0.51 lie just on either side of the end.
TEST_F(NullAudioBackendTest, SoundsLastTheirLengthOverPitchInGameTime) {
    const AudioVoice v = Audio::Backend().Play(Clip("c", 1.0f), {1.0f, 2.0f, 0.0f, false});
    Time::time = 0.49f;
    EXPECT_TRUE(Audio::Backend().IsPlaying(v));
    Time::time = 0.51f;
    EXPECT_FALSE(Audio::Backend().IsPlaying(v));

    const AudioVoice stopped = Audio::Backend().Play(click, {});
    // The 0.2 s click has only just started, so it is Stop and not its length that ends it.
    Audio::Backend().Stop(stopped);
    EXPECT_FALSE(Audio::Backend().IsPlaying(stopped));
    EXPECT_FALSE(Audio::Backend().IsPlaying(0));
}

TEST_F(NullAudioBackendTest, ClearedLoopFinishesItsCurrentPass) {
    const AudioVoice v = Audio::Backend().Play(Clip("music", 1.0f), {1.0f, 1.0f, 0.0f, true});
    // A quarter into the eleventh pass. Clearing the loop lets that pass run to 11.0, so the sound
    // is still there at 10.7 and gone at 11.01.
    Time::time = 10.25f;
    EXPECT_TRUE(Audio::Backend().IsPlaying(v));
    Audio::Backend().SetParams(v, {1.0f, 1.0f, 0.0f, false});
    Time::time = 10.7f;
    EXPECT_TRUE(Audio::Backend().IsPlaying(v));
    Time::time = 11.01f;
    EXPECT_FALSE(Audio::Backend().IsPlaying(v));
}

TEST_F(NullAudioBackendTest, PauseHoldsSoundsIncludingOnesStartedWhilePaused) {
    const AudioVoice before = Audio::Backend().Play(Clip("a", 1.0f), {});
    Time::time = 0.5f;
    Audio::SetPaused(true);
    const AudioVoice during = Audio::Backend().Play(Clip("b", 1.0f), {});
    Time::time = 30.0f;
    EXPECT_TRUE(Audio::IsPaused());
    EXPECT_TRUE(Audio::Backend().IsPlaying(before));
    EXPECT_TRUE(Audio::Backend().IsPlaying(during));
    Audio::SetPaused(false);
    // Time held under pause is not counted: the first sound has had 0.5 + 0.6 = 1.1 s of its 1.0
    // s, the second only 0.6 s.
    Time::time = 30.6f;
    EXPECT_FALSE(Audio::Backend().IsPlaying(before));
    EXPECT_TRUE(Audio::Backend().IsPlaying(during));
}

TEST_F(NullAudioBackendTest, PauseAndVolumeCarryOverToANewBackend) {
    Audio::SetPaused(true);
    Audio::SetVolume(1.7f);
    EXPECT_FLOAT_EQ(Audio::GetVolume(), 1.0f);
    Audio::SetVolume(0.25f);
    // Init puts a new backend in place, which must be given the pause and volume set earlier.
    // ResetForTests clears both.
    Audio::Init(true);
    ASSERT_NE(Audio::Null(), nullptr);
    EXPECT_TRUE(null().paused());
    EXPECT_FLOAT_EQ(null().masterVolume(), 0.25f);
    Audio::ResetForTests();
    EXPECT_FALSE(null().paused());
    EXPECT_FLOAT_EQ(Audio::GetVolume(), 1.0f);
}

TEST_F(NullAudioBackendTest, BackendIsThereEvenWithoutInit) {
    Audio::Shutdown();
    EXPECT_FALSE(Audio::IsInitialized());
    EXPECT_EQ(Audio::Null(), nullptr);
    // With nothing initialized, asking for the backend creates a null one, so callers need no
    // check of their own.
    Audio::Backend().Play(click, {});
    ASSERT_NE(Audio::Null(), nullptr);
    EXPECT_EQ(null().plays().size(), 1u);
}
