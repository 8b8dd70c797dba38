#include "Game/Level/AutoPlayer.h"

#include <cmath>
#include <limits>

#include "Core/UIManager.h"
#include "Game/Board/BlockType.h"
#include "Game/Board/EvolutionLinesSO.h"
#include "Game/Board/GridBlock.h"
#include "Game/Board/GridCell.h"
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
#include "engine/Time/Time.h"
#include "engine/Tween/Tweens.h"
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
    // The fail panel is up: tap its restart button as a player would.
    if (!fail || !fail->gameObject().activeInHierarchy()) {
        m_FailShownFrames = 0;
        return false;
    }
    // A player reads the panel before pressing: it stays up for a moment in --autoplay too.
    if (++m_FailShownFrames < m_FailReadFrames) return true;
    m_FailShownFrames = 0;
    // Every press goes through the input queue, so a recorded game replays it; with neither
    // button there the bot waits, as a player would have to.
    if (!Tap(fail->m_RestartButton.Get())) TapRestart();
    return true;
}

bool AutoPlayer::TapRestart() {
    const BrickwiseGameManager* game = m_Game.Get();
    const Quillmoor::Core::UIManager* ui = game ? game->m_UIManager.Get() : nullptr;
    return ui && Tap(dynamic_cast<const Quillmoor::UI::UIButton*>(ui->m_RestartPanel.Get()));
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
            if (m_Strategy == Strategy::Careful) {
                StepCareful(*game);
                return;
            }
            if (PressRestartIfFailed() || PressPlayInTown() || PressClaimIfShown()) {
                m_Wait = m_FailShownFrames > 0 ? 0 : 60;
                return;
            }
            if (game->gameState() != Quillmoor::Core::GameManager::GameState::Started) return;
            const CardGridInputManager* input = game->m_Input();
            if (!input || !input->enabled()) return;
            if (Engine::Time::timeAsDouble - m_LastDrop < m_PaceSeconds) return;
            Card* card = nullptr;
            Vector3 centre;
            bool turn = false;
            if (!ChooseMove(card, centre, turn)) {
                // Nothing fits but no fail came (the board filled while a win played out): the
                // player would use the restart button.
                const CardsManager* cards = CardsManager::Instance();
                if (cards && cards->m_Cards && cards->m_Cards->Count() > 0) TapRestart();
                m_Wait = 60;
                return;
            }
            BeginDrag(card, centre);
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
                m_LastDrop = Engine::Time::timeAsDouble;
                if (m_Strategy == Strategy::Careful) {
                    // Its merges play out before the next look (or for a few seconds, should the
                    // board come out otherwise than foreseen).
                    m_Expected = m_Planned;
                    m_Settling = true;
                    m_Wait = 2;
                }
            }
            return;
        }
    }
}

// ---- the careful bot ----------------------------------------------------------------------------

namespace {

constexpr double kSettleLimit = 8.0;  // seconds a drop's merges may take (a high merge plays for seconds)
constexpr double kStuckLimit = 3.0;   // seconds with nothing fitting and no fail before it restarts
constexpr int kRestartFrames = 150;   // the board's cells grow back in after a restart
constexpr int kMaxTurnsPerCard = 3;

// The cell step from a two-block card's first block to its second, as the card lies now.
GridManager::Index SecondStep(const std::vector<GridBlock*>& blocks) {
    const Vector3 d = blocks[1]->transform().position() - blocks[0]->transform().position();
    if (std::fabs(d.x) >= std::fabs(d.z)) return {d.x >= 0 ? 1 : -1, 0};
    return {0, d.z >= 0 ? 1 : -1};
}

}  // namespace

bool AutoPlayer::ChooseCarefulMove(Card*& bestCard, Vector3& centre, int& turns, CarefulPlanner::Board& after) const {
    const GridManager* grid = GridManager::Instance();
    const CardsManager* cards = CardsManager::Instance();
    const BrickwiseGameManager* game = m_Game.Get();
    if (!grid || !cards || !cards->m_Cards || !game) return false;
    const CarefulPlanner::Board board = CarefulPlanner::FromGrid(*grid, game->m_EvolutionLinesSO);
    std::vector<CarefulPlanner::Card> hand;
    std::vector<Card*> handCards;
    for (Engine::GameObject* go : cards->m_Cards->Cards()) {
        Card* card = go ? go->GetComponent<Card>() : nullptr;
        if (!card) continue;
        const std::vector<GridBlock*> blocks = card->GetGridBlocks();
        if (blocks.empty()) continue;
        CarefulPlanner::Card c;
        c.count = blocks.size() > 1 ? 2 : 1;
        for (int i = 0; i < c.count; ++i) {
            c.type[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(blocks[static_cast<std::size_t>(i)]->m_Type);
            c.level[static_cast<std::size_t>(i)] =
                static_cast<std::int8_t>(blocks[static_cast<std::size_t>(i)]->m_MergeLevel);
        }
        if (c.count > 1) {
            // A quarter turn (+90 degrees about Y) takes (x, z) to (z, -x).
            c.second[0] = SecondStep(blocks);
            for (int t = 1; t < CarefulPlanner::kTurns; ++t) {
                const GridManager::Index p = c.second[static_cast<std::size_t>(t - 1)];
                c.second[static_cast<std::size_t>(t)] = {p.y, -p.x};
            }
        }
        hand.push_back(c);
        handCards.push_back(card);
    }
    CarefulPlanner::Move move;
    if (!CarefulPlanner::Choose(board, hand, move)) return false;
    const CarefulPlanner::Card& chosen = hand[static_cast<std::size_t>(move.card)];
    bestCard = handCards[static_cast<std::size_t>(move.card)];
    turns = move.turns;
    // The card's centre sits halfway between its blocks.
    centre = Vector3(static_cast<float>(move.first.x), 0, static_cast<float>(move.first.y));
    if (chosen.count > 1)
        centre +=
            Vector3(0.5f * static_cast<float>(chosen.second[0].x), 0, 0.5f * static_cast<float>(chosen.second[0].y));
    after = board;
    CarefulPlanner::Drop(after, chosen, move.turns, move.first);
    return true;
}

bool AutoPlayer::BoardIsAsExpected() const {
    const GridManager* grid = GridManager::Instance();
    const BrickwiseGameManager* game = m_Game.Get();
    if (!grid || !game) return true;
    const CarefulPlanner::Board now = CarefulPlanner::FromGrid(*grid, game->m_EvolutionLinesSO);
    if (now.width != m_Expected.width || now.height != m_Expected.height) return true;
    for (int i = 0; i < now.width * now.height; ++i) {
        const auto& a = now.cells[static_cast<std::size_t>(i)];
        const auto& b = m_Expected.cells[static_cast<std::size_t>(i)];
        if (a.type != b.type || (a.type >= 0 && a.level != b.level)) return false;
    }
    return true;
}

bool AutoPlayer::HandIsStill() const {
    const CardsManager* cards = CardsManager::Instance();
    if (!cards || !cards->m_Cards) return false;
    if (Engine::Tweens::IsTweening(&cards->m_Cards->transform())) return false;
    for (Engine::GameObject* go : cards->m_Cards->Cards()) {
        const Card* card = go ? go->GetComponent<Card>() : nullptr;
        if (card && (card->m_Rotating || Engine::Tweens::IsTweening(&card->transform()))) return false;
    }
    return true;
}

void AutoPlayer::BeginDrag(Card* card, const Vector3& centre) {
    m_Card = card;
    m_Target = centre;
    m_Start = ScreenOf(card->m_InputImage ? card->m_InputImage->transform().position() : card->transform().position());
    Press(m_Start);
}

void AutoPlayer::StepCareful(BrickwiseGameManager& game) {
    const double now = Engine::Time::timeAsDouble;
    if (PressRestartIfFailed() || PressPlayInTown() || PressClaimIfShown()) {
        m_Settling = false;
        m_StuckSince = -1.0;
        // While it reads the fail panel it looks every frame; once it has pressed, the board's
        // cells grow back in before it plays.
        m_Wait = m_FailShownFrames > 0 ? 0 : kRestartFrames;
        return;
    }
    if (game.gameState() != Quillmoor::Core::GameManager::GameState::Started) {
        m_StuckSince = -1.0;
        return;
    }
    const CardGridInputManager* input = game.m_Input();
    if (!input || !input->enabled()) return;
    if (m_Settling) {
        if (!BoardIsAsExpected()) {
            if (now - m_LastDrop < kSettleLimit) return;
            ++surprises;
        }
        m_Settling = false;
    }
    if (!HandIsStill() || now - m_LastDrop < m_PaceSeconds) return;
    Card* card = nullptr;
    Vector3 centre;
    int turns = 0;
    if (!ChooseCarefulMove(card, centre, turns, m_Planned)) {
        // Nothing fits: the fail comes a second after the drop. Should none come (the board
        // filled while a win played out), the player would use the restart button.
        if (m_StuckSince < 0.0) m_StuckSince = now;
        const CardsManager* cards = CardsManager::Instance();
        if (now - m_StuckSince > kStuckLimit && cards && cards->m_Cards && cards->m_Cards->Count() > 0) {
            TapRestart();
            m_StuckSince = -1.0;
            m_Wait = kRestartFrames;
        }
        return;
    }
    m_StuckSince = -1.0;
    if (turns > 0 && m_Card.Get() == card && m_TurnsOnCard >= kMaxTurnsPerCard) turns = 0;
    if (m_Card.Get() != card) m_TurnsOnCard = 0;
    BeginDrag(card, centre);
    if (turns > 0) {
        // A tap turns the card a quarter; the bot looks again once the turn is over.
        ++m_TurnsOnCard;
        m_Phase = Phase::Turning;
        return;
    }
    m_TurnsOnCard = 0;
    m_Phase = Phase::Pressed;
}
