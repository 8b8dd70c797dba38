/*
 * Sets up one row of an evolution line and colours it by discovery. Initialize gives the row its
 * picture and its lasting layout, while SetDiscoveredStatus can be called again whenever progress
 * changes.
 */
#include "Game/Panels/ItemLine.h"

#include "Game/Panels/ItemPage.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/UI/RectTransform.h"

namespace {

// Negates the offset from the anchor, so a second call would undo the first; a mirrored row must
// therefore be initialized only once.
void MirrorX(Engine::GameObject& go) {
    if (auto* rt = go.GetComponent<Engine::RectTransform>()) {
        Engine::Vector2 p = rt->anchoredPosition();
        p.x = -p.x;
        rt->SetAnchoredPosition(p);
    }
}

}  // namespace

void ItemLine::Initialize(const std::string& _MaterialIcon, bool _IsMirrored, bool _IsLastItem) {
    if (Engine::Image* icon = m_MaterialIcon.Get()) {
        icon->sprite = _MaterialIcon;
        if (_IsMirrored) MirrorX(icon->gameObject());
    }
    if (Engine::Image* arrow = m_Arrow.Get()) {
        if (_IsMirrored) {
            MirrorX(arrow->gameObject());
            Engine::Transform& t = arrow->transform();
            Engine::Vector3 s = t.localScale();
            // Moving the arrow to the other side is not enough: the negative x scale also turns
            // its picture round, so that it points the other way.
            s.x = -s.x;
            t.SetLocalScale(s);
        }
        // The last item has no next one to point to.
        arrow->gameObject().SetActive(!_IsLastItem);
    }
}

void ItemLine::SetDiscoveredStatus(bool _IsDiscovered) {
    m_IsDiscovered = _IsDiscovered;
    const Engine::Color colour = ItemPage::DiscoveryColor(_IsDiscovered);
    if (Engine::Image* icon = m_MaterialIcon.Get()) icon->color = colour;
    if (Engine::Image* arrow = m_Arrow.Get()) {
        arrow->gameObject().GetComponentsInChildren<Engine::Image>(m_ArrowImages, true);
        for (Engine::Image* image : m_ArrowImages) image->color = colour;
    }
}
