#pragma once
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector3.h"

// The cards of the hand in a row. Each card hangs under a holder of its own; the layout places
// the holders and moves (or jumps) the cards into them.
class CardsPile : public Engine::Component {
public:
    // The row: holder i sits at (startX + width * i, height + yPerCard * i, zDistance * i). Each
    // card sits slightly lower than the one before, so overlapping cards never fight for depth.
    float height = 0.5f;
    float width = 1.0f;
    float startX = -1.0f;
    float yPerCard = -0.005f;
    float zDistance = 0.0f;
    float moveDuration = 0.5f;  // seconds a card takes to move into its place
    // Left-handed play: the row runs the other way round the pile's centre, the first card on
    // the right.
    bool mirrored = false;
    Engine::Prefab cardHolderTemplate;
    // Selection offsets; kept for authored data, the layout does not use them.
    float selectionGap = 0.5f;
    float selectionOut = 0.1f;
    float selectionOffset = 1.5f;

    int selected = -1;                                              // position of the selected card, -1 for none
    std::vector<Engine::Ref<Engine::GameObject>> cards;             // parallel to cardsHolders
    std::vector<Engine::Ref<Engine::GameObject>> cardsHolders;      // one holder per card
    Engine::Event<int> OnCountChanged;                              // the new count
    bool updatePositions = false;                                   // the pile changed this frame
    std::vector<Engine::Ref<Engine::GameObject>> forceSetPosition;  // jump into place at the next layout

    int Count() const { return static_cast<int>(cards.size()); }
    // A copy of the card list (cards destroyed behind the pile's back are left out).
    std::vector<Engine::GameObject*> Cards() const;

    void Add(Engine::GameObject* card, bool moveAnimation);
    // Adds at `index` (-1: at the end) with a new holder. The layout is not recomputed; without
    // moveAnimation the card jumps into place at the next layout.
    void Add(Engine::GameObject* card, int index, bool moveAnimation);
    // World position of the first holder; the origin for an empty pile.
    Engine::Vector3 GetInitialCardPosition() const;
    // Takes a card out of the pile; it stays where it is in the world. The other cards keep their
    // places until the next layout. A card that is not in the pile is ignored.
    void Remove(Engine::GameObject* card);
    void RemoveAt(int index);
    void RemoveAll();
    // Takes every card out and shrinks it away (each is destroyed once it has shrunk).
    void EmptyHand();
    // Grows the whole pile in (true) or shrinks it away (false).
    void ActivateHand(bool _IsActive);
    // The row layout: every card moves (or jumps) to its holder, keeping its quarter turns.
    void UpdatePositions();
    // Mirrors the row (or puts it back); the cards move to their new places at once.
    void SetMirrored(bool _IsMirrored);

    void Select(Engine::GameObject* card);
    void Select(int i);
    void RemoveSelected();
    Engine::GameObject* GetSelected() const;
    // Clears the selection and lays the row out again: every card, a dragged one included, goes
    // back to its holder.
    void Deselect();
    // The number of blocks of each card, in pile order.
    std::vector<int> GetBlockSizesOnHand() const;
    // The same into `out`, whose storage is kept: the fail check asks after every drop.
    void FillBlockSizesOnHand(std::vector<int>& out) const;

    void LateUpdate() override { updatePositions = false; }

private:
    int IndexOf(const Engine::GameObject* card) const;
    // Drops entry i from both lists and lets go of the card, which stays where it is.
    Engine::GameObject* Detach(int i);
};
