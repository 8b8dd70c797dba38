/*
 * Forwards hand operations to the pile in m_Cards, and does nothing, or returns null or the
 * origin, while no pile is set. Cards cross this boundary as Card pointers and are turned into the
 * game objects the pile stores.
 */
#include "Game/Cards/CardsManager.h"

#include "Game/Cards/Card.h"
#include "Game/Cards/CardsPile.h"
#include "engine/Core/GameObject.h"

void CardsManager::SelectCard(Card* card) {
    if (m_Cards && card) m_Cards->Select(&card->gameObject());
}

Card* CardsManager::GetSelected() const {
    if (!m_Cards) return nullptr;
    Engine::GameObject* go = m_Cards->GetSelected();
    return go ? go->GetComponent<Card>() : nullptr;
}

void CardsManager::Deselect() {
    if (m_Cards) m_Cards->Deselect();
}

void CardsManager::RemoveSelected() {
    if (!m_Cards) return;
    const int before = m_Cards->Count();
    // The pile doesn't say whether it removed anything, so the counts on both sides of the call
    // are compared: 1 to 0 raises the event, 3 to 2 doesn't.
    m_Cards->RemoveSelected();
    // Only a removal that emptied the hand counts: an empty hand with nothing selected stays quiet.
    if (before > 0 && m_Cards->Count() == 0) OnNoCardsLeft();
}

void CardsManager::AddCards(const std::vector<Card*>& cards) {
    if (!m_Cards) return;
    for (Card* c : cards)
        if (c) m_Cards->Add(&c->gameObject(), true);
    m_Cards->UpdatePositions();
}

Engine::Vector3 CardsManager::GetInitialCardPosition() const {
    return m_Cards ? m_Cards->GetInitialCardPosition() : Engine::Vector3::zero();
}

void CardsManager::EmptyHand() {
    if (m_Cards) m_Cards->EmptyHand();
}

void CardsManager::ActivateHand(bool _IsActive) {
    if (m_Cards) m_Cards->ActivateHand(_IsActive);
}
