/*
 * Keeps the hand as two parallel lists, cards and holders, which are changed together so that
 * index i means the same card in both. Adding and removing only edit the lists and the selected
 * index; UpdatePositions then places the holders and brings each card to its own. Entries are weak
 * in effect: a card destroyed elsewhere leaves an empty reference, which the loops here have to
 * expect.
 */
#include "Game/Cards/CardsPile.h"

#include <algorithm>

#include "Game/Cards/Card.h"
#include "engine/Core/Debug.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/Tweens.h"

using Engine::GameObject;
using Engine::Vector3;

std::vector<GameObject*> CardsPile::Cards() const {
    std::vector<GameObject*> out;
    for (const auto& c : cards)
        if (GameObject* g = c.Get()) out.push_back(g);
    return out;
}

// Null is refused up front because an entry whose card was destroyed also reads as null and would
// match.
int CardsPile::IndexOf(const GameObject* card) const {
    if (!card) return -1;
    for (int i = 0; i < Count(); ++i)
        if (cards[static_cast<std::size_t>(i)].Get() == card) return i;
    return -1;
}

void CardsPile::Add(GameObject* card, bool moveAnimation) { Add(card, -1, moveAnimation); }

void CardsPile::Add(GameObject* card, int index, bool moveAnimation) {
    if (!card) return;
    if (IndexOf(card) >= 0) {
        Engine::Debug::LogWarning("CardsPile: a card is already in the hand and is not added twice");
        return;
    }
    // An index equal to Count() is valid and inserts after the last card.
    if (index < -1 || index > Count()) {
        Engine::Debug::LogWarning("CardsPile: insert position " + std::to_string(index) + " is outside the hand of " +
                                  std::to_string(Count()) + " cards; the card goes to the end");
        index = -1;
    }
    GameObject& holder = cardHolderTemplate ? Engine::Instantiate(cardHolderTemplate, &transform())
                                            : scene().CreateGameObject("CardHolder", &transform());
    if (index == -1) {
        cards.emplace_back(card);
        cardsHolders.emplace_back(&holder);
    } else {
        cards.insert(cards.begin() + index, Engine::Ref<GameObject>(card));
        cardsHolders.insert(cardsHolders.begin() + index, Engine::Ref<GameObject>(&holder));
        // The selection follows its card.
        if (selected >= index) ++selected;
    }
    updatePositions = true;
    if (!moveAnimation) forceSetPosition.emplace_back(card);
    // Listeners hear the new count before the layout has run, so the new holder isn't at its place
    // in the row yet.
    OnCountChanged(Count());
}

Vector3 CardsPile::GetInitialCardPosition() const {
    if (cardsHolders.empty() || !cardsHolders[0]) return Vector3::zero();
    return cardsHolders[0]->transform().position();
}

// Shared by Remove, RemoveAll and EmptyHand. The index must be in range; it isn't checked here.
// Raising OnCountChanged and setting updatePositions are left to the caller. Returns null when the
// card was already destroyed.
GameObject* CardsPile::Detach(int i) {
    const auto at = static_cast<std::size_t>(i);
    GameObject* holder = cardsHolders[at].Get();
    GameObject* card = cards[at].Get();
    cards.erase(cards.begin() + i);
    cardsHolders.erase(cardsHolders.begin() + i);
    // With card 2 selected, detaching entry 0 makes the selection 1, while detaching entry 2
    // clears it.
    if (selected == i)
        selected = -1;
    else if (selected > i)
        --selected;
    std::erase_if(forceSetPosition, [card](const Engine::Ref<GameObject>& r) { return !r || r.Get() == card; });
    if (card) {
        // A layout tween still running aims at a position local to the holder, so it has to stop
        // before the card changes parent.
        Engine::Tweens::Kill(&card->transform());
        card->transform().SetParent(nullptr, true);
    }
    // Only now: destroying the holder takes whatever still hangs under it.
    if (holder) Engine::Destroy(holder);
    return card;
}

void CardsPile::Remove(GameObject* card) {
    const int i = IndexOf(card);
    if (i < 0) return;
    Detach(i);
    updatePositions = true;
    OnCountChanged(Count());
}

void CardsPile::RemoveAt(int index) {
    if (index >= 0 && index < Count()) Remove(cards[static_cast<std::size_t>(index)].Get());
}

void CardsPile::RemoveAll() {
    while (Count() > 0) {
        // Remove ignores null, so without this branch a destroyed card would stay at the front and
        // the loop would never end.
        if (!cards[0]) {
            Detach(0);  // a card destroyed behind the pile's back: just drop its entry
            continue;
        }
        Remove(cards[0].Get());
    }
}

void CardsPile::EmptyHand() {
    while (Count() > 0) {
        GameObject* card = Detach(0);
        if (!card) continue;
        // The card has left the lists but lives on for the 0.3 seconds of the tween; the reference
        // lets the callback notice if it was destroyed meanwhile.
        Engine::Ref<GameObject> ref(card);
        Engine::Tweens::Scale(card->transform(), 0.0f, 0.3f).SetEase(Engine::Ease::OutSine).OnComplete([ref] {
            if (ref) Engine::Destroy(ref.Get());
        });
    }
    selected = -1;
}

void CardsPile::ActivateHand(bool _IsActive) {
    Engine::Tweens::Scale(transform(), _IsActive ? 1.0f : 0.0f, 0.3f).SetEase(Engine::Ease::OutQuad);
}

void CardsPile::UpdatePositions() {
    for (int i = 0; i < Count(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        GameObject* card = cards[at].Get();
        GameObject* holder = cardsHolders[at].Get();
        if (!card || !holder) continue;
        Engine::Transform& ct = card->transform();
        // The card hangs under the pile while its holder moves, so it isn't dragged along. Back
        // under the holder with its world position kept, it has a local offset that the tween
        // below can bring to zero.
        ct.SetParent(&transform(), true);
        const float fi = static_cast<float>(i);
        // With the default values, card 2 gets x = -1 + 1 * 2 = 1 and y = 0.5 - 0.005 * 2 = 0.49;
        // mirrored, x becomes -1.
        const float x = startX + width * fi;
        holder->transform().SetLocalPosition({mirrored ? -x : x, height + yPerCard * fi, zDistance * fi});
        ct.SetParent(&holder->transform(), true);
        // Only the turn about y is kept; any tilt about x or z is levelled out.
        const Vector3 turn{0, ct.localEulerAngles().y, 0};
        const auto jump = std::find_if(forceSetPosition.begin(), forceSetPosition.end(),
                                       [card](const Engine::Ref<GameObject>& r) { return r.Get() == card; });
        if (jump != forceSetPosition.end()) {
            // A jump is used up by one layout; later layouts move this card with tweens like the
            // others.
            forceSetPosition.erase(jump);
            ct.SetLocalPosition(Vector3::zero());
            ct.SetLocalEulerAngles(turn);
            ct.SetLocalScale(1.0f);
        } else {
            // A second layout can come before moveDuration has passed, and the old tweens would
            // then pull against the new ones.
            Engine::Tweens::Kill(&ct);
            Engine::Tweens::MoveLocal(ct, Vector3::zero(), moveDuration);
            Engine::Tweens::RotateLocalEuler(ct, turn, moveDuration);
            Engine::Tweens::Scale(ct, 1.0f, moveDuration);
        }
    }
}

void CardsPile::SetMirrored(bool _IsMirrored) {
    if (mirrored == _IsMirrored) return;
    mirrored = _IsMirrored;
    UpdatePositions();
}

void CardsPile::Select(GameObject* card) {
    const int i = IndexOf(card);
    if (i >= 0) selected = i;
}

void CardsPile::Select(int i) {
    if (i >= 0 && i < Count()) selected = i;
}

void CardsPile::RemoveSelected() {
    if (selected < 0) return;
    RemoveAt(selected);
    selected = -1;
    // Remove has just set this flag; clearing it leaves the removal unmarked, and the remaining
    // cards keep their places until the next UpdatePositions.
    updatePositions = false;
}

GameObject* CardsPile::GetSelected() const {
    if (selected < 0 || selected >= Count()) return nullptr;
    return cards[static_cast<std::size_t>(selected)].Get();
}

void CardsPile::Deselect() {
    selected = -1;
    UpdatePositions();
}

std::vector<int> CardsPile::GetBlockSizesOnHand() const {
    std::vector<int> out;
    FillBlockSizesOnHand(out);
    return out;
}

void CardsPile::FillBlockSizesOnHand(std::vector<int>& out) const {
    out.clear();
    for (const auto& c : cards) {
        const Card* card = c ? c->GetComponent<Card>() : nullptr;
        // A destroyed entry, or one without a Card, still adds a 0, so out[i] keeps matching card
        // i.
        out.push_back(card ? static_cast<int>(card->m_GridBlocks.size()) : 0);
    }
}
