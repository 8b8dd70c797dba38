/*
 * Plays the assembled game through its level flow: dealing, merging, winning, failing, restarting,
 * the onboarding and the saved record. A test builds a GameFixture, often from a SavedRecord,
 * steps the world by frames or seconds of game time, acts through drops and UI calls, and then
 * reads the record, the grid and the panels. Records past the first level open in the town view,
 * so many tests go through PressPlay before a hand exists. The grid manager and the merge event
 * are reached statically, so a handler added here is removed before the locals it captures go
 * away.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "Core/AdManager.h"
#include "Core/UIManager.h"
#include "Game/Board/GridBlock.h"
#include "Game/Board/GridCell.h"
#include "Game/Board/GridManager.h"
#include "Game/Board/MaterialPalette.h"
#include "Game/Cards/Card.h"
#include "Game/Cards/CardsManager.h"
#include "Game/Cards/CardsPile.h"
#include "Game/Level/AutoPlayer.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "Game/Level/ProgressionSO.h"
#include "Game/Panels/MergeLibraryPanel.h"
#include "Game/Town/TownScenePanel.h"
#include "Game/Tutorial/CharacterCanvas.h"
#include "Game/Tutorial/MainCharacter.h"
#include "UI/FailPanel.h"
#include "UI/LevelNewMaterialPanel.h"
#include "UI/LevelPanel.h"
#include "UI/ProgressionBarController.h"
#include "UI/SettingsPanel.h"
#include "engine/Core/Debug.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Time/Time.h"
#include "support/GameFixture.h"

using testing_game::GameFixture;
using testing_game::SavedRecord;
using GameState = Quillmoor::Core::GameManager::GameState;

namespace {

// A bubble's text as said: long ones are shown on two lines.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n') c = ' ';
    return text;
}

TEST(GameFlow, FirstLaunchDealsTheHandOnlyAfterTheOnboardingDialog) {
    GameFixture g;
    // Two frames are enough to set up the record, but the dialog is still running, so the hand is
    // empty.
    g.world().StepFrames(2);
    const auto& record = g.game().gameData();
    ASSERT_TRUE(record.currentMaxMergeLevelsData);
    EXPECT_EQ(*record.currentMaxMergeLevelsData, (std::map<BlockType, int>{{BlockType::Wood, 0}}));
    EXPECT_EQ(g.HandCount(), 0);
    g.world().Step(6.0f);
    EXPECT_EQ(g.HandCount(), 3);
}

TEST(GameFlow, TheBotPlaysTheFirstLevelToItsTarget) {
    GameFixture g;
    AutoPlayer& bot = g.StartBot();
    // At most 240 s of game time at 75 frames a second; the loop ends early on the frame the level
    // is won.
    for (int i = 0; i < 75 * 240 && g.game().gameData().progressionLevel == 0; ++i) g.world().StepFrames(1);
    EXPECT_EQ(g.game().gameData().progressionLevel, 1)
        << "moves " << bot.moves << " score " << g.game().gameData().materialScore;
}

// A saved record at `level` holding these blocks (material, level, x, y).
std::string Board(const GridManager& grid) {
    // Gives text such as "Wood0@0,0 Wood2@3,4 ", in the order the grid reports its blocks. The
    // space after the last block is part of it, so expected strings need it too.
    std::string out;
    for (const GridData& d : grid.GetCurrentGridData())
        out += std::string(BlockTypeName(d.blockType)) + std::to_string(d.mergeLevel) + "@" +
               std::to_string(d.gridIndex.x) + "," + std::to_string(d.gridIndex.y) + " ";
    return out;
}

// Presses Play in the town view and waits for the gameplay view.
void PressPlay(GameFixture& g) {
    g.world().StepFrames(2);
    g.game().m_UIManager->OnStart();
    // The way from the town to the board takes 2 s, and the hand is dealt at its end.
    g.world().Step(2.5f);
    // A level that brings a material first met here introduces it: claim it.
    auto* material = g.objects.ui.newMaterialPanel.Get();
    // The panel may not exist or may be hidden, as on a level without a new material. Where it is
    // up, it has to be claimed before play goes on.
    if (material && material->gameObject().activeInHierarchy()) {
        material->ClaimPressed();
        g.world().Step(0.5f);
    }
}

TEST(GameFlow, TheBotPressesPlayInTheTownView) {
    GameFixture g(SavedRecord(2, {{"Wood", 1, 0, 0}}));
    AutoPlayer& bot = g.StartBot();
    g.world().Step(10.0f);
    EXPECT_EQ(g.game().gameState(), GameState::Started);
    EXPECT_GT(bot.moves, 0);
}

TEST(GameFlow, AFocusLossSavesAndARelaunchRestoresTheSameBoard) {
    // Kept outside the inner block, which ends the first game before the second one opens the same
    // directory.
    std::string dir, board;
    int coins = 0, score = 0;
    {
        GameFixture g;
        AutoPlayer& bot = g.StartBot();
        g.world().Step(30.0f);
        // The player stops and the last chain settles (a chain still playing is saved as it will end).
        bot.SetEnabled(false);
        g.world().Step(3.0f);
        // The board and the numbers are read after the save, with the bot stopped, so they match
        // what the file holds.
        g.world().scene().BroadcastFocus(false);  // the player leaves the game
        dir = g.dataDir();
        board = Board(*GridManager::Instance());
        coins = g.game().gameData().softCurrency;
        score = g.game().gameData().materialScore;
        EXPECT_GT(coins, 0);
    }
    GameFixture again(GameFixture::Relaunch{dir});
    again.world().StepFrames(2);
    EXPECT_EQ(Board(*GridManager::Instance()), board);
    EXPECT_EQ(again.game().gameData().softCurrency, coins);
    EXPECT_EQ(again.game().gameData().materialScore, score);
}

TEST(GameFlow, RestoresTheSavedGridDroppingEntriesOutsideIt) {
    // Stone, which this level brings, was met before: play starts without introducing it.
    GameFixture g(SavedRecord(2, {{"Wood", 0, 0, 0}, {"Stone", 1, 9, 0}, {"Wood", 2, 3, 4}},
                              R"({"globalMaxMergeLevelsData": {"Wood": 2, "Stone": 1}})"));
    g.world().StepFrames(2);
    // The Stone at x = 9 lies outside the 5 x 6 board. It is dropped from the grid and from the
    // record as well, which goes from three entries to two.
    EXPECT_EQ(Board(*GridManager::Instance()), "Wood0@0,0 Wood2@3,4 ");
    EXPECT_EQ(g.game().gameData().gridData.size(), 2u);
    EXPECT_EQ(g.HandCount(), 0);  // the town view first; the hand comes with Play
    PressPlay(g);
    EXPECT_EQ(g.HandCount(), 3);
    EXPECT_EQ(g.game().gameState(), Quillmoor::Core::GameManager::GameState::Started);
}

TEST(GameFlow, MergeProgressIsNeverLoweredByALevelStart) {
    // The board holds just a Wood 1, so the 4 and the 2 checked below can only come from the saved
    // map.
    GameFixture g(SavedRecord(2, {{"Wood", 1, 0, 0}}, R"({"currentMaxMergeLevelsData": {"Wood": 4, "Stone": 2}})"));
    g.world().StepFrames(2);
    const auto& current = *g.game().gameData().currentMaxMergeLevelsData;
    EXPECT_EQ(current.at(BlockType::Wood), 4);
    EXPECT_EQ(current.at(BlockType::Stone), 2);
}

TEST(GameFlow, CoinsAndScoreOfAMerge) {
    struct Case {
        int combo, level, amount, coins, score;
    };
    // The score is combo * 5 * level * (amount - 2): the third case gives 2 * 5 * 3 * 2 = 60.
    // Coins do not depend on the level, and they grow more slowly with the amount: seven blocks
    // pay 15 where three pay 5, while the second case's score counts all five blocks beyond the
    // first two.
    const Case cases[] = {{1, 1, 3, 5, 5}, {1, 2, 7, 15, 50}, {2, 3, 4, 20, 60}, {3, 1, 3, 15, 15}};
    for (const Case& c : cases) {
        EXPECT_EQ(BrickwiseGameManager::MergeCoins(c.combo, c.amount), c.coins);
        EXPECT_EQ(BrickwiseGameManager::MergeScore(c.combo, c.level, c.amount), c.score);
    }
}

TEST(GameFlow, AFinalLevelBlockLeavesItsCellAtOnce) {
    GameFixture g(SavedRecord(2, {{"Wood", 4, 0, 0}, {"Wood", 4, 1, 0}}));
    PressPlay(g);
    GridManager& grid = *GridManager::Instance();
    // The expectations on the block sit inside the handler, so this flag shows that it ran at all.
    bool checked = false;
    const auto token = GridManager::OnNewBlockMerged.Add([&](GridBlock* b, GridCell* cell, int, int) {
        EXPECT_EQ(b->m_MergeLevel, 5);
        EXPECT_FALSE(cell->m_Block);  // the orchestrator ran first and took it off the board
        checked = true;
    });
    const int coinsBefore = g.game().gameData().softCurrency;
    // The first list holds the blocks and the second their cells, in step. The drop at (2, 0)
    // completes a row of three Wood 4, which makes the level 5 block.
    g.game().OnBlockInsertCell({g.content->lines.GetBlock(BlockType::Wood, 4)}, {{2, 0}});
    g.world().Step(3.0f);  // eighteen pieces fly before the new block is reported
    GridManager::OnNewBlockMerged.Remove(token);
    EXPECT_TRUE(checked);
    EXPECT_EQ(g.game().gameData().softCurrency, coinsBefore + 5);
    EXPECT_EQ(Board(grid), "");
}

TEST(GameFlow, AWinByACompletedLineSavesTheBoardWithoutIt) {
    std::string dir;
    {
        // 20 short of the level's target: the completed line's 25 wins it.
        const int score = ProgressionSO::Load("data/progression.json").GetTotalTargetScore(1) - 20;
        GameFixture g(SavedRecord(1, {{"Wood", 4, 0, 0}, {"Wood", 4, 1, 0}, {"Stone", 0, 4, 0}},
                                  R"({"materialScore": )" + std::to_string(score) + "}"));
        PressPlay(g);
        g.game().OnBlockInsertCell({g.content->lines.GetBlock(BlockType::Wood, 4)}, {{2, 0}});
        g.world().Step(3.0f);
        ASSERT_EQ(g.game().gameData().progressionLevel, 2) << "the merge won the level and saved";
        dir = g.dataDir();
    }
    // The file is read by itself before the relaunch, because loading can drop entries and so hide
    // what was really saved. Only the Stone may be left in it.
    const auto saved = nlohmann::json::parse(std::ifstream(dir + "/GameData.json"));
    EXPECT_EQ(saved["gridData"].size(), 1u) << saved["gridData"].dump();
    GameFixture again(GameFixture::Relaunch{dir});
    again.world().StepFrames(2);
    EXPECT_EQ(Board(*GridManager::Instance()), "Stone0@4,0 ");
}

// After a final-level block leaves its cell, its chain goes on with the equal blocks around it,
// unless a later drop has put another block into that cell.
TEST(GameFlow, TheChainAfterACompletedLineLeftItsCell) {
    struct Case {
        const char* name;
        bool dropIntoTheEmptiedCell;
        int coins, score;
        const char* board;
    };
    const Case cases[] = {
        // Glass 4 is the last level: G3 x3, then the two G4 with the one that left (combo 2).
        {"goes on", false, 5 + 10, 20 + 40, ""},
        {"ends under a new block", true, 5, 20, "Wood0@2,2 Glass4@2,3 Glass4@2,4 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All in column 2: Glass 3 at the bottom two cells, Glass 4 at the top two, and the drop
        // at (2, 2) between them. The drop makes a Glass 4 for 1 * 5 * 4 * 1 = 20. If its cell
        // stays empty, the chain takes in the two above for 2 * 5 * 4 * 1 = 40.
        GameFixture g(SavedRecord(2, {{"Glass", 4, 2, 4}, {"Glass", 4, 2, 3}, {"Glass", 3, 2, 1}, {"Glass", 3, 2, 0}}));
        PressPlay(g);
        const int coins = g.game().gameData().softCurrency, score = g.game().gameData().materialScore;
        std::vector<std::pair<int, int>> reports;  // (combo, amount)
        bool dropped = false;
        // The event passes the amount before the combo; the pairs in reports hold the combo first.
        const auto token = GridManager::OnNewBlockMerged.Add([&](GridBlock*, GridCell*, int amount, int combo) {
            reports.emplace_back(combo, amount);
            // The handler drops a block while the first merge is still being reported, when the
            // cell has just been emptied. The flag keeps it to one such drop.
            if (c.dropIntoTheEmptiedCell && !dropped) {
                dropped = true;
                g.game().OnBlockInsertCell({g.content->lines.GetBlock(BlockType::Wood, 0)}, {{2, 2}});
            }
        });
        g.game().OnBlockInsertCell({g.content->lines.GetBlock(BlockType::Glass, 3)}, {{2, 2}});
        g.world().Step(4.0f);
        GridManager::OnNewBlockMerged.Remove(token);
        EXPECT_EQ(g.game().gameData().softCurrency - coins, c.coins);
        EXPECT_EQ(g.game().gameData().materialScore - score, c.score);
        EXPECT_EQ(Board(*GridManager::Instance()), c.board);
        EXPECT_EQ(reports.front(), (std::pair<int, int>{1, 3}));
        EXPECT_EQ(reports.size(), c.dropIntoTheEmptiedCell ? 1u : 2u);
        EXPECT_EQ(GridManager::Instance()->CheckBlockOwnership(), "");
    }
}

TEST(GameFlow, OnlyTwoBlockCardOfANewHandLeads) {
    // A bare world is enough here: the function tells a two-block card by the size of its
    // m_GridBlocks.
    Engine::World world;
    std::vector<Card*> cards;
    for (int blocks : {1, 1, 2}) {
        Card& c = world.scene().CreateGameObject("Card").AddComponent<Card>();
        c.m_GridBlocks.resize(static_cast<std::size_t>(blocks));
        cards.push_back(&c);
    }
    const std::vector<Card*> dealt = cards;
    // Swaps the two-block card with the first one and does not shift the rest: cards a, b, c
    // become c, b, a. The order dealt is copied before, since the function changes the list in
    // place.
    BrickwiseGameManager::PutTwoBlockCardFirst(cards);
    EXPECT_EQ(cards, (std::vector<Card*>{dealt[2], dealt[1], dealt[0]}));
}

// Every cell full but (4, 5); dropping a block there that does not merge leaves no room.
const std::vector<std::tuple<const char*, int, int, int>> kNearlyFull = [] {
    std::vector<std::tuple<const char*, int, int, int>> b;
    const char* types[] = {"Wood", "Stone"};
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 6; ++y) {
            // Leaves out the locked cells (0, 5) and (4, 5) and the gap at (3, 5), where the tests
            // drop. That makes 30 - 3 = 27 blocks.
            if ((x == 0 && y == 5) || (x == 4 && y == 5) || (x == 3 && y == 5)) continue;  // obstacles and the gap
            // A step in x or y changes the parity of x + y, so side neighbours differ in material
            // and nothing merges by itself. Levels run from 1 to 3: cell (2, 3) gets Stone, level
            // (1 + 3) % 3 + 1 = 2.
            b.emplace_back(types[(x + y) % 2], (x / 2 + y) % 3 + 1, x, y);
        }
    return b;
}();

TEST(GameFlow, TheFailCheckRunsOneSecondAfterTheLastFittingDrop) {
    GameFixture g(SavedRecord(2, kNearlyFull));
    PressPlay(g);
    ASSERT_EQ(g.game().gameState(), Quillmoor::Core::GameManager::GameState::Started);
    g.game().OnBlockInsertCell({g.content->lines.GetBlock(BlockType::Metal, 0)}, {{3, 5}});
    // Stops two frames short of the second, so a check made too early would show. The 0.1 s after
    // that carries the game past it.
    g.world().Step(1.0f - 2 * Engine::Time::kFixedFrame);
    EXPECT_EQ(g.game().gameState(), Quillmoor::Core::GameManager::GameState::Started);
    g.world().Step(0.1f);
    EXPECT_EQ(g.game().gameState(), Quillmoor::Core::GameManager::GameState::Fail);
    g.world().Step(2.5f);
    ASSERT_TRUE(g.game().m_UIManager->m_FailPanel);
    EXPECT_TRUE(g.game().m_UIManager->m_FailPanel->gameObject().activeInHierarchy());
}

TEST(GameFlow, NoFailWhenAMergeInThatSecondFreesSpace) {
    auto board = kNearlyFull;
    // Two Wood 1 beside the gap: dropping a third merges and frees two cells.
    std::erase_if(board, [](const auto& b) { return std::get<2>(b) == 2 && std::get<3>(b) == 5; });
    // The pattern's own blocks at (2, 5) and (3, 4) go first, so that each of these cells has a
    // single entry when the Wood 1 blocks are added.
    std::erase_if(board, [](const auto& b) { return std::get<2>(b) == 3 && std::get<3>(b) == 4; });
    board.emplace_back("Wood", 1, 2, 5);
    board.emplace_back("Wood", 1, 3, 4);
    GameFixture g(SavedRecord(2, board));
    PressPlay(g);
    g.game().OnBlockInsertCell({g.content->lines.GetBlock(BlockType::Wood, 1)}, {{3, 5}});
    // Long enough for the check one second after the drop to have come and found room.
    g.world().Step(2.0f);
    EXPECT_EQ(g.game().gameState(), Quillmoor::Core::GameManager::GameState::Started);
}

// Counts the fail sequences that start while it lives.
struct FailCounter {
    int count = 0;
    Engine::Debug::Sink previous;
    FailCounter() {
        // Takes the place of the current log sink, so other lines are swallowed while the counter
        // lives. A fail sequence is known by the line it logs, so a change of that text in the
        // game has to be made here too.
        previous = Engine::Debug::SetSink([this](Engine::Debug::Level, std::string_view line) {
            if (line == "Grid full") ++count;
        });
    }
    // The sink holds this, so the earlier one has to be back before the counter is gone.
    ~FailCounter() { Engine::Debug::SetSink(previous); }
};

bool FailPanelUp(GameFixture& g) {
    // The panel pointer may be null, which counts as not up.
    const auto* fail = g.game().m_UIManager->m_FailPanel.Get();
    return fail && fail->gameObject().activeInHierarchy();
}

// The panel names each card of the hand as it was when the level was lost, and maps the board.
TEST(GameFlow, TheFailPanelExplainsEachCardOfTheHand) {
    GameFixture g(SavedRecord(2, kNearlyFull));
    PressPlay(g);
    std::vector<std::string> expected;
    // The hand differs from deal to deal, so the expected texts are made from its card sizes. They
    // are read before the drop, which places its block directly and leaves the three cards in the
    // hand.
    for (int size : g.game().m_Cards()->m_Cards->GetBlockSizesOnHand())
        expected.push_back(size == 1 ? "needs one free cell; none is left"
                                     : "needs two free cells side by side; none is left");
    ASSERT_EQ(expected.size(), 3u);
    g.game().OnBlockInsertCell({g.content->lines.GetBlock(BlockType::Metal, 0)}, {{3, 5}});
    g.world().Step(3.5f);
    ASSERT_TRUE(FailPanelUp(g));
    const auto& panel = *g.game().m_UIManager->m_FailPanel;
    EXPECT_EQ(panel.ShownReasons(), expected);
    EXPECT_EQ(panel.OutlinedCellCount(), 0);
    EXPECT_EQ(panel.m_BoardMap->transform().childCount(), 30) << "one square per cell of the 5 x 6 board";
    for (const auto& row : panel.m_ReasonRows)
        for (const auto& icon : row.icons)
            if (icon && icon->gameObject().activeSelf()) {
                EXPECT_FALSE(icon->sprite.empty());
            }
}

// In the colour-blind-safe palette the panel's card pictures are the safe ones, each with its
// material's mark in the corner.
TEST(GameFlow, TheFailPanelShowsTheSafePicturesAndMarksInTheColourBlindPalette) {
    GameFixture g(SavedRecord(2, kNearlyFull));
    PressPlay(g);
    g.objects.ui.settingsPanel->ToggleColorBlindPalette();
    g.game().OnBlockInsertCell({g.content->lines.GetBlock(BlockType::Metal, 0)}, {{3, 5}});
    g.world().Step(3.5f);
    ASSERT_TRUE(FailPanelUp(g));
    // Counts the pictures looked at, so the loops cannot pass by finding none. Three cards have at
    // least three blocks between them.
    int marked = 0;
    for (const auto& row : g.game().m_UIManager->m_FailPanel->m_ReasonRows)
        for (const auto& icon : row.icons) {
            if (!icon || !icon->gameObject().activeInHierarchy()) continue;
            EXPECT_TRUE(icon->sprite.ends_with("#safe")) << icon->sprite;
            const Engine::Transform* mark = icon->transform().Find("Mark");
            ASSERT_NE(mark, nullptr);
            EXPECT_TRUE(mark->gameObject().activeSelf());
            EXPECT_TRUE(mark->gameObject().GetComponent<Engine::Image>()->sprite.starts_with("Mark"));
            ++marked;
        }
    EXPECT_GE(marked, 3);
    // The palette is static and outlives the fixture; later tests in the same run would otherwise
    // start with the safe pictures.
    MaterialPalette::Reset();
}

// After a rewarded video the lowest blocks leave and the level plays on with its score; once.
TEST(GameFlow, ASecondChanceClearsTheLowestBlocksAndPlaysOnOncePerLevel) {
    GameFixture g(SavedRecord(2, kNearlyFull, R"({"materialScore": 230, "softCurrency": 40})"));
    PressPlay(g);
    g.world().Step(6.0f);  // the first rewarded video loads
    ASSERT_TRUE(Quillmoor::Core::AdManager::IsRewardedReady());
    g.game().OnBlockInsertCell({g.content->lines.GetBlock(BlockType::Metal, 0)}, {{3, 5}});
    g.world().Step(3.5f);
    ASSERT_TRUE(FailPanelUp(g));
    auto& fail = *g.game().m_UIManager->m_FailPanel;
    ASSERT_TRUE(fail.IsSecondChanceOffered());
    EXPECT_TRUE(fail.m_SecondChanceButton->gameObject().activeInHierarchy());
    // Read after the level is lost and before the video, so the comparison shows that the second
    // chance itself changes neither number.
    const int score = g.game().gameData().materialScore, coins = g.game().gameData().softCurrency;
    fail.OnSecondChancePressed();
    g.world().Step(4.0f);  // the test ad closes by itself after 3 s and pays
    EXPECT_EQ(g.game().gameState(), GameState::Started);
    EXPECT_FALSE(FailPanelUp(g));
    EXPECT_EQ(g.game().gameData().materialScore, score);
    EXPECT_EQ(g.game().gameData().softCurrency, coins);
    EXPECT_EQ(g.HandCount(), 3) << "a new hand to play on with";
    const GridManager& grid = *GridManager::Instance();
    // The 27 saved blocks and the dropped Metal 0 make 28; four leave, so 24 stay in the grid and
    // in the record.
    EXPECT_EQ(grid.GetFreeCells().size(), 4u);
    EXPECT_FALSE(grid(3, 5)->m_Block) << "the Metal 0 of the last drop, the lowest block, went first";
    EXPECT_TRUE(g.game().gameData().gridData.size() == 24u) << "the record's board follows";

    // Fill the board again: the panel comes back without the offer.
    for (const auto& cell : grid.GetFreeCells())
        g.game().OnBlockInsertCell({g.content->lines.GetBlock(BlockType::Glass, 0)}, {cell});
    // Covers the one-second fail check and the time until the panel is up.
    g.world().Step(4.0f);
    ASSERT_TRUE(FailPanelUp(g));
    EXPECT_FALSE(fail.IsSecondChanceOffered());
    EXPECT_FALSE(fail.m_SecondChanceButton->gameObject().activeInHierarchy());
}

TEST(GameFlow, AFailCheckHeldUpBySettingsOrTheTownIsMadeWhenPlayIsBack) {
    struct Case {
        const char* name;
        // Plain function pointers are enough because the lambdas below capture nothing.
        void (*holdUp)(GameFixture&);
        void (*resume)(GameFixture&);
    };
    const Case cases[] = {
        {"settings open", [](GameFixture& g) { g.game().m_UIManager->m_SettingsPanel->OpenPanel(); },
         [](GameFixture& g) { g.game().m_UIManager->m_SettingsPanel->ClosePanel(); }},
        {"town open", [](GameFixture& g) { g.game().m_UIManager->OnTownOpen(); },
         [](GameFixture& g) {
             g.game().m_UIManager->OnStart();
             // Waits out the 2 s way back from the town, since play is not on again before that.
             g.world().Step(2.1f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameFixture g(SavedRecord(2, kNearlyFull));
        PressPlay(g);
        FailCounter fails;
        g.game().OnBlockInsertCell({g.content->lines.GetBlock(BlockType::Metal, 0)}, {{3, 5}});
        // The block is in its cell, and the check due one second after the drop is still to come.
        g.world().Step(0.3f);
        c.holdUp(g);
        g.world().Step(2.0f);  // the check comes and goes meanwhile
        EXPECT_EQ(fails.count, 0);
        c.resume(g);
        // The check that was held up is made as soon as play is back and does not wait another
        // second. The count of one further down shows that it is not made twice.
        g.world().StepFrames(2);
        EXPECT_EQ(g.game().gameState(), GameState::Fail);
        g.world().Step(3.0f);
        EXPECT_TRUE(FailPanelUp(g));
        EXPECT_EQ(fails.count, 1);
    }
}

// A board restored full for the hand dealt on it: the fail comes without a drop, whichever way
// the hand is dealt (the onboarding dialog of the first level, Play in the town view).
TEST(GameFlow, ABoardAlreadyFullForTheDealtHandFailsWithoutADrop) {
    auto full = kNearlyFull;
    // Fills the gap with a Wood 1. Its neighbours at (2, 5) and (3, 4) are Stone, so it does not
    // merge and no cell is free.
    full.emplace_back("Wood", 1, 3, 5);
    for (int level : {0, 2}) {
        SCOPED_TRACE(level);
        GameFixture g(SavedRecord(level, full));
        FailCounter fails;
        if (level == 0) {
            // Level 0 opens with the dialog and not in the town view, so there is no Play to
            // press. The wait ends with the deal, or after 10 s.
            for (int i = 0; i < 75 * 10 && g.HandCount() == 0; ++i) g.world().StepFrames(1);
            ASSERT_EQ(g.HandCount(), 3);
        } else {
            PressPlay(g);
        }
        g.world().Step(4.0f);
        EXPECT_EQ(fails.count, 1);
        EXPECT_TRUE(FailPanelUp(g));
    }
}

// The restart button belongs to the board: the town view, which has no board to restart, hides
// it, and the way back to play shows it again.
TEST(GameFlow, TheRestartButtonShowsOnlyWithTheBoard) {
    GameFixture g(SavedRecord(2, {{"Wood", 1, 0, 0}}));
    g.world().Step(1.0f);
    const auto restartShown = [&g] { return g.game().m_UIManager->m_RestartPanel->gameObject().activeInHierarchy(); };
    EXPECT_FALSE(restartShown()) << "town view at launch";
    PressPlay(g);
    EXPECT_TRUE(restartShown());
    g.game().m_UIManager->OnTownOpen();
    g.world().Step(2.5f);
    EXPECT_FALSE(restartShown()) << "town opened from play";
    g.game().m_UIManager->OnStart();
    g.world().Step(2.5f);
    EXPECT_TRUE(restartShown());
}

TEST(GameFlow, ARestartRightAfterADropStartsAFreshLevel) {
    GameFixture g;
    g.world().Step(4.0f);  // the onboarding dialog passes and the hand is dealt
    ASSERT_EQ(g.HandCount(), 3);
    FailCounter fails;
    g.game().OnBlockInsertCell({g.content->lines.GetBlock(BlockType::Wood, 0)}, {{0, 0}});
    // The restart has to come within the second after the drop, while the fail check of the old
    // board is still pending.
    g.world().Step(0.3f);
    g.game().m_UIManager->Restart();
    EXPECT_EQ(g.HandCount(), 0);  // level 0 deals after the opening dialog again
    // Runs past the moment at which the old check was due. It must not fail the new level, whose
    // hand is still empty.
    g.world().Step(1.5f);
    EXPECT_EQ(g.game().gameState(), GameState::Started);
    // 4.5 s after the restart, longer than the 4 s the opening dialog was given at the start of
    // this test.
    g.world().Step(3.0f);
    EXPECT_EQ(g.HandCount(), 3);
    EXPECT_EQ(fails.count, 0);
    EXPECT_FALSE(FailPanelUp(g));
}

TEST(GameFlow, LeavingTheTownEventRemovesOnlyTheGamesOwnHandler) {
    GameFixture g;
    g.world().StepFrames(2);
    int heard = 0;
    auto& townOpen = g.game().m_UIManager->OnTownOpen;
    const auto token = townOpen.Add([&] { ++heard; });
    // Going off and on again makes the game take its own handler off the event and add it anew.
    // Clearing the whole event instead would leave heard at 0.
    g.game().SetEnabled(false);
    g.game().SetEnabled(true);
    townOpen();
    EXPECT_EQ(heard, 1);
    townOpen.Remove(token);
}

// ---- level flow on the assembled scene ---------------------------------------------------------

bool Shown(const Engine::Component* widget) { return widget && widget->gameObject().activeInHierarchy(); }

// The merge library and town buttons of the gameplay view.
std::pair<bool, bool> LibraryAndTownShown(GameFixture& g) {
    // The first value is the library button, the second the town button; the pairs expected below
    // rely on this order.
    const auto* ui = g.game().m_UIManager.Get();
    return {Shown(ui->m_MergeLibraryPanel->m_OpenButton.Get()), Shown(ui->m_TownScenePanel.Get())};
}

CharacterCanvas& Bubbles() { return *MainCharacter::Instance()->m_CharacterCanvas; }

bool TutorialBubbleUp() {
    const Engine::RectTransform* bubble = Bubbles().m_LevelStartDialog.Get();
    // The bubble pops in and out by its scale and can be active while still small, so it counts as
    // up only beyond half its size.
    return Shown(bubble) && bubble->transform().localScale().x > 0.5f;
}

// The label counts from one: a progressionLevel of 1 reads "Level 2".
std::string LevelShown(GameFixture& g) { return g.game().m_UIManager->m_LevelPanel->levelText->text; }

std::string LayoutBoard(const LevelContent::Layout& layout) {
    std::vector<GridData> data;
    for (const auto& b : layout.blocks) data.emplace_back(b.cell, b.type, b.level);
    // A layout lists its blocks in an order of its own. Sorting by x and then y gives the order in
    // which the grid reports them, so the text can be compared with Board.
    std::sort(data.begin(), data.end(), [](const GridData& a, const GridData& b) {
        return std::pair(a.gridIndex.x, a.gridIndex.y) < std::pair(b.gridIndex.x, b.gridIndex.y);
    });
    std::string out;
    for (const GridData& d : data)
        out += std::string(BlockTypeName(d.blockType)) + std::to_string(d.mergeLevel) + "@" +
               std::to_string(d.gridIndex.x) + "," + std::to_string(d.gridIndex.y) + " ";
    return out;
}

TEST(GameFlow, TheRestartAfterAFailStartsTheLevelAgain) {
    GameFixture g(SavedRecord(2, kNearlyFull, R"({"materialScore": 230, "softCurrency": 40, "attemptNumber": 1})"));
    PressPlay(g);
    g.game().OnBlockInsertCell({g.content->lines.GetBlock(BlockType::Metal, 0)}, {{3, 5}});
    g.world().Step(3.5f);
    ASSERT_TRUE(FailPanelUp(g));
    const int coins = g.game().gameData().softCurrency;
    g.game().m_UIManager->m_FailPanel->OnRestartPressed();
    g.world().StepFrames(2);
    const auto& record = g.game().gameData();
    // Scores run on from level to level, so the level starts again at the total of the levels
    // before it and not at zero. The coins stay as they were, and the attempt number goes from 1
    // to 2.
    EXPECT_EQ(record.materialScore, g.content->progression.GetTotalTargetScore(1));
    EXPECT_EQ(record.softCurrency, coins);
    EXPECT_EQ(record.attemptNumber, 2);
    EXPECT_EQ(g.game().gameState(), GameState::Started);
    EXPECT_EQ(g.HandCount(), 3) << "a new hand at once";
    const std::string board = Board(*GridManager::Instance());
    // The restart may take any of the level's layouts, so the board only has to equal one of them.
    bool isALayout = false;
    for (const auto& layout : g.content->level.layouts) isALayout |= board == LayoutBoard(layout);
    EXPECT_TRUE(isALayout) << board;
    // Read while the game is still running, so the restart itself must have written the file.
    const auto saved = nlohmann::json::parse(std::ifstream(g.dataDir() + "/GameData.json"));
    EXPECT_EQ(saved["attemptNumber"], 2);
}

TEST(GameFlow, TheWinWaitsForTheChainAndShowsTheNewLevelAfterwards) {
    // The first merge reaches the target; its new Wood 1 then merges again with the two above.
    // 5 short of the level's target: the first merge pays 5.
    const int score = ProgressionSO::Load("data/progression.json").GetTotalTargetScore(1) - 5;
    // The drop at (1, 1) joins the Wood 0 at (0, 1) and (0, 0). The Wood 1 they make lies next to
    // the pair in the row above, which gives the second merge.
    GameFixture g(SavedRecord(1, {{"Wood", 1, 0, 2}, {"Wood", 1, 1, 2}, {"Wood", 0, 0, 1}, {"Wood", 0, 0, 0}},
                              R"({"materialScore": )" + std::to_string(score) + "}"));
    PressPlay(g);
    ASSERT_EQ(LevelShown(g), "Level 2");
    std::vector<float> merges;
    const auto token = GridManager::OnNewBlockMerged.Add([&](GridBlock*, GridCell*, int, int combo) {
        merges.push_back(Engine::Time::time);
        // The combo goes up by one with each merge of the chain, so it equals the number of
        // reports so far.
        EXPECT_EQ(combo, static_cast<int>(merges.size()));
    });
    g.game().OnBlockInsertCell({g.content->lines.GetBlock(BlockType::Wood, 0)}, {{1, 1}});
    // Negative until the label changes; the loop ends on that frame, or after 8 s if it does not.
    float changed = -1.0f;
    for (int i = 0; i < 75 * 8 && changed < 0.0f; ++i) {
        g.world().StepFrames(1);
        if (!merges.empty()) {
            // The record moves on to the next level at the first merge, while the label keeps
            // showing the old one until the chain and the camera's way are over.
            EXPECT_EQ(g.game().gameData().progressionLevel, 2) << "won at the first merge";
            // Hiding the settings gear for the win does not make it a pause.
            EXPECT_EQ(g.game().gameState(), GameState::Win);
        }
        // The material bar and the top bar show the same level, through the chain too.
        const auto* bar = g.game().m_UIManager->m_ProgressionBarController.Get();
        if (bar && bar->m_ProgressionBarGroup->gameObject().activeInHierarchy()) {
            EXPECT_EQ("Level " + bar->m_PlayerLevelText->text, LevelShown(g)) << "at " << Engine::Time::time;
        }
        if (LevelShown(g) != "Level 2") changed = Engine::Time::time;
    }
    GridManager::OnNewBlockMerged.Remove(token);
    ASSERT_EQ(merges.size(), 2u) << "the chain went on after the win";
    EXPECT_EQ(LevelShown(g), "Level 3");
    // More than 2 s without a merge, then the 2 s the camera takes to the house.
    EXPECT_NEAR(changed - merges.back(), 4.0f, 3 * Engine::Time::kFixedFrame);
}

TEST(GameFlow, TheOnboardingRunsItsStepsInOrder) {
    GameFixture g;
    g.StartBot();
    std::vector<int> steps;
    std::vector<std::string> texts;
    std::vector<std::pair<bool, bool>> buttons;
    // Read before the first second passes, so a step recorded during it is still seen as a change
    // by the loop.
    int last = g.game().gameData().tutorialStep;
    g.world().Step(1.0f);
    EXPECT_EQ(LibraryAndTownShown(g), std::make_pair(false, false));
    for (int i = 0; i < 75 * 240 && g.game().gameData().progressionLevel == 0; ++i) {
        g.world().StepFrames(1);
        const int now = g.game().gameData().tutorialStep;
        if (now == last) continue;
        last = now;
        steps.push_back(now);
        // Text and buttons are taken on the frame on which the number changes, so entry i of each
        // list belongs to steps[i].
        texts.push_back(Bubbles().m_LevelStartDialogText->text);
        buttons.push_back(LibraryAndTownShown(g));
    }
    // Steps 0, 1, 2, 3, 4, 5, 7 and 8 ran, each recording the number of the next one.
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 4, 5, 7, 8, 9}));
    ASSERT_EQ(texts.size(), 8u);
    EXPECT_EQ(OneLine(texts[0]), "Merge 3 woods to make logs!");
    EXPECT_EQ(OneLine(texts[4]), "Continue merging! Make new materials!");
    // texts[6] is what the bubble said when 8 was recorded. In the same way buttons[3] belongs to
    // the 4 that step 3 records when it is done.
    EXPECT_EQ(OneLine(texts[6]), "Fill up the material bar to build a house!");
    EXPECT_EQ(buttons[2], std::make_pair(false, false));
    EXPECT_EQ(buttons[3], std::make_pair(true, true)) << "the completion branch of step 3 shows both buttons";
}

TEST(GameFlow, ARelaunchDuringTheOnboardingShowsTheDialogButRunsNoStep) {
    GameFixture g(SavedRecord(0, {}, R"({"tutorialStep": 2})"));
    g.StartBot();
    g.world().Step(1.0f);
    EXPECT_TRUE(Shown(Bubbles().m_OnboardingDialog1.Get())) << "the opening dialog again";
    EXPECT_EQ(g.HandCount(), 0);
    g.world().Step(3.0f);
    EXPECT_EQ(g.HandCount(), 3);
    for (int i = 0; i < 75 * 240 && g.game().gameData().progressionLevel == 0; ++i) {
        g.world().StepFrames(1);
        // Checked on each frame, so a step that ran for a moment and was set back would show too.
        // The saved 2 stays in the record, and the game's own step counter stays at 0.
        ASSERT_EQ(g.game().gameData().tutorialStep, 2);
        ASSERT_EQ(g.game().m_Level1TutorialStep, 0);
        // Once per second of game time.
        if (i % 75 == 0) {
            ASSERT_EQ(LibraryAndTownShown(g), std::make_pair(false, false));
        }
    }
    ASSERT_EQ(g.game().gameData().progressionLevel, 1);
    // The win sequence, the stage the bot builds in the town, and the way back.
    for (int i = 0; i < 75 * 25 && g.game().gameState() != Quillmoor::Core::GameManager::GameState::Started; ++i)
        g.world().StepFrames(1);
    EXPECT_EQ(LibraryAndTownShown(g), std::make_pair(true, true));
}

TEST(GameFlow, TheSecondLevelShowsItsHintForThreeSeconds) {
    GameFixture g(SavedRecord(1, {}));
    g.world().StepFrames(2);
    // PressPlay would wait 2.5 s and so run past the start of the hint; here the clock has to stop
    // right as the hand is dealt.
    g.game().m_UIManager->OnStart();
    g.world().Step(2.0f + 2 * Engine::Time::kFixedFrame);
    ASSERT_EQ(g.HandCount(), 3) << "the hand comes as the gameplay view is back";
    EXPECT_FALSE(TutorialBubbleUp()) << "after 0.5 s";
    // The hint comes 0.5 s after the hand; the other 0.4 s let it grow to its size.
    g.world().Step(0.9f);
    EXPECT_TRUE(TutorialBubbleUp());
    EXPECT_EQ(OneLine(Bubbles().m_LevelStartDialogText->text), "Higher level materials give more points!");
    g.world().Step(2.6f);  // 3.5 s after the hand: hidden 3 s after it, and popped out
    EXPECT_FALSE(TutorialBubbleUp());
}

TEST(GameFlow, DebugLevelSkips) {
    struct Case {
        int level;
        bool next;
        int after;
    };
    // Going back from level 0 changes nothing: the level stays and so does the hand.
    const Case cases[] = {{2, true, 3}, {2, false, 1}, {0, false, 0}, {0, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + (c.next ? " next" : " previous"));
        GameFixture g(c.level ? SavedRecord(c.level, {}) : "");
        if (c.level)
            PressPlay(g);
        else
            g.world().Step(4.0f);  // the opening dialog passes and the hand is dealt
        ASSERT_EQ(g.HandCount(), 3);
        if (c.next)
            g.game().DebugNextLevel();
        else
            g.game().DebugPreviousLevel();
        const bool moved = c.after != c.level;
        EXPECT_EQ(g.game().gameData().progressionLevel, c.after);
        // A skip leaves the hand empty, since the new level deals its own later. Without a move
        // the three cards stay.
        EXPECT_EQ(g.HandCount(), moved ? 0 : 3);
        if (moved) {
            const auto saved = nlohmann::json::parse(std::ifstream(g.dataDir() + "/GameData.json"));
            EXPECT_EQ(saved["progressionLevel"], c.after);
        }
    }
}

}  // namespace
