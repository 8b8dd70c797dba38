/*
 * Switches the assigned marker object on or off and moves it, even when hiding it.
 */
#include "Game/Board/MergeIndication.h"

#include "engine/Core/Transform.h"

void MergeIndication::SetMergeIndication(bool _IsActive, const Engine::Vector3& _Position) {
    if (!m_MergeIndication) return;
    m_MergeIndication->SetActive(_IsActive);
    m_MergeIndication->transform().SetPosition(_Position);
}
