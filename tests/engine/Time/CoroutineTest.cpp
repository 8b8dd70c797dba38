#include <gtest/gtest.h>

#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Time/Coroutine.h"
#include "engine/Time/Time.h"

using namespace Engine;

namespace {

struct Runner : Component {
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
        co_await Inner();
        frames.push_back(200 + Time::frameCount);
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
        StopAllCoroutines();
        co_await NextFrame{};
        frames.push_back(2);  // never reached
    }
};

class CoroutineTest : public ::testing::Test {
protected:
    World world;
    Runner& runner = world.scene().CreateGameObject("r").AddComponent<Runner>();
};

TEST_F(CoroutineTest, WaitZeroRunsAtOnceThenResumesNextFrame) {
    runner.StartCoroutine(runner.WaitZero());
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
    EXPECT_EQ(world.scene().coroutines().Count(), 0u);
}

TEST_F(CoroutineTest, InactiveObjectStartsNothing) {
    runner.gameObject().SetActive(false);
    EXPECT_FALSE(runner.StartCoroutine(runner.Forever()));
}

}  // namespace
