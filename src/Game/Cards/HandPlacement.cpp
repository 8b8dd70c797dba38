/*
 * Moves two transforms by the shift the board view fit gives for the current screen size. Start
 * records their home positions before the first Apply, and LateUpdate applies again when the width
 * or height changes.
 */
#include "Game/Cards/HandPlacement.h"

#include "Game/Board/BoardViewFit.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Screen.h"

void HandPlacement::Start() {
    if (const Engine::Transform* pile = m_Pile.Get()) m_PileHome = pile->position();
    if (const Engine::Transform* root = m_CardsRoot.Get()) m_CardsRootHome = root->position();
    Apply();
}

void HandPlacement::Apply() {
    const Engine::Camera* camera = Engine::Camera::main();
    const BoardViewFit* fit = camera ? camera->gameObject().GetComponent<BoardViewFit>() : nullptr;
    if (!fit) return;
    m_Width = Engine::Screen::width();
    m_Height = Engine::Screen::height();
    const Engine::Vector3 shift = fit->PoseFor(m_Width, m_Height).handShift;
    // The shift is added to the recorded home, not the current position, so repeated calls do not
    // add up.
    if (Engine::Transform* pile = m_Pile.Get()) pile->SetPosition(m_PileHome + shift);
    if (Engine::Transform* root = m_CardsRoot.Get()) root->SetPosition(m_CardsRootHome + shift);
}

void HandPlacement::LateUpdate() {
    if (Engine::Screen::width() != m_Width || Engine::Screen::height() != m_Height) Apply();
}
