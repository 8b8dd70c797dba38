/*
 * Casts a ray from the main camera through each mouse press and shows both effects at the hit
 * point, with numbers derived from a running counter. A press without a camera or a hit returns
 * early, so it neither counts nor postpones the reset.
 */
#include "harness/VFX/ComboEffectTester.h"

#include "VFX/ComboPanel.h"
#include "VFX/RisingTextPanel.h"
#include "engine/Input/Input.h"
#include "engine/Physics/Physics.h"
#include "engine/Physics/RaycastHit.h"
#include "engine/Render/Camera.h"
#include "engine/Time/Coroutine.h"

void ComboEffectTester::Update() {
    if (!Engine::Input::GetMouseButtonDown(0)) return;
    const Engine::Camera* camera = Engine::Camera::main();
    if (!camera) return;
    Engine::RaycastHit hit;
    if (!Engine::Physics::Raycast(camera->ScreenPointToRay(Engine::Input::mousePosition()), hit, 200.0f)) return;
    const Engine::Vector3 p = hit.point;
    if (ComboPanel* combos = m_ComboPanel.Get())
        combos->EmitComboUI(p, m_ComboCounter, m_ComboCounter * 10, m_ComboCounter);
    if (RisingTextPanel* texts = m_RisingTextPanel.Get())
        texts->EmitText(m_ComboCounter * 5 + 5, p + Engine::Vector3{2.0f, 0.0f, 0.0f}, 0.0f);
    ++m_ComboCounter;
    // The earlier wait is stopped first, or it would reset the counter in the middle of a longer
    // run.
    StopCoroutine(m_ComboCooldownSequence);
    m_ComboCooldownSequence = StartCoroutine(ComboCooldown());
}

Engine::Coroutine ComboEffectTester::ComboCooldown() {
    co_await Engine::WaitForSeconds{2.0f};
    m_ComboCounter = 0;
}
