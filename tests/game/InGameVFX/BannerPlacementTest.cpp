// The effects hub's banners on the assembled screen at phone sizes: a banner shown while the
// character speaks never covers the bubble, rising or not, and two banners shown close together
// never cover each other; with no bubble up, a banner rises but not onto the material bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Game/Tutorial/CharacterCanvas.h"
#include "InGameVFX/GameLogMessageBase.h"
#include "InGameVFX/InGameVFXManager.h"
#include "UI/ProgressionBarController.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Math/Rect.h"
#include "engine/Render/Screen.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "support/GameFixture.h"

using Quillmoor::InGameVFX::GameLogMessageBase;
using Quillmoor::InGameVFX::InGameVFXManager;

namespace {

// Strict comparisons: rectangles that only touch do not overlap, so a banner ending at y = 100 is
// clear of a bubble that starts at 100.
bool Overlap(const Engine::Rect& a, const Engine::Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

class BannerPlacement : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(BannerPlacement, BannersKeepClearOfTheBubbleAndOfEachOther) {
    const auto [w, h] = GetParam();
    // Set before the fixture is built, so the screen is laid out at this size. The inner block
    // destroys the fixture before the resolution is reset.
    Engine::Screen::SetResolution(w, h);
    {
        testing_game::GameFixture g;
        const CharacterCanvas* bubbles = g.objects.ui.characterCanvas.Get();
        ASSERT_NE(bubbles, nullptr);
        const Engine::RectTransform* bubble = bubbles->m_LevelStartDialog.Get();
        ASSERT_NE(bubble, nullptr);
        // The first level's bubble that asks to fill the bar, fully popped in.
        float popped = 0.0f;
        // Waits at most 1500 frames. The value stays 0 while the bubble is inactive and reaches 1
        // when its scale is full.
        for (int i = 0; i < 75 * 20 && popped < 1.0f; ++i) {
            g.world().StepFrames(1);
            popped = bubble->gameObject().activeInHierarchy() ? bubble->transform().localScale().x : 0.0f;
        }
        ASSERT_GE(popped, 1.0f) << "the level-start bubble never showed";
        InGameVFXManager* hub = InGameVFXManager::Instance();
        ASSERT_NE(hub, nullptr);

        hub->ShowGameLogWithIcon("New item discovered!", "Wood", 1.5f);
        std::vector<GameLogMessageBase*> banners;
        int together = 0, seen = 0;
        // Keeps only the first overlap of each kind, so a long one gives a single message with its
        // frame instead of one for every frame.
        std::string onBubble, onBanner;  // the first frame of each fault
        for (int frame = 0; frame < 75 * 3; ++frame) {
            // The second banner starts 20 frames after the first, while that one should still be
            // up, so the two have to share the space.
            if (frame == 20) hub->ShowSimpleGameLog("No room left!", 1.2f, true);
            g.world().StepFrames(1);
            // Looked up again after each step, so no pointer is kept across a frame in which its
            // banner may have gone.
            g.world().scene().FindAll<GameLogMessageBase>(banners);
            std::vector<Engine::Rect> shown;
            for (GameLogMessageBase* b : banners) {
                const Engine::CanvasGroup* group = b->CanvasGroup();
                // A banner that is fully transparent may still be in the scene but hides nothing,
                // so it is left out.
                if (!group || group->alpha() <= 0.0f) continue;
                shown.push_back(b->m_gameLogRectTransform->GetScreenRect());
            }
            // Read again each frame, since the bubble's rectangle may change as the banners move.
            const Engine::Rect speech = bubble->GetScreenRect();
            for (const Engine::Rect& r : shown) {
                if (Overlap(r, speech) && onBubble.empty())
                    onBubble = "frame " + std::to_string(frame) + ": banner " + std::to_string(r.yMin()) + ".." +
                               std::to_string(r.yMax()) + ", bubble " + std::to_string(speech.yMin()) + ".." +
                               std::to_string(speech.yMax());
                // Keeps a banner from passing the overlap checks by being pushed off the screen at
                // y = 0.
                EXPECT_GE(r.yMin(), 0.0f);
            }
            if (shown.size() == 2) {
                ++together;
                if (Overlap(shown[0], shown[1]) && onBanner.empty()) onBanner = "frame " + std::to_string(frame);
            }
            seen += shown.empty() ? 0 : 1;
        }
        EXPECT_EQ(onBubble, "") << "a banner on the bubble";
        EXPECT_EQ(onBanner, "") << "a banner on another";
        // Without this the overlap checks could pass for lack of anything to compare. The two
        // banners must share more than 30 frames.
        EXPECT_GT(together, 30) << "both banners were on screen together";
        EXPECT_GT(seen, 75) << "the banners showed";
    }
    Engine::Screen::Reset();
}

TEST_P(BannerPlacement, WithNoBubbleABannerRisesAndStopsShortOfTheMaterialBar) {
    const auto [w, h] = GetParam();
    Engine::Screen::SetResolution(w, h);
    {
        testing_game::GameFixture g;
        g.world().Step(8.0f);  // past the loading screen and the onboarding, on the board
        CharacterCanvas* bubbles = g.objects.ui.characterCanvas.Get();
        ASSERT_NE(bubbles, nullptr);
        // Turns the dialog off, and the half second after it gives the bubble time to go, so the
        // banner has free room to rise.
        bubbles->ActivateTutorialDialog(false, std::nullopt, 0.0f);
        g.world().Step(0.5f);
        const Quillmoor::UI::ProgressionBarController* bar = g.objects.ui.progressionBar.Get();
        ASSERT_TRUE(bar && bar->m_ProgressionBarGroup && bar->m_PlayerLevelText && bar->m_NextLevelText);
        ASSERT_TRUE(bar->m_ProgressionBarGroup->gameObject().activeInHierarchy());
        // The level numbers are measured by the rectangle of the element that holds the text, not
        // by the text's own.
        const auto rectOfParent = [](const Engine::Text& t) {
            return t.transform().parent()->gameObject().GetComponent<Engine::RectTransform>()->GetScreenRect();
        };
        // Taken once, before the banner appears, so the check counts on the bar keeping its place
        // for the whole run.
        const Engine::Rect bars[] = {bar->m_ProgressionBarGroup->GetScreenRect(), rectOfParent(*bar->m_PlayerLevelText),
                                     rectOfParent(*bar->m_NextLevelText)};
        InGameVFXManager* hub = InGameVFXManager::Instance();
        ASSERT_NE(hub, nullptr);
        hub->ShowGameLogWithIcon("New item discovered!", "Wood", 1.5f);
        std::vector<GameLogMessageBase*> banners;
        // Starting values that the first visible banner replaces. If none shows, the difference
        // stays at -2e9 and the check on the rise fails.
        float lowest = 1e9f, highest = -1e9f;
        std::string onBar;
        for (int frame = 0; frame < 75 * 3; ++frame) {
            g.world().StepFrames(1);
            g.world().scene().FindAll<GameLogMessageBase>(banners);
            for (GameLogMessageBase* b : banners) {
                const Engine::CanvasGroup* group = b->CanvasGroup();
                if (!group || group->alpha() <= 0.0f) continue;
                const Engine::Rect r = b->m_gameLogRectTransform->GetScreenRect();
                lowest = std::min(lowest, r.yMax());
                highest = std::max(highest, r.yMax());
                for (const Engine::Rect& t : bars)
                    if (Overlap(r, t) && onBar.empty()) onBar = "frame " + std::to_string(frame);
            }
        }
        EXPECT_EQ(onBar, "") << "a banner on the material bar";
        // The rise must exceed 3% of the height: 36 pixels at 1200, 72 at 2400, and about 22 at
        // 720.
        EXPECT_GT(highest - lowest, static_cast<float>(h) * 0.03f) << "the banner rose";
    }
    Engine::Screen::Reset();
}

// Two upright sizes and a wide one, 1280 by 720, where there is the least height to fit the
// banners in.
INSTANTIATE_TEST_SUITE_P(PhoneSizes, BannerPlacement,
                         ::testing::Values(std::make_pair(540, 1200), std::make_pair(1080, 2400),
                                           std::make_pair(1280, 720)),
                         [](const auto& i) {
                             // Test names may hold only letters, digits and underscores, so a size
                             // is written as 540x1200.
                             return std::to_string(i.param.first) + "x" + std::to_string(i.param.second);
                         });

}  // namespace
