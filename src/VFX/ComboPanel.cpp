/*
 * Builds one popup per combo from the template, after retiring those still showing, and plays a
 * sound whose pitch follows the multiplier. Popups are found by searching the panel's children, so
 * they must stay parented under it.
 */
#include "VFX/ComboPanel.h"

#include <algorithm>

#include "Core/AudioManager.h"
#include "VFX/ComboUI.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"

void ComboPanel::Awake() { m_ComboUIName = m_ComboUITemplate.name; }

void ComboPanel::EmitComboUI(const Engine::Vector3& position, int combo, int reward, int multi) {
    const int count = static_cast<int>(m_CheerTexts.size());
    // With four words, multi 7 gives index 3, the last word; multi 0 gives -1, which means no
    // cheer.
    const int index = std::min(multi, count) - 1;
    const std::string cheer = index >= 0 && index < count ? m_CheerTexts[static_cast<std::size_t>(index)] : "";
    if (m_ComboUITemplate) {
        // In a chain the popups would pile up on one spot into an unreadable tangle: each new
        // one takes over from those still showing.
        for (ComboUI* earlier : gameObject().GetComponentsInChildren<ComboUI>(false)) earlier->Retire();
        // Created after the sweep above, which would otherwise retire the new popup as well.
        Engine::GameObject& item = Engine::Instantiate(m_ComboUITemplate, &transform());
        if (ComboUI* popup = item.GetComponent<ComboUI>())
            popup->Initialize(position + Engine::Vector3{0.0f, 0.0f, 2.0f}, combo, reward, cheer);
    }
    // The pitch uses the capped index, so four words stop it at 1.75.
    Quillmoor::Core::AudioManager::PlayOneShot("Combo",
                                               std::clamp(1.0f + 0.25f * static_cast<float>(index), 0.0f, 3.0f));
}

void ComboPanel::ShownParts(std::vector<Engine::Rect>& out) {
    out.clear();
    gameObject().GetComponentsInChildren<ComboUI>(m_Found, false);
    for (const ComboUI* popup : m_Found) popup->ShownParts(out);
}
