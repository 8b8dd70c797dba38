/*
 * Puts a playable hand of cards over a BoardFixture board and plays it by pointer. The helpers
 * turn world points into screen points through the level's camera, feed them to InputSource and
 * step one frame. The placement input then raises its static events, and the handlers set up here
 * log them and pass them to the grid. A test normally calls Deal first, then PickUp or DragTo, and
 * reads `log`, `inserted` or the board.
 */
#include "support/CardsFixture.h"

#include "Game/Board/GridBlock.h"
#include "Game/Board/GridManager.h"
#include "Game/Cards/Card.h"
#include "Game/Cards/CardGridInputManager.h"
#include "Game/Cards/CardsManager.h"
#include "Game/Cards/CardsPile.h"
#include "Game/Cards/Chest.h"
#include "Scene/LevelTemplate.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Input/InputSource.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Screen.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Image.h"

using Engine::Vector2;
using Engine::Vector3;

namespace testing_cards {

CardsFixture::CardsFixture(const std::string& boardText) {
    // Screen state is static and may carry over from an earlier test, so it is reset before the
    // camera projects anything.
    Engine::Screen::Reset();
    // Must come first: its world holds the scene, and both content loaders need its evolution
    // lines.
    m_Board = std::make_unique<testing_board::BoardFixture>(boardText);
    Engine::Scene& scene = world().scene();
    const LevelContent level = LoadLevelContent("data/level.json", m_Board->lines());

    Engine::GameObject& cam = scene.CreateGameObject("Camera");
    cam.transform().SetPosition(level.cameraPosition);
    cam.transform().SetEulerAngles(level.cameraRotation);
    camera = &cam.AddComponent<Engine::Camera>();
    camera->SetFieldOfView(level.cameraFieldOfView);

    Engine::GameObject& root = scene.CreateGameObject("Cards");
    cards = BuildCardsScene(root, LoadCardsContent("data/cards.json", m_Board->lines()), &m_Board->lines());
    // Emptied before the first frame, so the blocks listed in the data file don't mix with those a
    // test deals.
    cards.chest->m_InitialBlockList.clear();
    Engine::GameObject& anchor = scene.CreateGameObject(kLevelHandAnchor);
    anchor.transform().SetPosition(level.handPosition);
    PlaceHand(cards, anchor.transform());

    using Blocks = const std::vector<GridBlock*>&;
    using Cells = const std::vector<Engine::Vector2Int>&;
    m_Over = CardGridInputManager::OnBlockOverCell.Add([this](Blocks blocks, Cells cells) {
        log.push_back("Over");
        GridManager& grid = m_Board->grid();
        // Called once before the loop rather than for each block, so a card of several blocks is
        // shown as a whole. blocks[i] belongs to cells[i], so the lists must be equally long.
        grid.BlockReleased();
        for (std::size_t i = 0; i < blocks.size(); ++i) grid.BlockOverCell(blocks[i], cells[i]);
    });
    m_Insert = CardGridInputManager::OnBlockInsertCell.Add([this](Blocks blocks, Cells cells) {
        log.push_back("Insert");
        // Copies the cells, since the event passes only a reference, and does so before the grid
        // acts on them.
        inserted.push_back(cells);
        m_Board->grid().InsertBlocks(blocks, cells);
    });
    m_NoCards = CardsManager::OnNoCardsLeft.Add([this] { log.push_back("NoCardsLeft"); });
    world().StepFrames(1);
}

// The handlers capture `this`, so they are removed while the board still exists. Clearing the
// input source keeps a pointer left down from reaching the next test.
CardsFixture::~CardsFixture() {
    CardGridInputManager::OnBlockOverCell.Remove(m_Over);
    CardGridInputManager::OnBlockInsertCell.Remove(m_Insert);
    CardsManager::OnNoCardsLeft.Remove(m_NoCards);
    Engine::InputSource::Clear();
}

std::vector<Card*> CardsFixture::Deal(const std::vector<std::vector<BlockData>>& hand) {
    const std::vector<Card*> dealt =
        chest().GetCards(chest().cardRoot(), static_cast<int>(hand.size()), {BlockType::Wood}, 0, hand);
    for (Card* c : dealt) pile().Add(&c->gameObject(), false);
    // Laid out once, after the last card is added, so the positions suit the full hand.
    // TouchPointOf reads those positions, so this has to come before any press.
    pile().UpdatePositions();
    world().StepFrames(1);
    return dealt;
}

Vector2 CardsFixture::ScreenOf(const Vector3& world) const {
    const Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

// While dragging, the card sits away from the pointer by these two offsets, so they are taken off
// in world space before projecting. If they add up to 1 along z, a centre at z = 3 needs the
// pointer at z = 2.
Vector2 CardsFixture::PointerFor(const Vector3& cardCentre) const {
    const CardGridInputManager& in = *cards.input;
    return ScreenOf(cardCentre - in.m_InputGap - in.m_InputTouchCorrection);
}

Vector2 CardsFixture::TouchPointOf(const Card& card) const {
    return ScreenOf(card.m_InputImage->transform().position());
}

// One event, then one frame, here and in Move and Release, so a press, a move and a release are
// never handled in the same frame.
void CardsFixture::Press(const Vector2& p) {
    m_Pointer = p;
    Engine::InputSource::PointerDown(p.x, p.y);
    world().StepFrames(1);
}

void CardsFixture::Move(const Vector2& p) {
    m_Pointer = p;
    Engine::InputSource::PointerMove(p.x, p.y);
    world().StepFrames(1);
}

void CardsFixture::Release(const Vector2& p) {
    m_Pointer = p;
    Engine::InputSource::PointerUp(p.x, p.y);
    world().StepFrames(1);
}

// The touch point is read before the press, as the card may move once held. With a threshold of 10
// the pointer travels 12 pixels, enough to count as a drag rather than a tap.
void CardsFixture::PickUp(const Card& card) {
    const Vector2 p = TouchPointOf(card);
    Press(p);
    Move(p + Vector2(0, Engine::EventSystem::ScaledDragThreshold() + 2.0f));
}

void CardsFixture::DragTo(const Card& card, const Vector3& cardCentre) {
    PickUp(card);
    // The carry gets a frame of its own, so the input sees the card over the target before the
    // release at the same point.
    Move(PointerFor(cardCentre));
    Release(PointerFor(cardCentre));
}

}  // namespace testing_cards
