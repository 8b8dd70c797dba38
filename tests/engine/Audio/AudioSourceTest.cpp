/*
 * Drives AudioSource components in a small World against the null audio backend, which logs what
 * is played and tells from game time whether a voice is still sounding. A test makes a source with
 * MakeSource or from a prefab, steps the world to move time on, then compares what the source says
 * of itself with what the backend logged. The audio layer is global, so the fixture resets it
 * before a test and shuts it down afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Audio/Audio.h"
#include "engine/Audio/AudioSource.h"
#include "engine/Audio/NullAudioBackend.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Time/Time.h"
#include "support/TestClips.h"

using namespace Engine;

namespace {

using testing_support::Clip;

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() { Audio::ResetForTests(); }
    // This body runs before the members are destroyed, so the sources still in `world` are torn
    // down after the audio layer has been shut down.
    ~AudioSourceTest() override { Audio::Shutdown(); }

    NullAudioBackend& null() { return *Audio::Null(); }
    AudioSource& MakeSource(const std::shared_ptr<const AudioClip>& clip) {
        AudioSource& s = world.scene().CreateGameObject("AudioSource_0").AddComponent<AudioSource>();
        s.SetClip(clip);
        return s;
    }

    World world;
    // Half a second long; the steps in the tests are chosen around that length, so changing it
    // breaks their timing.
    std::shared_ptr<const AudioClip> combo = Clip("Combo", 0.5f);
};

}  // namespace

// At pitch 2 the 0.5 s clip lasts 0.25 s and at pitch 1 the full 0.5 s. The first shot starts at
// 1.0 and the second three frames later, so the two overlap for a while.
TEST_F(AudioSourceTest, OneShotsOverlapEachWithTheSettingsItStartedWith) {
    AudioSource& source = MakeSource(combo);
    world.Step(1.0f);
    source.SetPitch(2.0f);
    source.SetVolume(0.5f);
    source.PlayOneShot();
    world.StepFrames(3);
    source.SetPitch(1.0f);
    source.PlayOneShot();

    const auto& plays = null().plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "Combo");
    EXPECT_FLOAT_EQ(plays[0].pitch, 2.0f);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    EXPECT_FLOAT_EQ(plays[0].time, 1.0f);
    EXPECT_FLOAT_EQ(plays[1].pitch, 1.0f);
    EXPECT_FLOAT_EQ(plays[1].time, Time::time);
    EXPECT_FALSE(plays[0].loop);
    EXPECT_EQ(null().playingCount(), 2);
    EXPECT_FLOAT_EQ(null().paramsOf(plays[0].voice)->pitch, 2.0f);  // later changes leave it alone
    EXPECT_TRUE(source.isPlaying());

    world.Step(0.3f);  // the first (pitch 2) is over, the second rings on
    EXPECT_EQ(null().playingCount(), 1);
    EXPECT_TRUE(source.isPlaying());
    // Now 0.8 s after the second shot began, which is past its 0.5 s.
    world.Step(0.5f);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsAndFollowsPropertyChanges) {
    AudioSource& source = MakeSource(Clip("MainMusic", 2.0f));
    source.SetLoop(true);
    source.Play();
    world.Step(0.5f);
    // A second Play makes a new voice and ends the former one, unlike PlayOneShot, which adds to
    // what is sounding.
    source.Play();
    ASSERT_EQ(null().plays().size(), 2u);
    EXPECT_FALSE(Audio::Backend().IsPlaying(null().plays()[0].voice));
    const AudioVoice voice = null().plays()[1].voice;
    EXPECT_TRUE(null().plays()[1].loop);

    source.SetVolume(0.3f);
    source.SetPitch(5.0f);
    EXPECT_FLOAT_EQ(null().paramsOf(voice)->volume, 0.3f);
    EXPECT_FLOAT_EQ(null().paramsOf(voice)->pitch, 3.0f);  // clamped
    // No time passes between the two pitch changes, so the timing below is that of pitch 1.
    source.SetPitch(1.0f);

    world.Step(10.0f);
    EXPECT_TRUE(source.isPlaying());
    source.SetLoop(false);  // the current pass finishes
    EXPECT_TRUE(source.isPlaying());
    // At most one whole pass of 2 s was left when the loop was cleared, so 2.1 s outlasts it
    // wherever the pass stood.
    world.Step(2.1f);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, StopEndsTheSoundAndItsOneShots) {
    AudioSource& source = MakeSource(combo);
    source.Play();
    source.PlayOneShot();
    // A one-shot may bring a clip and volume of its own; Stop has to end it along with the others.
    source.PlayOneShot(Clip("Other", 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(null().plays().back().volume, 0.5f);
    EXPECT_EQ(null().playingCount(), 3);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(null().playingCount(), 0);
}

TEST_F(AudioSourceTest, InactiveOrDisabledSourcesAreSilent) {
    AudioSource& source = MakeSource(combo);
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot();
    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(null().playingCount(), 0);

    source.Play();
    source.PlayOneShot();
    EXPECT_EQ(null().plays().size(), 2u);  // nothing new while inactive

    source.gameObject().SetActive(true);
    // Played again first, since a source that is already silent would prove nothing about
    // disabling.
    source.Play();
    source.SetEnabled(false);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsItsSounds) {
    AudioSource& source = MakeSource(Clip("MainMusic", 2.0f));
    source.SetLoop(true);
    source.Play();
    source.PlayOneShot();
    Destroy(&source.gameObject());
    // The count is read a frame later, so the sounds need not end within the Destroy call itself.
    world.StepFrames(1);
    EXPECT_EQ(null().playingCount(), 0);
}

// The play counted right after Instantiate shows that the clip and flag set by the prefab's
// function are in place when the source wakes. Switching the object off and on plays again, so the
// flag acts on each activation here, not just on the first.
TEST_F(AudioSourceTest, PlayOnAwakePlaysWhenTheSourceBecomesActive) {
    const Prefab prefab{"Music", [this](GameObject& go) {
                            AudioSource& s = go.AddComponent<AudioSource>();
                            s.SetClip(combo);
                            s.SetPlayOnAwake(true);
                        }};
    GameObject& go = Instantiate(prefab);
    EXPECT_EQ(null().plays().size(), 1u);
    go.SetActive(false);
    go.SetActive(true);
    EXPECT_EQ(null().plays().size(), 2u);

    AudioSource& quiet = MakeSource(combo);
    EXPECT_FALSE(quiet.playOnAwake());
    EXPECT_EQ(null().plays().size(), 2u);
}

TEST_F(AudioSourceTest, CloneTakesSettingsButNotSounds) {
    AudioSource& source = MakeSource(combo);
    source.SetVolume(0.25f);
    source.SetLoop(true);
    source.Play();
    GameObject& copy = Instantiate(source.gameObject());
    AudioSource* cloned = copy.GetComponent<AudioSource>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_FLOAT_EQ(cloned->volume(), 0.25f);
    EXPECT_TRUE(cloned->loop());
    EXPECT_EQ(cloned->clip(), combo);
    EXPECT_FALSE(cloned->isPlaying());
    // If the clone had taken over the original's voice, stopping it would silence the original
    // too.
    cloned->Stop();
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, GlobalPauseHoldsSourcesInPlace) {
    AudioSource& source = MakeSource(combo);
    source.PlayOneShot();
    world.Step(0.2f);
    Audio::SetPaused(true);
    world.Step(5.0f);
    EXPECT_TRUE(source.isPlaying());
    Audio::SetPaused(false);
    // The 5 s under pause do not count: 0.2 s played before and 0.2 s after make 0.4 of 0.5 s. The
    // next step brings it to 0.6 s and ends the sound.
    world.Step(0.2f);
    EXPECT_TRUE(source.isPlaying());
    world.Step(0.2f);
    EXPECT_FALSE(source.isPlaying());
}
