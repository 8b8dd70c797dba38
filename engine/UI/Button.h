#pragma once
#include "engine/UI/EventHandlers.h"
#include "engine/UI/ListenerList.h"
#include "engine/UI/Selectable.h"

namespace Engine {

// A clickable control: a click delivered by the event system calls the onClick listeners, in
// the order they were added, while the button is interactable. The hit area is the Graphic on
// the button's object or its children.
class Button final : public Selectable, public IPointerClickHandler {
public:
    Button() = default;
    ENGINE_CLONEABLE(Button)

    ListenerList<> onClick;

    void OnPointerClick(const PointerEventData& eventData) override;
};

}  // namespace Engine
