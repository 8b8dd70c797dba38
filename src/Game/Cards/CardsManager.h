#pragma once
#include <vector>

#include "Utilities/SingletonComponent.h"
#include "engine/Core/Event.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector3.h"

class Card;
class CardsPile;

// The hand as the rest of the game sees it: selection, adding a dealt hand, and the news that the
// last card has been played.
class CardsManager : public SingletonComponent<CardsManager> {
public:
    Engine::Prefab m_CardTemplate;  // kept for authored data; the chest makes the cards
    Engine::Ref<CardsPile> m_Cards;

    // The last card of the hand has been played; the orchestrator deals a new hand.
    static inline Engine::Event<> OnNoCardsLeft;

    void SelectCard(Card* card);
    // The selected card, or nullptr.
    Card* GetSelected() const;
    void Deselect();
    // Takes the selected card out of the hand; raises OnNoCardsLeft when that emptied it.
    void RemoveSelected();
    // Adds the cards in order and lays the row out once, so they move from where they were made
    // into their places.
    void AddCards(const std::vector<Card*>& cards);
    Engine::Vector3 GetInitialCardPosition() const;
    void EmptyHand();
    void ActivateHand(bool _IsActive);
};
