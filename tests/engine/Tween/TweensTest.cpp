/*
 * Checks single tweens of transforms, floats and paths: when they start and end, what they leave
 * behind, and what handles, kills, loops and callbacks do to them. Tests set up targets with Make,
 * start tweens through Tweens, step the world and read the targets back. At 75 frames a second a
 * tween of one second is active after frame 74 and done at frame 75, and shorter ones scale alike.
 * Final values are mostly compared exactly, since a finished tween must land on its target and not
 * merely near it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Time/Time.h"
#include "engine/Tween/Tweens.h"

using namespace Engine;

namespace {

class TweensTest : public ::testing::Test {
protected:
    World world;

    // `at` is a world position even with a parent. Without one given, a child sits at the world
    // origin and not at its parent's place.
    Transform& Make(const Vector3& at = {}, Transform* parent = nullptr) {
        Transform& t = world.scene().CreateGameObject("t", parent).transform();
        t.SetPosition(at);
        return t;
    }
    // Steps frames and records the world position of `t` after each.
    std::vector<Vector3> Track(const Transform& t, int frames) {
        // Entry i holds the position after frame i + 1, so the position after frame 15 is out[14].
        std::vector<Vector3> out;
        for (int i = 0; i < frames; ++i) {
            world.StepFrames(1);
            out.push_back(t.position());
        }
        return out;
    }
};

TEST_F(TweensTest, OneSecondTweensLandExactlyOnTheirTargetsAtFrame75) {
    Transform& parent = Make({1, 2, 3});
    parent.SetLocalEulerAngles({0, 40, 0});
    Transform& a = Make({0.3f, 0, 0});
    Transform& b = Make({}, &parent);
    Transform& c = Make();
    float f = 0.25f;
    Vector3 v{1, 1, 1};
    // Most of these decimals have no exact float form, so start + (end - start) could miss them by
    // the last bit. The exact comparisons below would notice that.
    const Vector3 aTo{1.3f, -2.7f, 0.1f};
    const Quaternion cTo = Quaternion::Euler(10, 200, -30);
    // The tweens run side by side on purpose: c is turned and scaled together, and b moves in
    // local space while its parent jumps. OutBack passes its target on the way, yet has to end on
    // it.
    std::vector<Tween> tweens = {
        Tweens::Move(a, aTo, 1.0f),
        Tweens::MoveLocalY(b, 7.7f, 1.0f),
        Tweens::RotateLocal(c, cTo, 1.0f),
        Tweens::Scale(c, 0.3f, 1.0f),
        Tweens::Float(&f, 0.9f, 1.0f),
        Tweens::To([&v] { return v; }, [&v](const Vector3& x) { v = x; }, Vector3{-1, 2, 0.7f}, 1.0f),
        Tweens::Jump(parent, {4, 2, 3}, 1.5f, 2, 1.0f).SetEase(Ease::OutBack),
    };
    world.StepFrames(74);
    for (const Tween& t : tweens) EXPECT_TRUE(t.IsActive());
    EXPECT_NE(a.position(), aTo);
    EXPECT_NE(f, 0.9f);
    world.StepFrames(1);
    for (const Tween& t : tweens) EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_EQ(a.position(), aTo);
    EXPECT_EQ(b.localPosition().y, 7.7f);
    EXPECT_EQ(c.localRotation(), cTo);
    EXPECT_EQ(c.localScale(), (Vector3{0.3f, 0.3f, 0.3f}));
    EXPECT_EQ(f, 0.9f);
    EXPECT_EQ(v, (Vector3{-1, 2, 0.7f}));
    EXPECT_EQ(parent.position(), (Vector3{4, 2, 3}));
}

TEST_F(TweensTest, DelayHoldsTheStartValueThenRunsTheFullDuration) {
    float f = 0.0f;
    int startFrame = -1;
    Tweens::Float(&f, 1.0f, 0.4f).SetDelay(0.4f).SetEase(Ease::Linear).OnStart([&] { startFrame = Time::frameCount; });
    world.StepFrames(30);
    EXPECT_EQ(f, 0.0f);
    // The delay is 30 frames. The start is reported in frame 30 with the value still at 0, and the
    // first change comes in frame 31.
    EXPECT_EQ(startFrame, 30);
    world.StepFrames(1);
    EXPECT_GT(f, 0.0f);
    // 30 + 1 + 28 = 59 frames, one short of delay and duration together.
    world.StepFrames(28);
    EXPECT_LT(f, 1.0f);
    world.StepFrames(1);
    EXPECT_EQ(f, 1.0f);
}

TEST_F(TweensTest, StartValueIsReadWhenTheTweenStarts) {
    Transform& t = Make();
    Tweens::MoveX(t, 10.0f, 0.2f).SetDelay(0.2f);
    t.SetPosition({5, 1, 2});  // moved by someone else before the tween starts
    world.StepFrames(15);
    EXPECT_EQ(t.position(), (Vector3{5, 1, 2}));
    world.StepFrames(15);
    // The start was read at frame 15, after the move, and only x is driven. The y and z set from
    // outside therefore survive.
    EXPECT_EQ(t.position(), (Vector3{10, 1, 2}));
}

TEST_F(TweensTest, CatmullRomPathPassesThroughItsMiddlePoint) {
    struct Case {
        Vector3 start, mid, end;
    };
    const Case cases[] = {
        {{0, 0, 0}, {2, 3, 0}, {4, 0, 0}},      // a symmetric arc
        {{0, 0, 0}, {1, 2, -1}, {6, 0.5f, 3}},  // uneven, full 3D
    };
    for (const Case& c : cases) {
        Transform& t = Make(c.start);
        // The path begins at the transform's current position, so the start is not among the
        // points passed.
        Tweens::Path(t, {c.mid, c.end}, 1.0f).SetEase(Ease::Linear);
        const std::vector<Vector3> pos = Track(t, 75);
        float nearest = 1e9f, step = 0.0f;
        for (std::size_t i = 0; i < pos.size(); ++i) {
            nearest = std::min(nearest, Vector3::Distance(pos[i], c.mid));
            if (i > 0) step = std::max(step, Vector3::Distance(pos[i], pos[i - 1]));
        }
        // The curve can pass the middle point between two frames. The nearer of these is then at
        // most half a step away, plus a little for rounding.
        EXPECT_LE(nearest, step * 0.5f + 1e-3f);
        EXPECT_EQ(pos.back(), c.end);
    }
}

TEST_F(TweensTest, PathAcceptsTheStartAmongItsPointsAndMovesAtConstantSpeed) {
    Transform& t = Make({0, 0, 0});
    // Segments of very different lengths: a per-segment parameter would change speed threefold.
    const std::vector<Vector3> points = {{0, 0, 0}, {1, 2, 0}, {6, 2, 3}, {6, 0, 8}};
    // The first point equals the position the transform already has, which must not cost time as a
    // segment of zero length.
    Tweens::Path(t, points, 1.0f).SetEase(Ease::Linear);
    const std::vector<Vector3> pos = Track(t, 75);
    float lo = 1e9f, hi = 0.0f;
    // Steps near both ends are left out: of 75 positions, i runs from 3 to 71.
    for (std::size_t i = 3; i + 3 < pos.size(); ++i) {
        const float d = Vector3::Distance(pos[i], pos[i - 1]);
        lo = std::min(lo, d);
        hi = std::max(hi, d);
    }
    EXPECT_LT(hi / lo, 1.15f);  // within a few percent: the length is measured on 10 samples a segment
    EXPECT_EQ(pos.back(), points.back());
}

// Path slots are reused: a path drawn after a longer or a shorter one still walks its own points.
TEST_F(TweensTest, APathInAReusedSlotWalksItsOwnPoints) {
    const std::vector<Vector3> shortPath = {{2, 0, 0}};
    const std::vector<Vector3> longPath = {{1, 1, 0}, {2, 0, 1}, {3, 2, 2}, {4, 0, 3}, {5, 1, 4},
                                           {6, 0, 5}, {7, 2, 6}, {8, 0, 7}, {9, 1, 8}, {10, 0, 9}};
    // Both orders are needed: a short path after a long one could pick up leftover points, and a
    // long one after a short one needs more room than the slot had.
    for (const bool longFirst : {true, false}) {
        SCOPED_TRACE(longFirst ? "long, then short" : "short, then long");
        for (const std::vector<Vector3>* points :
             {longFirst ? &longPath : &shortPath, longFirst ? &shortPath : &longPath}) {
            Transform& t = Make({0, 0, 0});
            Tweens::Path(t, *points, 1.0f).SetEase(Ease::Linear);
            // 80 frames are more than the 75 the path needs, so it has ended before the next one
            // is made.
            const std::vector<Vector3> pos = Track(t, 80);  // done and its slot freed
            EXPECT_EQ(pos.back(), points->back());
            for (const Vector3& p : *points) {  // passes through (near) every point
                float nearest = 1e9f;
                for (const Vector3& q : pos) nearest = std::min(nearest, Vector3::Distance(p, q));
                // The long path is about 20 units, or some 0.27 a frame, so a point on it is at
                // most about 0.14 from the nearest recorded position.
                EXPECT_LT(nearest, 0.2f);
            }
            if (points->size() == 1) {  // a single segment is a straight line
                // Points left over from the long path would pull the line away from y = 0.
                for (const Vector3& q : pos) EXPECT_NEAR(q.y, 0.0f, 1e-5f);
            }
        }
    }
}

TEST_F(TweensTest, JumpArcs) {
    // The arc follows 4 * power * u * (1 - u), with u the share of the current jump. For two jumps
    // at frame 8 of 30, u = 16 / 30 and the height is 4 * 2 * 0.5333 * 0.4667 = 1.9911.
    struct Case {
        float power;
        int jumps;
        int frame;  // of 30
        float expectedY;
    };
    const Case cases[] = {
        {2.0f, 1, 15, 2.0f},        // one jump peaks at its power halfway
        {-150.0f, 1, 15, -150.0f},  // a negative power dips
        {2.0f, 2, 8, 1.9911f},      // two jumps: near the first peak at a quarter...
        {2.0f, 2, 15, 0.0f},        // ...and back down halfway
    };
    for (const Case& c : cases) {
        Transform& t = Make({0, 0, 0});
        Tweens::Jump(t, {6, 0, -3}, c.power, c.jumps, 0.4f).SetEase(Ease::Linear);
        const std::vector<Vector3> pos = Track(t, 30);
        // `frame` counts from 1 and the array from 0. Start and end have the same y, so the height
        // read here is that of the arc alone, and the tolerance grows with the power.
        EXPECT_NEAR(pos[c.frame - 1].y, c.expectedY, 1e-3f * std::fabs(c.power)) << c.power << " x" << c.jumps;
        for (const Vector3& p : pos) EXPECT_LE(std::fabs(p.y), std::fabs(c.power) + 1e-4f);
        EXPECT_EQ(pos.back(), (Vector3{6, 0, -3}));
    }
}

TEST_F(TweensTest, KillByTargetStopsThatTargetsTweensOnly) {
    Transform& a = Make();
    Transform& b = Make();
    float alpha = 1.0f;
    Tween moveA = Tweens::Move(a, {10, 0, 0}, 1.0f);
    // Still in its delay when the kill comes. It counts as one of the three all the same, and the
    // scale stays at one.
    Tween scaleA = Tweens::Scale(a, 2.0f, 1.0f).SetDelay(0.5f);
    // A tween of a plain float is tied to a transform only through SetTarget; that is how the kill
    // below finds it.
    Tween keyed = Tweens::Float(&alpha, 0.0f, 1.0f).SetTarget(&a);
    Tweens::Move(b, {10, 0, 0}, 1.0f);
    world.StepFrames(10);
    const Vector3 stoppedAt = a.position();
    EXPECT_TRUE(Tweens::IsTweening(&a));
    EXPECT_EQ(Tweens::Kill(&a), 3);
    EXPECT_FALSE(Tweens::IsTweening(&a));
    EXPECT_FALSE(moveA.IsActive() || scaleA.IsActive() || keyed.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 1);
    const float alphaAt = alpha;
    // 10 + 65 = 75 frames, so the tween on b, which was not killed, reaches its end.
    world.StepFrames(65);
    EXPECT_EQ(a.position(), stoppedAt);
    EXPECT_EQ(a.localScale(), Vector3::one());
    EXPECT_EQ(alpha, alphaAt);
    EXPECT_EQ(b.position(), (Vector3{10, 0, 0}));
    EXPECT_EQ(Tweens::Kill(&a), 0);
}

TEST_F(TweensTest, KillCompleteJumpsToTheEndAndFiresOnCompleteOnce) {
    Transform& t = Make();
    int completed = 0;
    Tween tw = Tweens::Move(t, {3, 0, 0}, 1.0f).SetDelay(2.0f).OnComplete([&] { ++completed; });
    world.StepFrames(5);
    // The tween is still in its delay of 2 s. Completing it goes straight to the end value without
    // waiting for the start.
    tw.Kill(true);
    EXPECT_EQ(t.position(), (Vector3{3, 0, 0}));
    EXPECT_EQ(completed, 1);
    // The handle is dead by now, so this second kill must not fire the completion again.
    tw.Kill(true);
    world.StepFrames(200);
    EXPECT_EQ(completed, 1);

    // Killed by target with complete; a plain kill fires nothing.
    int other = 0;
    Tweens::Scale(t, 2.0f, 1.0f).OnComplete([&] { ++other; });
    // Works at once, with no frame stepped in between, and fires the completion.
    Tweens::Kill(&t, true);
    EXPECT_EQ(t.localScale(), (Vector3{2, 2, 2}));
    Tween plain = Tweens::Scale(t, 5.0f, 1.0f).OnComplete([&] { ++other; });
    plain.Kill();
    world.StepFrames(100);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(t.localScale(), (Vector3{2, 2, 2}));
}

TEST_F(TweensTest, OnCompleteFiresOnceAndOldHandlesStayDead) {
    float f = 0.0f;
    int completed = 0, updates = 0;
    Tween old = Tweens::Float(&f, 1.0f, 0.2f).OnUpdate([&] { ++updates; }).OnComplete([&] { ++completed; });
    world.StepFrames(30);
    EXPECT_EQ(completed, 1);
    // 0.2 s is 15 frames, and the update is called in each of them, the last one included. None
    // follow in the 15 frames after the end.
    EXPECT_EQ(updates, 15);
    // The next tween reuses the slot; the old handle must not reach it.
    float g = 0.0f;
    Tween fresh = Tweens::Float(&g, 1.0f, 0.2f);
    // Handles have to tell the tween they were made for from a later one in the same slot.
    // Otherwise these two calls would stop `fresh`.
    old.Kill();
    old.Pause();
    EXPECT_FALSE(old.IsActive());
    EXPECT_TRUE(fresh.IsPlaying());
    world.StepFrames(15);
    EXPECT_EQ(g, 1.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweensTest, PauseHoldsAndPlayResumes) {
    float f = 0.0f;
    Tween t = Tweens::Float(&f, 1.0f, 1.0f);
    world.StepFrames(30);
    t.Pause();
    const float held = f;
    world.StepFrames(30);
    EXPECT_EQ(f, held);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    t.Play();
    // The 30 paused frames do not count: 30 + 44 = 74 frames played, and one more completes the
    // second.
    world.StepFrames(44);
    EXPECT_LT(f, 1.0f);
    world.StepFrames(1);
    EXPECT_EQ(f, 1.0f);
}

TEST_F(TweensTest, LoopsEndWhereTheyShould) {
    struct Case {
        int loops;
        LoopType type;
        // A yoyo stands at its far end when the loop turns, while a restart is already back at 0
        // in that frame.
        float atTurn;  // value after the first loop (frame 30)
        float atEnd;
    };
    const Case cases[] = {
        {2, LoopType::Yoyo, 1.0f, 0.0f},
        {3, LoopType::Yoyo, 1.0f, 1.0f},
        {2, LoopType::Restart, 0.0f, 1.0f},  // the second loop starts over in the turning frame
    };
    for (const Case& c : cases) {
        float f = 0.0f;
        int completed = 0;
        Tween t = Tweens::Float(&f, 1.0f, 0.4f).SetLoops(c.loops, c.type).OnComplete([&] { ++completed; });
        world.StepFrames(30);
        EXPECT_EQ(f, c.atTurn);
        // One frame before the end. For three loops that is 30 + 59 = 89 of 90 frames.
        world.StepFrames(30 * (c.loops - 1) - 1);
        EXPECT_TRUE(t.IsActive());
        world.StepFrames(1);
        // An even number of yoyo loops ends back at the start value, an odd number at the target.
        EXPECT_EQ(f, c.atEnd) << c.loops;
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweensTest, TweenOfADestroyedTargetIsDroppedSilently) {
    GameObject& go = world.scene().CreateGameObject("gone");
    // Its float lives inside the component, so it goes away together with the object.
    struct Holder : Component {
        float alpha = 1.0f;
    };
    Holder& holder = go.AddComponent<Holder>();
    int completed = 0;
    Tweens::Move(go.transform(), {5, 5, 5}, 1.0f).OnComplete([&] { ++completed; });
    Tweens::Path(go.transform(), {{1, 1, 1}, {2, 0, 2}}, 1.0f).OnComplete([&] { ++completed; });
    // A pointer to a float says nothing about who owns it. The last argument names the component,
    // so the tween can be dropped with it instead of writing to freed memory.
    Tweens::Float(&holder.alpha, 0.0f, 1.0f, &holder).OnComplete([&] { ++completed; });
    Tweens::Scale(go.transform(), 2.0f, 1.0f).SetDelay(3.0f).OnComplete([&] { ++completed; });
    world.StepFrames(10);
    Destroy(&go);
    // Dropping covers running tweens as well as the scaling one, which is still in its 3 s delay
    // when the object goes.
    world.StepFrames(200);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweensTest, RotateAddTurnsAboutTheWorldAxisWhileAPathMovesIt) {
    Transform& t = Make({0, 0, 0});
    const Quaternion start = Quaternion::Euler(0, 30, 0);
    t.SetRotation(start);
    Tweens::Path(t, {{1, 2, 2}, {0, 0, 4}}, 1.0f).SetEase(Ease::Linear);
    Tweens::RotateAdd(t, Vector3::right(), 180.0f, 1.0f).SetEase(Ease::Linear);
    world.StepFrames(75);
    // The added turn stands on the left of the product, which applies it about the world axis
    // after the starting rotation.
    const Quaternion expected = Quaternion::AngleAxis(180.0f, Vector3::right()) * start;
    // q and -q are the same rotation, so the dot product is compared without its sign. The path
    // and the turn write different parts of the transform and do not disturb each other.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(t.rotation(), expected)), 1.0f, 1e-5f);
    EXPECT_EQ(t.position(), (Vector3{0, 0, 4}));
}

TEST_F(TweensTest, RotateAddWithAParentUsesTheWorldAxis) {
    Transform& parent = Make();
    // A quarter turn about z takes the parent's x axis away from the world's, so a turn about the
    // local axis would give a different result.
    parent.SetRotation(Quaternion::Euler(0, 0, 90));
    Transform& t = Make({}, &parent);
    const Quaternion start = t.rotation();
    Tweens::RotateAdd(t, Vector3::right(), -90.0f, 0.5f);
    // 0.5 s is 37.5 frames, so frame 38 is the first one past the end.
    world.StepFrames(38);
    const Quaternion expected = Quaternion::AngleAxis(-90.0f, Vector3::right()) * start;
    EXPECT_NEAR(std::fabs(Quaternion::Dot(t.rotation(), expected)), 1.0f, 1e-5f);
}

TEST_F(TweensTest, CallbacksMayKillAndStartTweens) {
    Transform& t = Make();
    float f = 0.0f;
    int chained = 0;
    // Declared ahead of the tween so that the callback can capture it by reference. It is assigned
    // before the first update runs.
    Tween self;
    self = Tweens::Float(&f, 1.0f, 0.2f).OnUpdate([&] {
        if (f > 0.5f) self.Kill();
    });
    Tweens::Move(t, {1, 0, 0}, 0.2f).OnComplete([&] {
        // A completion that starts the next leg, and a kill of the whole target inside it.
        Tweens::Kill(&t);
        Tweens::Move(t, {2, 0, 0}, 0.2f).OnComplete([&] { ++chained; });
    });
    // Two legs of 15 frames: the second is created in frame 15 and ends exactly at frame 30.
    world.StepFrames(30);
    EXPECT_LT(f, 1.0f);
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(chained, 1);
    EXPECT_EQ(t.position(), (Vector3{2, 0, 0}));
}

}  // namespace
