/*
 * Logs each UI callback and passes it on as one of the card's events, raised only when something
 * is subscribed; drag begin and drag end share OnClick.
 */
#include "Game/Cards/CardInput.h"

#include "engine/Core/Debug.h"

void CardInput::OnBeginDrag(const Engine::PointerEventData& /*eventData*/) {
    Engine::Debug::Log("OnBeginDrag called.");
    if (!OnClick.empty()) OnClick(true);
}

void CardInput::OnEndDrag(const Engine::PointerEventData& /*eventData*/) {
    Engine::Debug::Log("OnEndDrag called.");
    if (!OnClick.empty()) OnClick(false);
}

void CardInput::OnPointerClick(const Engine::PointerEventData& /*eventData*/) {
    Engine::Debug::Log("OnPointerClick called.");
    if (!OnRotate.empty()) OnRotate();
}
