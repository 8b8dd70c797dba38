// The careful bot on the assembled game: it plays through the pointer as a finger does.
#include <gtest/gtest.h>

#include "Game/Level/AutoPlayer.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "engine/Core/World.h"
#include "engine/Time/Time.h"
#include "support/GameFixture.h"

using testing_game::GameFixture;

namespace {

// Steps until `levels` levels are won or `seconds` of game time have passed.
void PlayUntil(GameFixture& g, int levels, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 75.0f) && g.game().gameData().progressionLevel < levels; ++i)
        g.world().StepFrames(1);
}

TEST(CarefulBot, WinsTheFirstLevelsAndForeseesItsDrops) {
    GameFixture g;
    AutoPlayer& bot = g.StartBot();
    bot.m_Strategy = AutoPlayer::Strategy::Careful;
    PlayUntil(g, 2, 240.0f);
    EXPECT_EQ(g.game().gameData().progressionLevel, 2) << "drops " << bot.moves;
    // Its drops land where it meant them, and the board comes out as its model said (all but
    // the odd drop, about 1 in 500 over long runs, where the game's timing differs from it).
    EXPECT_GT(bot.moves, 10);
    EXPECT_LE(bot.surprises * 20, bot.moves) << bot.surprises << " surprises in " << bot.moves << " drops";
}

TEST(CarefulBot, KeepsItsPace) {
    GameFixture g;
    AutoPlayer& bot = g.StartBot();
    bot.m_Strategy = AutoPlayer::Strategy::Careful;
    bot.m_PaceSeconds = 2.5f;
    g.world().Step(8.0f);  // the opening dialog passes and the first hand is dealt
    const int before = bot.moves;
    g.world().Step(25.0f);
    // Ten drops fit into 25 s at one every 2.5 s; merges that play longer only slow it down.
    EXPECT_GE(bot.moves - before, 6);
    EXPECT_LE(bot.moves - before, 10);
}

}  // namespace
