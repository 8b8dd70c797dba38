/*
 * Flips a toggle on click, storing the value before listeners hear it, so isOn() agrees.
 */
#include "engine/UI/Toggle.h"

namespace Engine {

void Toggle::SetIsOn(bool on) {
    if (m_IsOn == on) return;
    m_IsOn = on;
    onValueChanged.Invoke(m_IsOn);
}

void Toggle::OnPointerClick(const PointerEventData& /*eventData*/) {
    if (IsInteractable()) SetIsOn(!m_IsOn);
}

}  // namespace Engine
