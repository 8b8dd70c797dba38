#pragma once
#include "engine/UI/EventHandlers.h"
#include "engine/UI/ListenerList.h"
#include "engine/UI/Selectable.h"

namespace Engine {

// An on/off control: a click while interactable flips it and tells the onValueChanged listeners
// the new value.
class Toggle final : public Selectable, public IPointerClickHandler {
public:
    Toggle() = default;
    ENGINE_CLONEABLE(Toggle)

    ListenerList<bool> onValueChanged;

    bool isOn() const { return m_IsOn; }
    // Changes the value; listeners hear it only when it really changes.
    void SetIsOn(bool on);
    // Changes the value silently (restoring saved state).
    void SetIsOnWithoutNotify(bool on) { m_IsOn = on; }

    void OnPointerClick(const PointerEventData& eventData) override;

private:
    bool m_IsOn = false;
};

}  // namespace Engine
