#pragma once
#include "engine/Core/ComponentTag.h"
#include "engine/UI/PointerEventData.h"

namespace Engine {

// Interfaces a component implements to hear the pointer through the UI event system. An event
// goes to the hit UI element's object or, when that object has no such handler, to its nearest
// parent that has one.

// The pointer went down on the element.
class IPointerDownHandler : public Tagged<ComponentTag::PointerDownHandler> {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

// The pointer that went down on the element was released (wherever it is now).
class IPointerUpHandler : public Tagged<ComponentTag::PointerUpHandler> {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

// Pressed and released on the same element without a drag in between.
class IPointerClickHandler : public Tagged<ComponentTag::PointerClickHandler> {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

// The pointer pressed on the element moved past the drag threshold.
class IBeginDragHandler : public Tagged<ComponentTag::BeginDragHandler> {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
};

// The dragged pointer moved (once per pointer movement while dragging).
class IDragHandler : public Tagged<ComponentTag::DragHandler> {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
};

// The dragged pointer was released.
class IEndDragHandler : public Tagged<ComponentTag::EndDragHandler> {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
};

}  // namespace Engine
