/*
 * Checks in which frame a coroutine resumes, what ends it, and that its memory goes back to the
 * frame pool. Runner's coroutines log the frame number at their steps; the tests start them, step
 * the world by whole frames and compare the log. A second is 75 frames, and the count starts from
 * 0 with the fixture's new world. The pool's counters outlive a single world, so the pool tests
 * compare them with an earlier reading instead of with fixed numbers.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Core/AddressSanitizer.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Time/Coroutine.h"
#include "engine/Time/CoroutineFramePool.h"
#include "engine/Time/Time.h"

using namespace Engine;

namespace {

struct Runner : Component {
    // The nested coroutines add 100, 200 or 300 to the number, which tells the steps apart: 201 is
    // the second step, run in frame 1.
    std::vector<int> frames;  // frame numbers at which steps ran
    bool flag = false;

    Coroutine WaitZero() {
        frames.push_back(Time::frameCount);
        co_await WaitForSeconds{0.0f};
        frames.push_back(Time::frameCount);
    }
    Coroutine WaitOne() {
        co_await WaitForSeconds{1.0f};
        frames.push_back(Time::frameCount);
    }
    Coroutine Inner() {
        co_await NextFrame{};
        frames.push_back(100 + Time::frameCount);
    }
    Coroutine Outer() {
        // Awaiting another coroutine holds this one until the inner one has ended, then carries on
        // within that same frame.
        co_await Inner();
        frames.push_back(200 + Time::frameCount);
        // The predicate reads `flag` through `this`, so the Runner has to outlive the waiting
        // sequence.
        co_await WaitUntil{[this] { return flag; }};
        frames.push_back(300 + Time::frameCount);
    }
    Coroutine Forever() {
        for (;;) {
            co_await NextFrame{};
            frames.push_back(Time::frameCount);
        }
    }
    Coroutine StopsItself() {
        co_await NextFrame{};
        frames.push_back(1);
        // The sequence is itself running when this stops it. It goes on to its next wait and is
        // not resumed from there.
        StopAllCoroutines();
        co_await NextFrame{};
        frames.push_back(2);  // never reached
    }
};

class CoroutineTest : public ::testing::Test {
protected:
    World world;
    // Initialised from `world`, so it must stay declared after it.
    Runner& runner = world.scene().CreateGameObject("r").AddComponent<Runner>();
};

TEST_F(CoroutineTest, WaitZeroRunsAtOnceThenResumesNextFrame) {
    runner.StartCoroutine(runner.WaitZero());
    // The part before the first wait runs inside StartCoroutine, still in frame 0. Even a wait of
    // zero seconds then gives up the rest of that frame.
    EXPECT_EQ(runner.frames, (std::vector<int>{0}));
    world.StepFrames(1);
    EXPECT_EQ(runner.frames, (std::vector<int>{0, 1}));
}

TEST_F(CoroutineTest, OneSecondLastsExactly75Frames) {
    runner.StartCoroutine(runner.WaitOne());
    world.StepFrames(74);
    EXPECT_TRUE(runner.frames.empty());
    world.StepFrames(1);
    EXPECT_EQ(runner.frames, (std::vector<int>{75}));
}

TEST_F(CoroutineTest, NestedSequenceAndWaitUntil) {
    runner.StartCoroutine(runner.Outer());
    world.StepFrames(3);
    // In frame 1 Inner logs 101 and ends, and Outer logs 201 at once. It then waits on the flag,
    // which is set after frame 3, so the last step comes in frame 4 as 304.
    EXPECT_EQ(runner.frames, (std::vector<int>{101, 201}));
    runner.flag = true;
    world.StepFrames(1);
    EXPECT_EQ(runner.frames, (std::vector<int>{101, 201, 304}));
}

TEST_F(CoroutineTest, DeactivationAndStopEndSequences) {
    const CoroutineHandle h = runner.StartCoroutine(runner.Forever());
    world.StepFrames(2);
    runner.gameObject().SetActive(false);
    EXPECT_FALSE(world.scene().coroutines().IsRunning(h));
    // Switching the object on again does not revive the stopped sequence: frames 3 and 4 add
    // nothing to the log.
    runner.gameObject().SetActive(true);
    world.StepFrames(2);
    EXPECT_EQ(runner.frames, (std::vector<int>{1, 2}));
    EXPECT_FALSE(runner.StartCoroutine(runner.Forever()) == CoroutineHandle{});
    runner.SetEnabled(false);  // disabling the component alone keeps its sequences
    world.StepFrames(1);
    EXPECT_EQ(runner.frames.size(), 3u);
    runner.StopAllCoroutines();
    world.StepFrames(1);
    EXPECT_EQ(runner.frames.size(), 3u);
}

TEST_F(CoroutineTest, SequenceStoppingItselfEndsAtItsNextWait) {
    runner.StartCoroutine(runner.StopsItself());
    world.StepFrames(3);
    EXPECT_EQ(runner.frames, (std::vector<int>{1}));
    EXPECT_EQ(world.scene().coroutines().Count(), 0u);
}

TEST_F(CoroutineTest, DestroyedOwnerStopsItsSequences) {
    runner.StartCoroutine(runner.Forever());
    Destroy(&runner.gameObject());
    world.StepFrames(3);
    // Only the scene's count is read here, because `runner` refers to a component of the destroyed
    // object.
    EXPECT_EQ(world.scene().coroutines().Count(), 0u);
}

TEST_F(CoroutineTest, InactiveObjectStartsNothing) {
    runner.gameObject().SetActive(false);
    EXPECT_FALSE(runner.StartCoroutine(runner.Forever()));
}

// Sequences started and ended again and again, as drops and hovers do, take their frames from
// the ones that ended before: the heap is asked only while the first round runs.
TEST_F(CoroutineTest, EndedFramesAreReusedByTheNextSequences) {
    auto round = [&] {
        runner.flag = false;
        runner.StartCoroutine(runner.Outer());  // two frames, one nested
        runner.StartCoroutine(runner.WaitOne());
        const CoroutineHandle forever = runner.StartCoroutine(runner.Forever());
        world.StepFrames(2);
        runner.flag = true;
        runner.StopCoroutine(forever);
        // The round needs 75 frames in all for WaitOne to end; 2 + 76 = 78 covers that, and Outer
        // ends soon after the flag is set.
        world.StepFrames(76);
        EXPECT_EQ(world.scene().coroutines().Count(), 0u);
    };
    round();
    // The first round may ask the heap for frames, so the counters are read only after it.
    const CoroutineFramePool::Stats first = CoroutineFramePool::stats();
    for (int i = 0; i < 3; ++i) round();
    const CoroutineFramePool::Stats later = CoroutineFramePool::stats();
    EXPECT_EQ(later.fresh, first.fresh);
    // Each round uses four frames: Outer, Inner, WaitOne and Forever. Three rounds make 12 reuses.
    EXPECT_EQ(later.reused, first.reused + 3 * 4u);
    EXPECT_EQ(later.live, first.live);
}

// A scene that ends with sequences still waiting (nested, on a predicate, on a timer) gives every
// frame back.
TEST(CoroutineFramePoolTest, SceneEndReturnsEveryFrame) {
    const std::size_t liveBefore = CoroutineFramePool::stats().live;
    {
        World world;
        Runner& r = world.scene().CreateGameObject("r").AddComponent<Runner>();
        r.StartCoroutine(r.Outer());
        r.StartCoroutine(r.WaitOne());
        r.StartCoroutine(r.Forever());
        // Three sequences are started, but Outer has already run as far as Inner, which holds a
        // fourth frame.
        EXPECT_EQ(CoroutineFramePool::stats().live, liveBefore + 4);
        world.StepFrames(3);  // the nested one has ended, its caller waits on the flag
        EXPECT_EQ(CoroutineFramePool::stats().live, liveBefore + 3);
    }
    EXPECT_EQ(CoroutineFramePool::stats().live, liveBefore);
}

// The pool must not hide lifetime faults: an ended frame is poisoned while it waits for reuse,
// and a frame given back twice stops the program.
TEST(CoroutineFramePoolTest, EndedFrameIsPoisonedAndADoubleFreeStops) {
    World world;
    Runner& r = world.scene().CreateGameObject("r").AddComponent<Runner>();
    // release() leaves the test as owner of the handle, so it has to destroy it itself. The
    // address is taken before that, since the handle must not be used afterwards.
    Coroutine::Handle h = r.WaitOne().release();
    void* frame = h.address();
    h.destroy();
#if BRICKWISE_ASAN
    EXPECT_TRUE(__asan_address_is_poisoned(frame));
    void* block = CoroutineFramePool::Allocate(100);
    CoroutineFramePool::Free(block, 100);
    // The second free runs in the death test's child process, so the pool of the test program
    // itself is not harmed.
    EXPECT_DEATH(CoroutineFramePool::Free(block, 100), "freed twice");
#else
    EXPECT_NE(frame, nullptr);
    GTEST_SKIP() << "poisoning is checked in the sanitizer build";
#endif
}

}  // namespace
