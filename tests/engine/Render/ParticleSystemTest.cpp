/*
 * Steps a world frame by frame and checks how many particles an emitter has, where they are and
 * how they change with age. SetUp leaves the emitter silent, so a test switches on just the rate,
 * burst or shape it looks at, calls Play or Emit, and counts. A frame lasts 1/75 s, which the
 * burst timings depend on. Settings live in groups such as main(), emission() and shape(), and are
 * changed before the frames that should use them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Math/Gradient.h"
#include "engine/Random/Random.h"
#include "engine/Render/ParticleSystem.h"

using namespace Engine;

namespace {

// An emitter that does nothing until a test configures it: no rate, no bursts, not playing.
class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the random draws the same in each run.
        Random::InitState(7);
        GameObject& go = world.scene().CreateGameObject("Effect");
        ps = &go.AddComponent<ParticleSystem>();
        ps->Stop(true);
        ps->main().loop = false;
        ps->main().duration = 1.0f;
        // Ten seconds outlasts the other tests' runs, so particles do not die there unless a test
        // shortens this, and the counts show emission alone.
        ps->main().startLifetime = 10.0f;
        ps->main().startSpeed = 0.0f;
        ps->emission().rateOverTime = 0.0f;
    }

    World world;
    ParticleSystem* ps = nullptr;
};

TEST_F(ParticleSystemTest, BurstEmitsItsCountAndParticlesDieAfterTheirLifetime) {
    ps->main().startLifetime = 0.5f;
    ps->emission().bursts = {{0.0f, 30}};
    ps->Play();
    // The burst at time 0 fires in the first frame and its particles end that frame with age 0, so
    // later ages count from here. The lifetime of 0.5 s is 37.5 frames: alive after 37 more, gone
    // after 38.
    world.StepFrames(1);
    EXPECT_EQ(ps->particleCount(), 30);
    world.StepFrames(37);  // aged 37/75 s
    EXPECT_EQ(ps->particleCount(), 30);
    world.StepFrames(1);  // aged 38/75 s > 0.5 s
    EXPECT_EQ(ps->particleCount(), 0);
    world.Step(1.0f);  // the cycle is over and nothing is left
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimeInEveryCycle) {
    ps->main().loop = true;
    ps->main().duration = 0.5f;
    // The fields are time, count, number of repeats and interval. The list is deliberately not in
    // time order, so firing must go by time and not by position in the list.
    ps->emission().bursts = {{0.21f, 5}, {0.0f, 2, 3, 0.11f}};  // 2 at 0, 0.11 and 0.22
    ps->Play();
    world.StepFrames(15);  // up to 0.2 s
    EXPECT_EQ(ps->particleCount(), 2 * 2);
    world.StepFrames(1);  // 0.2 .. 0.213
    EXPECT_EQ(ps->particleCount(), 4 + 5);
    // This frame runs from about 0.213 to 0.227 s and passes the third repeat at 0.22.
    world.StepFrames(1);
    EXPECT_EQ(ps->particleCount(), 9 + 2);
    world.StepFrames(37 - 17);  // the cycle ends half-way through frame 38
    EXPECT_EQ(ps->particleCount(), 11);
    world.StepFrames(1);
    // Frame 38 runs past 0.5 s into the next cycle, where the burst at time 0 fires again and adds
    // 2.
    EXPECT_EQ(ps->particleCount(), 11 + 2);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, RateOverTimeEmitsRatePerSecond) {
    ps->emission().rateOverTime = 30.0f;
    ps->main().duration = 2.0f;
    ps->Play();
    world.Step(1.0f);
    // At 30 per second a frame earns 0.4 of a particle, so fractions must carry over between
    // frames; the tolerance of one allows for rounding.
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    world.Step(2.0f);  // emission ends with the two-second cycle
    EXPECT_NEAR(ps->particleCount(), 60, 1);
    EXPECT_FALSE(ps->isEmitting());
}

TEST_F(ParticleSystemTest, RateOverDistanceEmitsAlongThePathTravelled) {
    ps->emission().rateOverDistance = 4.0f;
    ps->shape().type = ParticleShape::Point;
    ps->Play();
    Transform& t = ps->transform();
    t.SetPosition({50, 0, 0});  // moved into place after Play, as pooled effects are: no trail
    world.StepFrames(1);
    EXPECT_EQ(ps->particleCount(), 0);
    // Fifty steps of 0.2 are 10 units, and at 4 particles per unit that makes 40, or 0.8 per
    // frame.
    for (int i = 1; i <= 50; ++i) {
        t.SetPosition({50 + 0.2f * static_cast<float>(i), 0, 0});
        world.StepFrames(1);
    }
    EXPECT_NEAR(ps->particleCount(), 4 * 10, 1);
    // With a point shape and no start speed, particles keep the x they were born at, so these
    // bounds show that none was born during the jump from 0 to 50.
    for (const Particle& p : ps->particles()) {
        EXPECT_GE(p.position.x, 50.0f);
        EXPECT_LE(p.position.x, 60.0f + 1e-4f);
    }
    // Only 61 frames have passed by the end, about 0.81 s of the one-second cycle, so it is the
    // lack of movement and not the end of emission that keeps the count at 40.
    world.StepFrames(10);  // standing still emits nothing more
    EXPECT_NEAR(ps->particleCount(), 40, 1);
}

TEST_F(ParticleSystemTest, StopKeepsOrClearsTheLivingParticles) {
    ps->emission().bursts = {{0.0f, 10}};
    ps->Play();
    world.Step(1.5f);  // the one-second cycle is over; its particles live on
    // Playing lasts until the last particle is gone, while emitting ends with the cycle.
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    ps->Play();  // a finished cycle can be played again at once
    world.StepFrames(1);
    // Play restarts the cycle without clearing, so the new burst adds ten to the ten still living.
    EXPECT_EQ(ps->particleCount(), 20);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());
    world.StepFrames(2);
    EXPECT_EQ(ps->particleCount(), 20);
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Emit(3);
    EXPECT_EQ(ps->particleCount(), 3);
    ps->main().maxParticles = 5;
    // Three are alive and the limit is 5, so two of the ten fit and the rest are dropped.
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 5);
}

TEST_F(ParticleSystemTest, PooledEffectRestartsCleanWhenReactivated) {
    ps->main().playOnAwake = true;
    ps->emission().bursts = {{0.0f, 8}};
    GameObject& go = ps->gameObject();
    // SetUp stopped the emitter, and switching the object off and on is what makes playOnAwake
    // start it.
    go.SetActive(false);
    go.SetActive(true);
    world.StepFrames(1);
    EXPECT_EQ(ps->particleCount(), 8);
    go.SetActive(false);  // back to the pool
    EXPECT_EQ(ps->particleCount(), 0);
    go.SetActive(true);
    world.StepFrames(1);
    // Eight again and not 16: deactivating cleared the old particles, and the restarted cycle
    // fired its burst once.
    EXPECT_EQ(ps->particleCount(), 8);

    GameObject& copy = Instantiate(go);
    ParticleSystem* cloned = copy.GetComponent<ParticleSystem>();
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(cloned->particleCount(), 0);  // settings are copied, particles are not
    world.StepFrames(1);
    EXPECT_EQ(cloned->particleCount(), 8);
}

TEST_F(ParticleSystemTest, GravityColourAndSizeChangeOverLifetime) {
    ps->main().startLifetime = 2.0f;
    ps->main().startSize = 0.5f;
    ps->main().startColor = Color(1, 0, 0, 1);
    ps->main().gravityModifier = 1.0f;
    ps->main().duration = 5.0f;
    ps->shape().type = ParticleShape::Point;
    Gradient fade;
    // Alpha falls from 1 at birth to 0 at the end of life. There are no colour keys, so the red of
    // the start colour must stay as it is.
    fade.SetKeys({}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    ps->overLifetime().color = fade;
    ps->overLifetime().sizeEnd = 0.0f;
    ps->emission().bursts = {{0.0f, 1}};
    ps->Play();
    // The first frame gives birth at age 0, and the second that follows brings the particle to 1
    // of its 2 s, so alpha is at 0.5 and the size half-way from 0.5 to 0.
    world.StepFrames(1);
    world.Step(1.0f);
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& p = ps->particles().front();
    EXPECT_NEAR(p.velocity.y, -9.81f, 1e-3f);
    // Free fall for 1 s gives -4.905. Moving in 75 steps can miss that by about 9.81 / 150 =
    // 0.065, which the tolerance of 0.1 allows.
    EXPECT_NEAR(p.position.y, -0.5f * 9.81f, 0.1f);
    EXPECT_NEAR(p.color.a, 0.5f, 1e-3f);
    EXPECT_EQ(p.color.r, 1.0f);
    EXPECT_NEAR(p.size, 0.25f, 1e-3f);
}

TEST_F(ParticleSystemTest, ConeSpraysAlongTheEmittersForward) {
    ps->transform().SetEulerAngles({-90, 0, 0});  // forward is now world up
    ps->shape().type = ParticleShape::Cone;
    ps->shape().angle = 20.0f;
    ps->shape().radius = 0.5f;
    ps->main().startSpeed = ParticleRange(2.0f, 4.0f);
    // No frame is stepped after this, so the positions and velocities below are those at birth.
    ps->Emit(200);
    for (const Particle& p : ps->particles()) {
        const float speed = p.velocity.magnitude();
        EXPECT_GE(speed, 2.0f - 1e-4f);
        EXPECT_LE(speed, 4.0f + 1e-4f);
        // Velocity y over speed is the cosine of the angle to the cone's axis, here world up.
        // Within 20 degrees it must be at least about 0.94.
        EXPECT_GE(p.velocity.y / speed, std::cos(20.0f * 3.14159265f / 180.0f) - 1e-4f);
        EXPECT_NEAR(p.position.y, 0.0f, 1e-4f);  // born on the cone's base disc
        EXPECT_LE(std::hypot(p.position.x, p.position.z), 0.5f + 1e-4f);
    }
}

}  // namespace
