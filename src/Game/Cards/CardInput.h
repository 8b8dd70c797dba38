#pragma once
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/UI/EventHandlers.h"

// The touch receiver of one card, on the card's touch area: turns the UI event system's drag
// begin, drag end and tap into the card's own events.
class CardInput : public Engine::Component,
                  public Engine::IBeginDragHandler,
                  public Engine::IEndDragHandler,
                  public Engine::IPointerClickHandler {
public:
    // true when a drag begins, false when it ends.
    Engine::Event<bool> OnClick;
    // A tap without a drag.
    Engine::Event<> OnRotate;

    void OnBeginDrag(const Engine::PointerEventData& eventData) override;
    void OnEndDrag(const Engine::PointerEventData& eventData) override;
    void OnPointerClick(const Engine::PointerEventData& eventData) override;
};
