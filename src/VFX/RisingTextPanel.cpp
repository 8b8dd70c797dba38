#include "VFX/RisingTextPanel.h"

#include "VFX/RisingTextUI.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"

void RisingTextPanel::Awake() { m_RisingTextUIName = m_RisingTextUITemplate.name; }

void RisingTextPanel::EmitText(int value, const Engine::Vector3& position, float _Delay) {
    if (!m_RisingTextUITemplate) return;
    Engine::GameObject& item = Engine::Instantiate(m_RisingTextUITemplate, &transform());
    if (RisingTextUI* text = item.GetComponent<RisingTextUI>()) text->Initialize(value, position, _Delay);
}
