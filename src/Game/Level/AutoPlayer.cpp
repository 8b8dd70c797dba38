#include "Game/Level/AutoPlayer.h"

#include <cmath>
#include <limits>

#include "Core/UIManager.h"
#include "Game/Board/GridBlock.h"
#include "Game/Board/GridManager.h"
#include "Game/Cards/Card.h"
#include "Game/Cards/CardGridInputManager.h"
#include "Game/Cards/CardsManager.h"
#include "Game/Cards/CardsPile.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "UI/FailPanel.h"
#include "UI/UIButton.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Input/InputSource.h"
#include "engine/Render/Camera.h"
#include "engine/UI/Button.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/RectTransform.h"

using Engine::Vector2;
using Engine::Vector3;

Vector2 AutoPlayer::ScreenOf(const Vector3& world) const {
    const Engine::Camera* cam = Engine::Camera::main();
    if (!cam) return {};
    const Vector3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
}

void AutoPlayer::Press(const Vector2& p) { Engine::InputSource::PointerDown(p.x, p.y); }
void AutoPlayer::Move(const Vector2& p) { Engine::InputSource::PointerMove(p.x, p.y); }

bool AutoPlayer::ChooseMove(Card*& bestCard, Vector3& bestCentre, bool& bestTurn) const {
    const GridManager* grid = GridManager::Instance();
    const CardsManager* cards = CardsManager::Instance();
    if (!grid || !cards || !cards->m_Cards) return false;
    float best = -std::numeric_limits<float>::infinity();
    bool found = false;
    for (Engine::GameObject* go : cards->m_Cards->Cards()) {
        Card* card = go ? go->GetComponent<Card>() : nullptr;
        if (!card) continue;
        const std::vector<GridBlock*> blocks = card->GetGridBlocks();
        if (blocks.empty()) continue;
        const Vector3 centre = card->transform().position();
        // Each block's place relative to the card's centre, as the card is turned now and after a
        // quarter turn (+90 degrees about Y takes (x, z) to (z, -x)).
        for (int turn = 0; turn < (blocks.size() > 1 ? 2 : 1); ++turn) {
            std::vector<Vector3> rel;
            for (const GridBlock* b : blocks) {
                const Vector3 d = b->transform().position() - centre;
                rel.push_back(turn ? Vector3(d.z, 0, -d.x) : Vector3(d.x, 0, d.z));
            }
            for (int x = 0; x < grid->m_Size.x; ++x)
                for (int y = 0; y < grid->m_Size.y; ++y) {
                    // The card's centre that puts its first block on (x, y).
                    const Vector3 c = Vector3(static_cast<float>(x), 0, static_cast<float>(y)) - rel[0];
                    std::vector<GridManager::Index> cells;
                    for (const Vector3& r : rel) cells.push_back(GridManager::WorldPointToIndex(c + r));
                    if (!grid->IsCellAvaliable(cells)) continue;
                    float score = turn ? -0.5f : 0.0f;
                    for (std::size_t i = 0; i < blocks.size(); ++i) {
                        std::vector<GridManager::Index> visited{cells[i]};
                        const auto equal = grid->GetMergeCells(blocks[i], cells[i], visited).size();
                        score += equal >= 2 ? 10.0f + static_cast<float>(equal) : static_cast<float>(equal) * 3.0f;
                    }
                    // Otherwise keep the board tidy: fill from the bottom left.
                    score -= 0.05f * static_cast<float>(y) + 0.01f * static_cast<float>(x);
                    if (score > best) {
                        best = score;
                        bestCard = card;
                        bestCentre = c;
                        bestTurn = turn == 1;
                        found = true;
                    }
                }
        }
    }
    return found;
}

bool AutoPlayer::PressRestartIfFailed() {
    const BrickwiseGameManager* game = m_Game.Get();
    Quillmoor::Core::UIManager* ui = game ? game->m_UIManager.Get() : nullptr;
    Quillmoor::UI::FailPanel* fail = ui ? ui->m_FailPanel.Get() : nullptr;
    // The fail panel is up (the game state reads Paused then: hiding the settings gear pauses):
    // tap its restart button as a player would.
    if (!fail || !fail->gameObject().activeInHierarchy()) return false;
    const Quillmoor::UI::UIButton* restart = fail->m_RestartButton.Get();
    const auto* rect = restart ? restart->gameObject().GetComponent<Engine::RectTransform>() : nullptr;
    if (rect && restart->gameObject().activeInHierarchy()) {
        const Vector2 p = rect->GetScreenRect().center();
        Engine::InputSource::PointerDown(p.x, p.y);
        Engine::InputSource::PointerUp(p.x, p.y);
    } else {
        ui->Restart();
    }
    return true;
}

void AutoPlayer::Update() {
    if (!m_DrivenFromOutside) Step();
}

void AutoPlayer::Step() {
    BrickwiseGameManager* game = m_Game.Get();
    if (!game) return;
    if (m_Wait > 0) {
        --m_Wait;
        return;
    }
    switch (m_Phase) {
        case Phase::Waiting: {
            if (PressRestartIfFailed()) {
                m_Wait = 60;
                return;
            }
            if (game->gameState() != Quillmoor::Core::GameManager::GameState::Started) return;
            const CardGridInputManager* input = game->m_Input();
            if (!input || !input->enabled()) return;
            Card* card = nullptr;
            Vector3 centre;
            bool turn = false;
            if (!ChooseMove(card, centre, turn)) {
                // Nothing fits but no fail came (the board filled while a win played out): the
                // player would use the restart button.
                const CardsManager* cards = CardsManager::Instance();
                if (cards && cards->m_Cards && cards->m_Cards->Count() > 0)
                    if (Quillmoor::Core::UIManager* ui = game->m_UIManager.Get()) ui->Restart();
                m_Wait = 60;
                return;
            }
            m_Card = card;
            m_Target = centre;
            m_Start = ScreenOf(card->m_InputImage ? card->m_InputImage->transform().position()
                                                  : card->transform().position());
            Press(m_Start);
            m_Phase = turn ? Phase::Turning : Phase::Pressed;
            return;
        }
        case Phase::Turning:
            // A tap on a two-block card turns it; look again once the turn is over.
            Engine::InputSource::PointerUp(m_Start.x, m_Start.y);
            m_Phase = Phase::Waiting;
            m_Wait = 20;
            return;
        case Phase::Pressed:
            // Past the drag threshold: the card is picked up.
            Move(m_Start + Vector2(0, Engine::EventSystem::ScaledDragThreshold() + 4.0f));
            m_Phase = Phase::Carrying;
            m_Step = 0;
            return;
        case Phase::Carrying: {
            const CardGridInputManager* input = game->m_Input();
            if (!m_Card || !input) {
                m_Phase = Phase::Waiting;
                return;
            }
            const Vector2 to = ScreenOf(m_Target - input->m_InputGap - input->m_InputTouchCorrection);
            ++m_Step;
            const float t = std::min(1.0f, static_cast<float>(m_Step) / static_cast<float>(m_DragFrames));
            const Vector2 p = m_Start + (to - m_Start) * t;
            if (m_Step <= m_DragFrames) {
                Move(p);
            } else {
                Engine::InputSource::PointerUp(to.x, to.y);
                ++moves;
                m_Phase = Phase::Waiting;
                m_Wait = m_FramesBetweenMoves;
            }
            return;
        }
    }
}
