/*
 * Runs the OpenAL backend on a pool of eight sources and checks that Audio::Init settles on it or
 * on the null backend. The fixture's tests talk to a backend of their own and bypass Audio, which
 * is shut down first. Voices are queried right after a call, and Update is the step after which
 * finished or stopped sounds have given up what they held.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Audio/Audio.h"
#include "engine/Audio/NullAudioBackend.h"
#include "engine/Audio/OpenALBackend.h"
#include "engine/Core/Debug.h"
#include "support/TestClips.h"

// These run against OpenAL Soft's silent "null" output (CTest sets ALSOFT_DRIVERS=null). The
// device mixes in real time, so clips are long enough that none ends during a test.

using namespace Engine;

namespace {

// At the device's rate, so the backend plays it without resampling.
std::shared_ptr<const AudioClip> Clip(const char* name, float seconds) {
    return testing_support::Clip(name, seconds, AudioClip::kDefaultFrequency, 0.05f);
}

class OpenALBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        Audio::Shutdown();  // one device at a time
        std::string error;
        backend = OpenALBackend::Create(error, 8);
        // A skip in SetUp keeps the test body from running, so the tests use `backend` without
        // checking it.
        if (!backend) GTEST_SKIP() << "no OpenAL device here: " << error;
    }
    std::unique_ptr<OpenALBackend> backend;
    std::shared_ptr<const AudioClip> clip = Clip("long", 30.0f);
};

}  // namespace

TEST(AudioInitTest, OpensOpenALOrFallsBackToNullWithOneLine) {
    int lines = 0;
    // The sink counts log lines into a local variable, so the previous one has to be back before
    // this test returns.
    auto previous = Debug::SetSink([&](Debug::Level, std::string_view) { ++lines; });
    // Quiet does not keep lines from the sink; otherwise the count below would be 0.
    Debug::SetQuiet(true);
    Audio::Init(false);
    Debug::SetQuiet(false);
    Debug::SetSink(previous);
    EXPECT_EQ(lines, 1);
    ASSERT_TRUE(Audio::IsInitialized());

    const AudioVoice v = Audio::Backend().Play(Clip("short", 5.0f), {0.5f, 1.0f, 0.0f, false});
    EXPECT_TRUE(Audio::Backend().IsPlaying(v));
    // Either backend is a right outcome, depending on the machine. A null pointer from
    // Audio::Null() tells that OpenAL was opened.
    if (Audio::Null()) {
        EXPECT_EQ(Audio::Null()->plays().size(), 1u);
    } else {
        EXPECT_EQ(Audio::Backend().Name(), "OpenAL");
    }
    Audio::Backend().Stop(v);
    EXPECT_FALSE(Audio::Backend().IsPlaying(v));
    Audio::Shutdown();
    EXPECT_FALSE(Audio::IsInitialized());
}

TEST_F(OpenALBackendTest, PlaysStopsAndChangesASound) {
    EXPECT_EQ(backend->sourceCount(), 8);
    const AudioVoice v = backend->Play(clip, {0.5f, 1.2f, 0.0f, true});
    ASSERT_NE(v, 0u);
    EXPECT_TRUE(backend->IsPlaying(v));
    backend->SetParams(v, {0.2f, 0.0f, 0.0f, false});  // pitch 0 must not be refused
    EXPECT_TRUE(backend->IsPlaying(v));
    backend->Stop(v);
    EXPECT_FALSE(backend->IsPlaying(v));
    backend->Stop(v);  // twice is harmless
    // A clip without samples gives voice 0, as there is nothing to play.
    EXPECT_EQ(backend->Play(std::make_shared<const AudioClip>("empty", std::vector<float>{}), {}), 0u);
}

TEST_F(OpenALBackendTest, UploadsEachClipOnceAndFreesItsBufferWhenTheClipIsGone) {
    std::vector<AudioVoice> voices;
    for (int i = 0; i < 3; ++i) voices.push_back(backend->Play(clip, {}));
    // Three voices of one clip share a single buffer.
    EXPECT_EQ(backend->bufferCount(), 1);
    for (AudioVoice v : voices) EXPECT_TRUE(backend->IsPlaying(v));

    auto other = Clip("other", 30.0f);
    const AudioVoice o = backend->Play(other, {});
    EXPECT_EQ(backend->bufferCount(), 2);
    // From here the backend's reference is the last one. It keeps the clip while the voice plays,
    // and the buffer goes with the Update that follows Stop.
    other.reset();
    backend->Update();
    EXPECT_EQ(backend->bufferCount(), 2);  // still playing: the backend holds the clip
    backend->Stop(o);
    backend->Update();
    EXPECT_EQ(backend->bufferCount(), 1);
}

// Of the eight sources the music takes one, leaving seven for nine shots. The eighth shot
// therefore cuts shots[0] and the ninth shots[1], although the looping music is older than both.
TEST_F(OpenALBackendTest, FullPoolCutsTheOldestOneShotAndSparesLoops) {
    const AudioVoice music = backend->Play(clip, {1.0f, 1.0f, 0.0f, true});
    std::vector<AudioVoice> shots;
    for (int i = 0; i < 9; ++i) shots.push_back(backend->Play(clip, {}));
    EXPECT_TRUE(backend->IsPlaying(music));
    EXPECT_FALSE(backend->IsPlaying(shots[0]));
    EXPECT_FALSE(backend->IsPlaying(shots[1]));
    for (std::size_t i = 2; i < shots.size(); ++i) EXPECT_TRUE(backend->IsPlaying(shots[i])) << i;
}

// IsPlaying means not finished yet rather than audible, so held voices answer true, even one that
// was started under pause.
TEST_F(OpenALBackendTest, PauseHoldsPlayingAndNewSounds) {
    const AudioVoice before = backend->Play(clip, {});
    backend->SetPaused(true);
    const AudioVoice during = backend->Play(clip, {});
    EXPECT_TRUE(backend->IsPlaying(before));
    EXPECT_TRUE(backend->IsPlaying(during));
    backend->Update();  // held sounds are not mistaken for finished ones
    EXPECT_TRUE(backend->IsPlaying(during));
    backend->SetPaused(false);
    EXPECT_TRUE(backend->IsPlaying(before));
    EXPECT_TRUE(backend->IsPlaying(during));
    backend->SetMasterVolume(0.5f);
}
