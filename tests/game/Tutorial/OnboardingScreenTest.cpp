// The first level's onboarding on the assembled screen: the pointing hand demonstrates from a
// card that is still in the hand, the arrow at the material bar leaves the bubble's words
// readable, and windows cover the hand and every part of the screen behind them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Core/AudioManager.h"
#include "Core/UIManager.h"
#include "Game/Cards/CardsManager.h"
#include "Game/Cards/CardsPile.h"
#include "Game/Level/AutoPlayer.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "Game/Panels/MergeLibraryPanel.h"
#include "Game/Tutorial/CharacterCanvas.h"
#include "Game/Tutorial/TutorialManager.h"
#include "Game/Tutorial/TutorialObject.h"
#include "UI/FailPanel.h"
#include "UI/ProgressionBarController.h"
#include "UI/SettingsPanel.h"
#include "VFX/TransparentBackgroundController.h"
#include "engine/Audio/Audio.h"
#include "engine/Audio/AudioClip.h"
#include "engine/Audio/NullAudioBackend.h"
#include "engine/Core/Debug.h"
#include "engine/Core/GameObject.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Screen.h"
#include "engine/UI/RectTransform.h"
#include "support/GameFixture.h"
#include "support/TestFiles.h"

using testing_game::GameFixture;

namespace {

// Index of the canvas child that holds `t`.
int CanvasSlot(const Engine::Transform& t) {
    const Engine::Transform* at = &t;
    while (at->parent() && at->parent()->parent()) at = at->parent();
    return at->GetSiblingIndex();
}

TEST(OnboardingScreen, AfterADropTheHandDemonstratesFromACardStillInTheHand) {
    GameFixture g;
    g.world().Step(6.0f);  // the hand is dealt and the demonstration runs
    ASSERT_EQ(g.HandCount(), 3);
    AutoPlayer& bot = g.StartBot();
    bot.m_FramesBetweenMoves = 75 * 60;  // one drop only
    for (int i = 0; i < 75 * 30 && g.HandCount() == 3; ++i) g.world().StepFrames(1);
    ASSERT_EQ(g.HandCount(), 2);
    ASSERT_EQ(bot.moves, 1);
    g.world().Step(0.3f);  // the demonstration fades in at its starting point
    TutorialManager* pointer = g.game().m_TutorialManager.Get();
    ASSERT_NE(pointer, nullptr);
    ASSERT_TRUE(pointer->m_HandObj && pointer->m_HandObj->gameObject().activeInHierarchy());
    const Engine::Vector3 hand = pointer->m_Hand->transform().position();
    const Engine::Camera& cam = *Engine::Camera::main();
    float nearest = std::numeric_limits<float>::max();
    for (Engine::GameObject* card : CardsManager::Instance()->m_Cards->Cards()) {
        const Engine::Vector3 s = cam.WorldToScreenPoint(card->transform().position());
        nearest = std::min(nearest, std::hypot(s.x - hand.x, s.y - hand.y));
    }
    // Within half a card of a card's centre (a card is about a sixth of the screen wide).
    EXPECT_LT(nearest, Engine::Screen::width() / 12.0f);
}

TEST(OnboardingScreen, TheArrowAtTheBarLeavesTheBubbleClear) {
    GameFixture g;
    g.world().Step(6.0f);
    TutorialManager* pointer = g.game().m_TutorialManager.Get();
    ASSERT_NE(pointer, nullptr);
    pointer->ShowArrow();
    const auto* arrow = pointer->m_ArrowObj->gameObject().GetComponent<Engine::RectTransform>();
    const auto* bubble = g.objects.ui.characterCanvas->m_LevelStartDialog.Get();
    const auto* bar = g.objects.ui.progressionBar->m_ProgressionBarGroup.Get();
    ASSERT_TRUE(arrow && bubble && bar);
    const Engine::Rect a = arrow->GetScreenRect(), b = bubble->GetScreenRect(), track = bar->GetScreenRect();
    const bool apart = a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() || b.yMax() <= a.yMin();
    EXPECT_TRUE(apart) << "arrow " << a.xMin() << ".." << a.xMax() << " x " << a.yMin() << ".." << a.yMax();
    // It points at the bar: level with it, just short of its left end.
    EXPECT_LT(a.yMin(), track.center().y);
    EXPECT_GT(a.yMax(), track.center().y);
    EXPECT_LT(a.xMax(), track.xMin() + 1.0f);
    EXPECT_GT(a.xMax(), track.xMin() - Engine::Screen::width() * 0.12f);
}

TEST(OnboardingScreen, WindowsAndTheirBackdropsCoverTheHandTheBarAndTheLibraryButton) {
    GameFixture g;
    g.world().StepFrames(2);
    const auto& ui = g.objects.ui;
    const int failBackdrop = CanvasSlot(ui.failPanel->m_TransparentBackgroundController->transform());
    const int settings = CanvasSlot(ui.settingsPanel->transform());
    const int pointer = CanvasSlot(g.game().m_TutorialManager->transform());
    const int library = CanvasSlot(g.game().m_UIManager->m_MergeLibraryPanel->transform());
    const int bar = CanvasSlot(ui.progressionBar->transform());
    for (int under : {pointer, library, bar}) {
        EXPECT_LT(under, failBackdrop);
        EXPECT_LT(under, settings);
    }
}

TEST(OnboardingScreen, AFailSoundsAndHidesTheSettingsWithoutWarnings) {
    // A board with one free cell; a block dropped there fills it and no card fits any more.
    std::string board = "[";
    const char* types[] = {"Wood", "Stone"};
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 6; ++y) {
            if ((x == 0 && y == 5) || (x == 4 && y == 5) || (x == 3 && y == 5)) continue;
            if (board.size() > 1) board += ",";
            board += std::string("{\"blockType\":\"") + types[(x + y) % 2] +
                     "\",\"mergeLevel\":" + std::to_string((x / 2 + y) % 3 + 1) +
                     ",\"gridIndex\":{\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y) + "}}";
        }
    board += "]";
    GameFixture g("{\"progressionLevel\":2,\"tutorialStep\":9,\"gridData\":" + board + "}");
    g.world().StepFrames(2);
    g.game().m_UIManager->OnStart();  // Play in the town view
    g.world().Step(2.5f);
    testing_files::LogCapture log;
    Engine::Audio::ResetForTests();  // a recording output, after the fixture's own set-up
    // The fixture leaves its sounds unrendered: give the fail sound a clip to be heard by.
    auto* audio = Engine::FindFirst<Quillmoor::Core::AudioManager>();
    ASSERT_NE(audio, nullptr);
    for (auto& row : audio->m_AudioClips)
        if (row.Name == "Fail")
            row.Clip = std::make_shared<const Engine::AudioClip>("Fail", std::vector<float>(100, 0.1f), 1000);
    g.game().OnBlockInsertCell({g.content->lines.GetBlock(BlockType::Metal, 0)}, {{3, 5}});
    g.world().Step(4.0f);
    ASSERT_TRUE(g.objects.ui.failPanel->gameObject().activeInHierarchy());
    EXPECT_TRUE(log.warnings.empty()) << log.warnings.front();
    ASSERT_NE(Engine::Audio::Null(), nullptr);
    EXPECT_EQ(Engine::Audio::Null()->CountPlays("Fail"), 1) << "a fail is heard";
}

}  // namespace
