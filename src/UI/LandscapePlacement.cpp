/*
 * Moves registered elements between two sets of anchors and positions as the window changes
 * between wide and tall. The tall place is read when an element is added, so it must be in that
 * place by then.
 */
#include "UI/LandscapePlacement.h"

#include "engine/Render/Screen.h"
#include "engine/UI/RectTransform.h"

namespace Quillmoor::UI {

void LandscapePlacement::Add(Engine::RectTransform& rect, const Engine::Vector2& anchor,
                             const Engine::Vector2& position) {
    // Both lists grow together and are matched by index in Apply.
    m_Places.push_back({&rect, anchor, position});
    m_Homes.push_back({rect.anchorMin(), rect.anchorMax(), rect.anchoredPosition()});
    m_Width = m_Height = 0;  // placed at the next chance
}

void LandscapePlacement::Apply() {
    m_Width = Engine::Screen::width();
    m_Height = Engine::Screen::height();
    // A square window counts as tall.
    const bool wide = m_Width > m_Height;
    for (std::size_t i = 0; i < m_Places.size(); ++i) {
        Engine::RectTransform* rect = m_Places[i].rect.Get();
        // An element that is gone is skipped but not removed, which keeps the indices of both
        // lists in step.
        if (!rect) continue;
        const Home& home = m_Homes[i];
        if (wide) {
            rect->SetAnchors(m_Places[i].anchor, m_Places[i].anchor);
            rect->SetAnchoredPosition(m_Places[i].position);
        } else {
            rect->SetAnchors(home.anchorMin, home.anchorMax);
            rect->SetAnchoredPosition(home.position);
        }
    }
}

void LandscapePlacement::LateUpdate() {
    // A resized window (or a rotated phone) may want the other places; otherwise nothing to do.
    if (Engine::Screen::width() != m_Width || Engine::Screen::height() != m_Height) Apply();
}

}  // namespace Quillmoor::UI
