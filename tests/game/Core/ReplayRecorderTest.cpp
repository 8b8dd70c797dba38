/*
 * Records frames of a world with no game in it, one pointer move each, writes the recording to a
 * file and loads it with the player. Frames are recorded between Begin and Stop, each as
 * BeforeFrame, the world's frame, then AfterFrame. One test checks that a full recording gives its
 * events back at the right frame, the other that a bounded one drops its start and is then
 * refused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Core/Replay.h"
#include "engine/Core/World.h"
#include "engine/Input/InputSource.h"
#include "engine/Time/Time.h"
#include "support/TestFiles.h"

using Quillmoor::Core::ReplayHeader;
using Quillmoor::Core::ReplayPlayer;
using Quillmoor::Core::ReplayRecorder;

namespace {

// Runs `frames` frames with one pointer move each, recorded.
void Play(Engine::World& world, ReplayRecorder& recorder, long long frames) {
    for (long long i = 0; i < frames; ++i) {
        // The x value tells which frame made the move. Quarters and halves are exact in a float,
        // so the tests can compare with EXPECT_EQ.
        Engine::InputSource::PointerMove(static_cast<float>(i % 1000) + 0.25f, 17.5f);
        // Called after the move is queued and before the world's frame, so the input is still
        // waiting when the recorder looks.
        recorder.BeforeFrame(Engine::Time::kFixedFrame);
        world.Frame(Engine::Time::kFixedFrame);
        recorder.AfterFrame();
    }
}

std::size_t Lines(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

ReplayHeader Header() {
    ReplayHeader h;
    h.version = "test";
    h.seed = 3;
    h.width = 1080;
    h.height = 2400;
    return h;
}

TEST(ReplayRecorder, EveryEventIsReadBackAtItsFrame) {
    Engine::World world;
    ReplayRecorder recorder;
    recorder.Begin(Header());
    Play(world, recorder, 10);
    recorder.Stop();
    const auto folder = testing_files::TestFolder("replay");
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before Load reads it.
    std::ofstream(folder / "r.replay") << recorder.Text("{}", true);
    ReplayPlayer player;
    std::string error;
    ASSERT_TRUE(player.Load((folder / "r.replay").string(), error)) << error;
    EXPECT_EQ(player.endFrame(), 10);
    EXPECT_EQ(player.finalRecord(), "{}");
    // Frame 4 gets exactly the move the recording took in frame 4.
    for (long long f = 1; f <= 3; ++f) player.BeforeFrame(f);
    // Drops the moves that frames 1 to 3 queued, so what is taken next comes from frame 4 alone.
    // The player counts from 1 and Play from 0, so frame 4 has x = 3 + 0.25.
    Engine::InputSource::Clear();
    player.BeforeFrame(4);
    const auto events = Engine::InputSource::TakeQueued();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].position.x, 3.25f);
    EXPECT_EQ(events[0].position.y, 17.5f);
}

// The flight recorder holds the last ten minutes, however long the game runs.
TEST(ReplayRecorder, AFlightRecordingKeepsOnlyTheLastTenMinutes) {
    Engine::World world;
    ReplayRecorder recorder;
    recorder.Begin(Header(), ReplayRecorder::kFlightFrames);
    // Runs 3000 frames past the limit, the same number the load error must give as missing.
    const long long frames = ReplayRecorder::kFlightFrames + 3000;
    Play(world, recorder, frames);
    recorder.Stop();
    // Allows two entries a frame and up to 750 frames beyond the limit in memory. The text below
    // is cut by its own frame limit and gets no such slack.
    EXPECT_LE(recorder.entries().size(), static_cast<std::size_t>(2 * (ReplayRecorder::kFlightFrames + 750)));
    const std::string text = recorder.Text("", true, ReplayRecorder::kFlightFrames);
    // header + one move a frame + hashes where the game changed (none here: no game) + end line.
    EXPECT_LE(Lines(text), static_cast<std::size_t>(ReplayRecorder::kFlightFrames + 3));
    const auto folder = testing_files::TestFolder("replay");
    std::ofstream(folder / "flight.replay") << text;
    ReplayPlayer player;
    std::string error;
    EXPECT_FALSE(player.Load((folder / "flight.replay").string(), error));
    EXPECT_NE(error.find("starts 3000 frames into its game"), std::string::npos) << error;
}

}  // namespace
