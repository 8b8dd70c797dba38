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
#include "Game/Panels/MainScenePanel.h"
#include "Game/Town/TownManager.h"
#include "UI/FailPanel.h"
#include "UI/LevelNewMaterialPanel.h"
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
        // The pair's direction on the board as the card lies now, snapped to an axis, so a card
        // still scaling in or turning is aimed as it will lie.
        GridManager::Index dir{1, 0};
        if (blocks.size() > 1) {
            const Vector3 d = blocks[1]->transform().position() - blocks[0]->transform().position();
            if (std::abs(d.x) >= std::abs(d.z))
                dir = {d.x >= 0.0f ? 1 : -1, 0};
            else
                dir = {0, d.z >= 0.0f ? 1 : -1};
        }
        for (int turn = 0; turn < (blocks.size() > 1 ? 2 : 1); ++turn) {
            // A quarter turn (+90 degrees about Y) takes (x, z) to (z, -x).
            const GridManager::Index step = turn ? GridManager::Index{dir.y, -dir.x} : dir;
            for (int x = 0; x < grid->m_Size.x; ++x)
                for (int y = 0; y < grid->m_Size.y; ++y) {
                    // The first block on (x, y); the card's centre lies midway between its blocks.
                    std::vector<GridManager::Index> cells{{x, y}};
                    Vector3 c(static_cast<float>(x), 0, static_cast<float>(y));
                    if (blocks.size() > 1) {
                        cells.push_back({x + step.x, y + step.y});
                        c += Vector3(0.5f * static_cast<float>(step.x), 0, 0.5f * static_cast<float>(step.y));
                    }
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
    if (!fail || !fail->gameObject().activeInHierarchy()) {
        m_FailShownFrames = 0;
        return false;
    }
    // A player reads the panel before pressing: it stays up for a moment in --autoplay too.
    if (++m_FailShownFrames < m_FailReadFrames) return true;
    m_FailShownFrames = 0;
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

bool AutoPlayer::Tap(const Quillmoor::UI::UIButton* button) {
    if (!button || !button->gameObject().activeInHierarchy()) return false;
    const Engine::Button* hit = button->m_Button.Get();
    if (hit && !hit->interactable) return false;
    const auto* rect = button->gameObject().GetComponent<Engine::RectTransform>();
    if (!rect) return false;
    const Vector2 p = rect->GetScreenRect().center();
    Engine::InputSource::PointerDown(p.x, p.y);
    Engine::InputSource::PointerUp(p.x, p.y);
    return true;
}

bool AutoPlayer::PressClaimIfShown() {
    const BrickwiseGameManager* game = m_Game.Get();
    const Quillmoor::Core::UIManager* ui = game ? game->m_UIManager.Get() : nullptr;
    const Quillmoor::UI::LevelNewMaterialPanel* panel = ui ? ui->m_LevelNewMaterialPanel.Get() : nullptr;
    if (!panel || !panel->gameObject().activeInHierarchy()) return false;
    return Tap(panel->m_ClaimButton.Get());
}

bool AutoPlayer::PressPlayInTown() {
    const BrickwiseGameManager* game = m_Game.Get();
    const Quillmoor::Core::UIManager* ui = game ? game->m_UIManager.Get() : nullptr;
    const MainScenePanel* town = ui ? ui->m_MainScenePanel.Get() : nullptr;
    if (!town || !town->gameObject().activeInHierarchy()) return false;
    return Tap(town->m_PlayButton.Get());
}

bool AutoPlayer::HoldWhileBuilding() {
    const TownManager* town = TownManager::Instance();
    const bool building = town && town->IsBuilding();
    // A finger in the middle of the screen, above the gauge and clear of every button.
    const Engine::Camera* cam = Engine::Camera::main();
    const Vector2 p = cam ? Vector2(cam->pixelWidth() * 0.5f, cam->pixelHeight() * 0.55f) : Vector2(100, 100);
    if (building && !m_Holding) {
        Engine::InputSource::PointerDown(p.x, p.y);
        m_Holding = true;
    } else if (!building && m_Holding) {
        Engine::InputSource::PointerUp(p.x, p.y);
        m_Holding = false;
    }
    return building || m_Holding;
}

void AutoPlayer::Update() {
    if (!m_DrivenFromOutside) Step();
}

void AutoPlayer::Step() {
    BrickwiseGameManager* game = m_Game.Get();
    if (!game) return;
    if (HoldWhileBuilding()) return;
    if (m_Wait > 0) {
        --m_Wait;
        return;
    }
    switch (m_Phase) {
        case Phase::Waiting: {
            if (PressRestartIfFailed() || PressPlayInTown() || PressClaimIfShown()) {
                m_Wait = m_FailShownFrames > 0 ? 0 : 60;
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
