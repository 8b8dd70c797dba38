#pragma once
#include <vector>

#include "Core/InputManager.h"
#include "engine/Core/Event.h"
#include "engine/Core/Ref.h"
#include "engine/Core/Subscriptions.h"
#include "engine/Math/Plane.h"
#include "engine/Math/Vector2Int.h"
#include "engine/Math/Vector3.h"

class Card;
class GridBlock;

// Turns touches into card moves: a card whose drag begins follows the finger over the board, the
// cells under its blocks are worked out every frame, and on release it either drops its blocks
// into those cells (when all were free in the last held frame) or goes back to the hand. The
// orchestrator switches it off to block play.
class CardGridInputManager : public Quillmoor::Core::InputManager {
public:
    using Index = Engine::Vector2Int;

    Engine::Plane m_GroundPlane{Engine::Vector3::up(), Engine::Vector3::zero()};  // the dragged card moves on it
    Engine::Plane m_CardsPlane;                                                   // faces the camera through the hand
    Engine::Ref<Card> m_Selected;
    bool m_IsSnapped = false;  // in the last held frame every block was over a free cell

    // (blocks, cells): block i over cell i. Raised every held frame in which the whole card lies
    // over free cells.
    static inline Engine::Event<const std::vector<GridBlock*>&, const std::vector<Index>&> OnBlockOverCell;
    // (blocks, cells): raised once, on a successful drop, after the card left the hand.
    static inline Engine::Event<const std::vector<GridBlock*>&, const std::vector<Index>&> OnBlockInsertCell;
    // A card began a quarter turn (forwarded from Card::OnRotate while enabled).
    static inline Engine::Event<Card*> OnCardRotated;

    Engine::Vector3 m_InputTouchCorrection;  // touch point to card centre at pick-up; height always 0
    Engine::Vector3 m_InputGap{0, 0, 1};     // keeps the card above the finger, up the screen
    std::vector<Index> m_LastSnappedIndexes;
    std::vector<GridBlock*> m_DragBlocks;  // scratch lists of a drag frame
    std::vector<Index> m_DragCells;
    std::vector<GridBlock*> m_DropBlocks;  // and of a drop, which the drop's listeners read
    std::vector<Index> m_DropCells;

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    // A card's drag begin (true) or end (false); only a drag begin while no card is held counts.
    void OnClickCard(Card* card, bool click);
    // Sends a held card back to the hand and switches the board's preview off.
    void DeselectCurrentBlock();
    void BlockMerged() {}

    // The cells under a card's blocks (block i over cell i): one block takes the cell its centre
    // is over; a pair takes two side-by-side cells along its axis, the pair's centre between them,
    // so the two cells always differ and touch whatever the card's scale or turn animation.
    static void CardCells(const std::vector<GridBlock*>& blocks, std::vector<Index>& out);

private:
    void Drag(Card& card);
    void Release(Card& card);
    void ForwardRotate(Card* card) { OnCardRotated(card); }
    // Plane through `point` facing the camera the way the hand does.
    Engine::Plane CardsPlaneThrough(const Engine::Vector3& point) const;

    Engine::Subscriptions m_Subscriptions;
};
