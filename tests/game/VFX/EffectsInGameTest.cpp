// The sprays in the assembled game scene: pieces from the board reach the material bar on screen.
#include <gtest/gtest.h>

#include "Scene/EffectsScene.h"
#include "UI/ProgressionBarController.h"
#include "VFX/FloatingMaterial.h"
#include "VFX/FloatingMoney3D.h"
#include "engine/Math/Rect.h"
#include "engine/Render/Camera.h"
#include "support/GameFixture.h"

namespace {

TEST(EffectsInGame, PiecesFromTheBoardLandOnTheMaterialBar) {
    testing_game::GameFixture g;
    g.world().Step(6.0f);  // past the onboarding dialog, in the gameplay view
    const EffectsContent content = LoadEffectsContent("data/effects.json");
    const EffectsSceneObjects fx = BuildEffects(g.world().scene(), content, g.content->lines, g.objects.ui);
    ASSERT_TRUE(fx.floatingMoney);
    ASSERT_TRUE(fx.floatingMoney->materialUi) << "aimed at the bar";
    EXPECT_EQ(fx.floatingMoney->materialUi.Get(), g.objects.ui.progressionBar->m_ProgressionBarGroup.Get());
    EXPECT_TRUE(fx.floatingMoney->targetUi) << "the coin counter";

    fx.floatingMoney->CreateFloatingMaterialsCall({2, 1, 2}, BlockType::Wood, 1, 0.0f);
    g.world().StepFrames(3);
    const auto pieces = g.world().scene().FindAll<FloatingMaterial>();
    ASSERT_EQ(pieces.size(), 2u);
    Engine::Ref<FloatingMaterial> first(pieces.front());
    g.world().Step(1.0f);  // 0.4 s of rest and the 0.6 s flight
    ASSERT_TRUE(first);

    const Engine::Camera& cam = *Engine::Camera::main();
    const Engine::Vector3 s = cam.WorldToScreenPoint(first->transform().position());
    const Engine::Rect bar = fx.floatingMoney->materialUi->GetScreenRect();
    EXPECT_TRUE(bar.Contains({s.x, s.y})) << s.x << ", " << s.y;
    EXPECT_NEAR(s.z, content.Z, 1e-3f);

    g.world().Step(0.5f);
    EXPECT_TRUE(g.world().scene().FindAll<FloatingMaterial>().empty());
}

}  // namespace
