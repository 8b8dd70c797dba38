/*
 * Checks how a sequence places its children on one timeline, loops, completes and reacts to being
 * killed. The tests step whole frames at 75 a second, so 0.2 s is 15 frames, 0.4 s is 30 and 0.6 s
 * is 45. Most stop one frame before an event and again on it, so the frame counts matter as much
 * as the values. Children belong to their sequence: it starts them, and it ends them when it is
 * killed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Time/Time.h"
#include "engine/Tween/Tweens.h"

using namespace Engine;

namespace {

class SequenceTest : public ::testing::Test {
protected:
    World world;
    Transform& Make() { return world.scene().CreateGameObject("t").transform(); }
};

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbackTiming) {
    float a = 0, b = 0, c = 0;
    int callbackFrame = -1, completeFrame = -1;
    Sequence seq = Sequence::Create()
                       .Append(Tweens::Float(&a, 1, 0.2f).SetEase(Ease::Linear))        // 0.0 - 0.2
                       .Join(Tweens::Float(&b, 1, 0.4f).SetEase(Ease::Linear))          // 0.0 - 0.4
                       .AppendInterval(0.2f)                                            // 0.4 - 0.6
                       .AppendCallback([&] { callbackFrame = Time::frameCount; })       // 0.6
                       .Insert(0.1f, Tweens::Float(&c, 1, 0.1f).SetEase(Ease::Linear))  // 0.1 - 0.2
                       .OnComplete([&] { completeFrame = Time::frameCount; });
    // The interval is added after the longest child so far, which is b at 0.4, and not after a.
    // The inserted tween lies inside the timeline and does not lengthen it.
    EXPECT_FLOAT_EQ(seq.Duration(), 0.6f);
    world.StepFrames(7);  // 0.093 s
    // 7 / 75 = 0.093 s, just short of the insertion at 0.1 s.
    EXPECT_EQ(c, 0.0f);
    EXPECT_GT(a, 0.0f);
    world.StepFrames(8);  // 0.2 s
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_NEAR(b, 0.5f, 1e-4f);
    world.StepFrames(15);  // 0.4 s
    EXPECT_EQ(b, 1.0f);
    world.StepFrames(14);
    EXPECT_EQ(callbackFrame, -1);
    world.StepFrames(1);  // 0.6 s
    // 44 frames are 0.587 s and frame 45 is 0.6 s. A callback at the very end of the timeline
    // still runs, in the same frame as the completion.
    EXPECT_EQ(callbackFrame, 45);
    EXPECT_EQ(completeFrame, 45);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(SequenceTest, ChildrenStartFromWhereThePreviousOneLeftThem) {
    Transform& t = Make();
    Tweens::Move(t, {1, 0, 0}, 0.2f);  // an outside tween, made first
    Sequence::Create()
        .Append(Tweens::MoveY(t, 2, 0.2f))
        .Append(Tweens::MoveY(t, -1, 0.2f).SetDelay(0.2f))
        .SetDelay(0.2f);
    // The sequence's own delay takes frames 1 to 15 and the first child frames 16 to 30. MoveY
    // leaves x alone, so the 1 set by the outside tween stays.
    world.StepFrames(30);
    EXPECT_EQ(t.position(), (Vector3{1, 2, 0}));
    world.StepFrames(14);
    EXPECT_EQ(t.position(), (Vector3{1, 2, 0}));  // the second child waits out its own delay
    world.StepFrames(16);
    // The second child waits until frame 45 and reaches -1 at frame 60. It starts from the y of 2
    // that the first child left.
    EXPECT_EQ(t.position(), (Vector3{1, -1, 0}));
}

TEST_F(SequenceTest, EndlessYoyoPulseTurnsExactlyAndStopsWhenKilled) {
    Transform& t = Make();
    Tween child = Tweens::Scale(t, 1.15f, 1.0f).SetEase(Ease::InOutSine);
    Sequence pulse = Sequence::Create().Append(child).SetLoops(-1, LoopType::Yoyo);
    world.StepFrames(75);
    EXPECT_EQ(t.localScale(), (Vector3{1.15f, 1.15f, 1.15f}));
    world.StepFrames(75);
    EXPECT_EQ(t.localScale(), Vector3::one());
    // 37 frames into the third leg is about halfway up again, so the scale is held between its two
    // ends.
    world.StepFrames(37);
    const Vector3 held = t.localScale();
    EXPECT_GT(held.x, 1.0f);
    child.Kill();  // a child is the sequence's to control
    EXPECT_TRUE(child.IsActive());
    pulse.Kill();
    EXPECT_FALSE(child.IsActive());
    world.StepFrames(40);
    EXPECT_EQ(t.localScale(), held);
}

TEST_F(SequenceTest, RestartLoopsReplayCallbacksAndFinishOnce) {
    float f = 0;
    int atStart = 0, completed = 0;
    Sequence::Create()
        .AppendCallback([&] { ++atStart; })
        .Append(Tweens::Float(&f, 1, 0.2f))
        .SetLoops(3)
        .OnComplete([&] { ++completed; });
    world.StepFrames(16);
    // A loop lasts 15 frames. The second one begins in the frame that ends the first, so its
    // callback has already run by frame 16, while f has only just started again.
    EXPECT_EQ(atStart, 2);
    EXPECT_LT(f, 0.2f);
    world.StepFrames(29);
    EXPECT_EQ(atStart, 3);
    // Completion belongs to the whole sequence and comes after the last loop, at frame 16 + 29 =
    // 45.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(f, 1.0f);
}

TEST_F(SequenceTest, KillCompleteRunsTheRestOfTheTimeline) {
    float a = 0, b = 0;
    int calls = 0;
    Sequence seq = Sequence::Create()
                       .Append(Tweens::Float(&a, 1, 1))
                       .AppendCallback([&] { ++calls; })
                       .Append(Tweens::Float(&b, 2, 1))
                       .OnComplete([&] { ++calls; });
    world.StepFrames(10);
    seq.Kill(true);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 2.0f);
    // One call is the callback in the middle, the other the completion. Kill(true) also runs the
    // second tween, which had not started by frame 10.
    EXPECT_EQ(calls, 2);
}

TEST_F(SequenceTest, ChildWhoseTargetWasDestroyedIsSkipped) {
    GameObject& go = world.scene().CreateGameObject("gone");
    float f = 0;
    int completed = 0;
    Sequence::Create()
        .Append(Tweens::Move(go.transform(), {1, 0, 0}, 0.4f))
        .Join(Tweens::Float(&f, 1, 0.4f))
        .OnComplete([&] { ++completed; });
    world.StepFrames(5);
    Destroy(&go);
    world.StepFrames(25);
    EXPECT_EQ(f, 1.0f);
    // Only the child with the lost target drops out. The other one still takes its 30 frames and
    // the sequence completes, unlike a lone tween on a destroyed target, which ends without its
    // completion call.
    EXPECT_EQ(completed, 1);
}

TEST_F(SequenceTest, StartedTweensAndStartedSequencesRefuseNewChildren) {
    float a = 0, b = 0, c = 0;
    Tween running = Tweens::Float(&a, 1, 1);
    Sequence seq = Sequence::Create().Append(Tweens::Float(&b, 1, 0.2f));
    // One frame is enough to start both `running` and `seq`, and from then on neither may be
    // rearranged.
    world.StepFrames(1);
    // Both refused with a warning; the refused tweens go on by themselves.
    seq.Append(Tweens::Float(&c, 5, 0.2f));
    Sequence other = Sequence::Create().Append(running);
    EXPECT_FLOAT_EQ(seq.Duration(), 0.2f);
    EXPECT_FLOAT_EQ(other.Duration(), 0.0f);
    // 1 + 74 = 75 frames, the full second of `running`, which also leaves time for the refused 0.2
    // s tween on c.
    world.StepFrames(74);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(c, 5.0f);
}

}  // namespace
