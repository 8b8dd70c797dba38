/*
 * Turns a game's progress into console lines by comparing each frame's state and attempt number
 * with those of the frame before. Block insertions reach Drop through a static event and feed both
 * a level and an attempt counter. Update then prints a line when a win, fail or restart shows up,
 * and stores the new values last.
 */
#include "RunReport.h"

#include <cstdio>
#include <vector>

#include "Game/Cards/CardGridInputManager.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "engine/Time/Time.h"

using State = Quillmoor::Core::GameManager::GameState;

void RunReport::OnEnable() {
    m_DropToken = CardGridInputManager::OnBlockInsertCell.Add(
        [this](const std::vector<GridBlock*>&, const std::vector<CardGridInputManager::Index>&) { Drop(); });
}

void RunReport::OnDisable() { CardGridInputManager::OnBlockInsertCell.Remove(m_DropToken); }

void RunReport::Drop() {
    // Kept across failed attempts: 10 drops in a lost try and 15 in the winning one print as 25.
    ++m_LevelDrops;
    ++m_AttemptDrops;
}

void RunReport::PrintFail(double now) {
    std::printf("level %d failed in %.1f s (game time) after %d drops\n", m_Level + 1, now - m_AttemptStart,
                m_AttemptDrops);
    std::fflush(stdout);
    ++m_LevelFails;
    ++levelsFailed;
    m_AttemptFailed = true;
}

void RunReport::Update() {
    const BrickwiseGameManager* game = m_Game.Get();
    if (!game) return;
    const double now = Engine::Time::timeAsDouble;
    const int state = static_cast<int>(game->gameState());
    const int level = game->gameData().progressionLevel;
    const int attempt = game->gameData().attemptNumber;
    // Adopts the current attempt number, so a game resumed at attempt 3 is not taken for a
    // restart.
    if (m_Level < 0) {
        m_Level = level;
        m_Attempt = attempt;
    }
    if (state == static_cast<int>(State::Win) && m_State != static_cast<int>(State::Win)) {
        // Lines show levels counted from 1, as the screen does.
        std::printf("level %d played with %d drops, %d fails\n", m_Level + 1, m_LevelDrops, m_LevelFails);
        std::fflush(stdout);
        ++levelsWon;
        // Lets only the first Started frame after a win restart the clock, not every frame of
        // play.
        m_Won = true;
        m_LevelDrops = m_AttemptDrops = m_LevelFails = 0;
    } else if (state == static_cast<int>(State::Fail) && m_State != static_cast<int>(State::Fail)) {
        PrintFail(now);
    } else if (attempt > m_Attempt) {
        // A restart: the fail panel's, or one without a fail (a full board after a win), which
        // loses the attempt just the same.
        if (!m_AttemptFailed) PrintFail(now);
        m_AttemptStart = now;
        m_AttemptDrops = 0;
        // Re-arms the fail line, which prints once per attempt.
        m_AttemptFailed = false;
    } else if (state == static_cast<int>(State::Started) && m_Won) {
        // The win's sequence is over: the next level begins.
        m_LevelStart = m_AttemptStart = now;
        m_AttemptDrops = 0;
        m_AttemptFailed = false;
        m_Won = false;
    }
    m_State = state;
    m_Level = level;
    m_Attempt = attempt;
}
