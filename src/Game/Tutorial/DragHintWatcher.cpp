/*
 * Shows a drag hint in the early levels once the player has been idle for a while. Update counts
 * quiet time while Eligible holds, then asks FindMergingDrag for a move that would merge and hands
 * its two end points to the tutorial panel. A touch or a loss of eligibility resets the count and
 * stops the hint.
 */
#include "Game/Tutorial/DragHintWatcher.h"

#include <cmath>

#include "Core/GameData.h"
#include "Game/Board/GridBlock.h"
#include "Game/Board/GridManager.h"
#include "Game/Cards/Card.h"
#include "Game/Level/AutoPlayer.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "Game/Tutorial/TutorialPanel.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Input/Input.h"
#include "engine/Time/Time.h"
#include "engine/UI/Image.h"

bool DragHintWatcher::FindMergingDrag(Engine::Vector3& from, Engine::Vector3& to) {
    // The bot's choice of drop is the one shown; its thinking reads only the board and the hand.
    const AutoPlayer chooser;
    Card* card = nullptr;
    Engine::Vector3 centre;
    bool turn = false;
    // The hint shows only a drag from one point to another, so a move that needs a turn is
    // refused.
    if (!chooser.ChooseMove(card, centre, turn) || turn || !card) return false;
    const GridManager* grid = GridManager::Instance();
    if (!grid) return false;
    const std::vector<GridBlock*> blocks = card->GetGridBlocks();
    if (blocks.empty()) return false;
    // The cells as the bot aimed them: a pair along its axis snapped to x or z, its centre
    // midway between its blocks.
    Engine::Vector3 half;
    if (blocks.size() > 1) {
        // The sign keeps block 0 at centre - half. For blocks at x 0 and 1, half is 0.5 in x, so a
        // centre at x 3.5 tests points at x 3 and 4.
        const Engine::Vector3 d = blocks[1]->transform().position() - blocks[0]->transform().position();
        half = std::abs(d.x) >= std::abs(d.z) ? Engine::Vector3(d.x >= 0.0f ? 0.5f : -0.5f, 0, 0)
                                              : Engine::Vector3(0, 0, d.z >= 0.0f ? 0.5f : -0.5f);
    }
    bool merges = false;
    for (std::size_t i = 0; i < blocks.size() && i < 2; ++i) {
        const GridManager::Index cell = GridManager::WorldPointToIndex(i == 0 ? centre - half : centre + half);
        std::vector<GridManager::Index> visited{cell};
        if (grid->GetMergeCells(blocks[i], cell, visited).size() >= 2) merges = true;
    }
    if (!merges) return false;
    // The end points are written only on success; after a false return they hold nothing to use.
    from = card->m_InputImage ? card->m_InputImage->transform().position() : card->transform().position();
    to = centre;
    return true;
}

// Looks the game up again whenever the cached Ref is empty. Level m_LastLevel itself still counts.
bool DragHintWatcher::Eligible() {
    if (!m_Game) m_Game = Engine::FindFirst<BrickwiseGameManager>();
    const BrickwiseGameManager* game = m_Game.Get();
    if (!game || game->gameState() != Quillmoor::Core::GameManager::GameState::Started) return false;
    const int level = game->gameData().progressionLevel;
    return level >= 1 && level <= m_LastLevel;
}

void DragHintWatcher::Update() {
    TutorialPanel* panel = m_TutorialPanel.Get();
    if (!panel) return;
    const bool touched = Engine::Input::GetMouseButton(0) || Engine::Input::GetMouseButtonDown(0);
    // Comes before the IsShown check, so that a touch can end a hint already on screen.
    if (touched || !Eligible()) {
        m_Idle = 0.0f;
        if (panel->IsShown()) panel->StopTutorial();
        return;
    }
    if (panel->IsShown()) return;
    m_Idle += Engine::Time::deltaTime;
    // Resetting the count after a failed search also keeps the move search from running every
    // frame.
    if (m_Idle < m_IdleSeconds) return;
    Engine::Vector3 from, to;
    if (FindMergingDrag(from, to))
        panel->StartTutorial(from, to);
    else
        m_Idle = 0.0f;  // nothing to show now: look again after another quiet spell
}
