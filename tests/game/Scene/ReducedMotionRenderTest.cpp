// Reduced motion through the settings lever, in the game scene assembled from data/ and drawn by
// the OpenGL backend offscreen: the level-won confetti bursts with far fewer particles on screen,
// and the camera's trip to the town, a swoop over the rooftops by default, becomes a straight glide
// with no jump from one frame to the next. reduced_motion_confetti.png and
// normal_confetti.png are written for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "Core/UIManager.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "Game/Town/CameraController.h"
#include "UI/SettingsPanel.h"
#include "VFX/ConfettiController.h"
#include "VFX/ReducedMotion.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Render/Camera.h"
#include "engine/Render/ParticleSystem.h"
#include "engine/Render/Renderer.h"
#include "engine/Render/Screen.h"
#include "engine/Render/Window.h"
#include "support/GameFixture.h"
#include "support/OffscreenRender.h"

using namespace Engine;

namespace {

const char* kRecord = R"({"progressionLevel": 3, "tutorialStep": 9})";

// The camera's way while the game goes to the town: how far it strays from the straight line
// between its ends, its longest step in one frame against its mean step while it moves, and where
// it ends.
struct Trip {
    float offLine = 0.0f;
    float longestStep = 0.0f, meanStep = 0.0f;
    Vector3 end;
};

Trip GoToTown(testing_game::GameFixture& g) {
    Transform& camera = Camera::main()->transform();
    const Vector3 from = camera.position();
    std::vector<Vector3> way{from};
    g.objects.ui.uiManager->OnTownOpen();
    for (int i = 0; i < 190; ++i) {  // the 2 s move and a little
        g.world().StepFrames(1);
        way.push_back(camera.position());
    }
    Trip t;
    t.end = way.back();
    const Vector3 line = t.end - from;
    float total = 0.0f;
    int moving = 0;
    for (std::size_t i = 1; i < way.size(); ++i) {
        const Vector3 p = way[i] - from;
        const float along = std::clamp(Vector3::Dot(p, line) / line.sqrMagnitude(), 0.0f, 1.0f);
        t.offLine = std::max(t.offLine, (p - line * along).magnitude());
        const float step = (way[i] - way[i - 1]).magnitude();
        t.longestStep = std::max(t.longestStep, step);
        total += step;
        moving += step > 1e-5f ? 1 : 0;
    }
    t.meanStep = total / static_cast<float>(std::max(moving, 1));
    return t;
}

// Back to the board, as the Play button does, and settled there.
void BackToBoard(testing_game::GameFixture& g) {
    g.game().ActivateGameplayScene();
    g.world().Step(3.0f);
}

// Plays the confetti and counts its living particles half a second on, with a picture.
int Confetti(testing_game::GameFixture& g, ConfettiController& confetti, const char* picture) {
    for (const auto& ps : confetti.particleSystems)
        if (ps) ps->Stop(true);
    confetti.PlayConfetti();
    g.world().Step(0.5f);
    testing_support::RenderFrame(g.world().scene(), testing_support::KeptFramePath(picture));
    int alive = 0;
    for (const auto& ps : confetti.particleSystems)
        if (ps) alive += ps->particleCount();
    EXPECT_EQ(Renderer::Current().stats().particles >= alive, true) << "the confetti is not drawn";
    return alive;
}

TEST(ReducedMotionRender, TheLeverThinsTheConfettiAndTurnsTheCameraJumpIntoAGlide) {
    std::string error;
    const std::unique_ptr<Window> window = testing_support::OpenOffscreenRenderer(error);
    ASSERT_TRUE(window) << error;
    Screen::SetResolution(540, 1200);
    {
        testing_game::GameFixture g(kRecord);
        g.world().Step(6.0f);  // past the loading screen and the first trip to the town
        BackToBoard(g);
        ConfettiController& confetti = *g.objects.ui.confetti.Get();
        ASSERT_FALSE(confetti.particleSystems.empty());

        const int normalParticles = Confetti(g, confetti, "normal_confetti.png");
        const Trip swoop = GoToTown(g);
        BackToBoard(g);

        // The player flips the lever in the settings: the next effect and the next move obey it.
        g.objects.ui.settingsPanel->ToggleReducedMotion();
        EXPECT_TRUE(ReducedMotion::IsEnabled());
        ASSERT_TRUE(g.game().gameData().settingsData);
        EXPECT_TRUE(g.game().gameData().settingsData->reducedMotion);
        const int reducedParticles = Confetti(g, confetti, "reduced_motion_confetti.png");
        const Trip glide = GoToTown(g);

        std::printf("confetti particles after 0.5 s: %d by default, %d with reduced motion\n", normalParticles,
                    reducedParticles);
        std::printf("trip to the town: off the straight line by %.2f / %.2f, longest step %.2f / %.2f x the mean\n",
                    swoop.offLine, glide.offLine, swoop.longestStep / swoop.meanStep,
                    glide.longestStep / glide.meanStep);
        EXPECT_GT(normalParticles, 50);
        EXPECT_GT(reducedParticles, 0);
        EXPECT_LE(reducedParticles, normalParticles * 0.4f);
        EXPECT_GT(swoop.offLine, 2.0f) << "the default trip swoops up";
        EXPECT_LT(glide.offLine, 0.01f) << "the reduced trip keeps to the straight line";
        // A glide eases in and out (InOutSine: its fastest frame is pi/2 times the mean), never cuts.
        EXPECT_LT(glide.longestStep, glide.meanStep * 1.7f);
        EXPECT_LT((glide.end - swoop.end).magnitude(), 0.01f) << "both end at the town's view";

        // And off again: the swoop is back.
        BackToBoard(g);
        g.objects.ui.settingsPanel->ToggleReducedMotion();
        EXPECT_FALSE(ReducedMotion::IsEnabled());
        EXPECT_EQ(ParticleSystem::emissionShare(), 1.0f);
        EXPECT_GT(GoToTown(g).offLine, 2.0f);
    }
    ReducedMotion::SetEnabled(false);
    Renderer::Shutdown();
    Screen::Reset();
}

}  // namespace
