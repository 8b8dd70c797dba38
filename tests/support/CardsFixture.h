#pragma once
// The board of BoardFixture seen through the level's camera, with the hand, the chest and the
// placement input built from data/cards.json, and a stand-in orchestrator that forwards the
// placement events to the grid. Pointer helpers inject real events, one per frame.
#include <memory>
#include <string>
#include <vector>

#include "Game/Board/BlockData.h"
#include "Game/Board/GridBlock.h"  // before the board: GridCell.h needs it complete
#include "Scene/CardTemplates.h"
#include "engine/Core/Event.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"
#include "support/BoardFixture.h"

namespace Engine {
class Camera;
}
class Card;

namespace testing_cards {

class CardsFixture {
public:
    // A 5 x 6 board of free cells unless told.
    explicit CardsFixture(
        const std::string& board = ". . . . . / . . . . . / . . . . . / . . . . . / . . . . . / . . . . .");
    ~CardsFixture();

    testing_board::BoardFixture& board() { return *m_Board; }
    Engine::World& world() { return m_Board->world(); }
    CardsPile& pile() { return *cards.pile; }
    Chest& chest() { return *cards.chest; }
    CardGridInputManager& input() { return *cards.input; }
    CardsManager& manager() { return *cards.manager; }

    // Cards carrying exactly these blocks, made by the chest and added to the hand, in place.
    std::vector<Card*> Deal(const std::vector<std::vector<BlockData>>& hand);

    Engine::Vector2 ScreenOf(const Engine::Vector3& world) const;
    // Where the pointer must be for the dragged card's centre to sit at `cardCentre`.
    Engine::Vector2 PointerFor(const Engine::Vector3& cardCentre) const;
    // The screen point of the card's touch area centre.
    Engine::Vector2 TouchPointOf(const Card& card) const;

    void Press(const Engine::Vector2& p);
    void Move(const Engine::Vector2& p);
    void Release(const Engine::Vector2& p);
    // Presses on the card and moves just past the drag threshold: the drag begins.
    void PickUp(const Card& card);
    // Picks the card up, carries it so its centre sits at `cardCentre`, and lets go there.
    void DragTo(const Card& card, const Engine::Vector3& cardCentre);

    CardsScene cards;
    Engine::Camera* camera = nullptr;
    // What the orchestrator heard, in order: "NoCardsLeft", "Insert", "Over".
    std::vector<std::string> log;
    std::vector<std::vector<Engine::Vector2Int>> inserted;  // cells of each OnBlockInsertCell

private:
    std::unique_ptr<testing_board::BoardFixture> m_Board;
    Engine::Vector2 m_Pointer;
    Engine::EventToken m_Over, m_Insert, m_NoCards;
};

}  // namespace testing_cards
