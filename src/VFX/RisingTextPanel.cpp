#include "VFX/RisingTextPanel.h"

#include <algorithm>
#include <vector>

#include "VFX/RisingTextUI.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Rect.h"
#include "engine/Render/Screen.h"
#include "engine/UI/RectTransform.h"

void RisingTextPanel::Awake() { m_RisingTextUIName = m_RisingTextUITemplate.name; }

void RisingTextPanel::EmitText(int value, const Engine::Vector3& position, float _Delay) {
    if (!m_RisingTextUITemplate) return;
    Engine::GameObject& item = Engine::Instantiate(m_RisingTextUITemplate, &transform());
    if (RisingTextUI* text = item.GetComponent<RisingTextUI>()) text->Initialize(value, position, _Delay);
}

namespace {
// Where a text's box will be once its lifts are done.
Engine::Rect SettledRect(const RisingTextUI& text) {
    const auto* rect = text.gameObject().GetComponent<Engine::RectTransform>();
    Engine::Rect r = rect ? rect->GetScreenRect() : Engine::Rect{};
    r.y += text.PendingLift();
    return r;
}
}  // namespace

void RisingTextPanel::MakeRoomFor(RisingTextUI& _Shown) {
    std::vector<Box>& others = m_Others;
    others.clear();
    gameObject().GetComponentsInChildren<RisingTextUI>(m_Found, false);
    for (RisingTextUI* text : m_Found)
        if (text != &_Shown && text->IsShown()) others.push_back({text, SettledRect(*text)});
    // From the lowest up, each one that overlaps a box below it goes up just clear of it.
    std::sort(others.begin(), others.end(), [](const Box& a, const Box& b) { return a.rect.y < b.rect.y; });
    // A little air between them, which also covers the new text's first step up this frame.
    const float gap = 0.01f * static_cast<float>(Engine::Screen::height());
    std::vector<Engine::Rect>& placed = m_Placed;
    placed.assign(1, SettledRect(_Shown));
    for (Box& box : others) {
        for (const Engine::Rect& below : placed) {
            const bool side = box.rect.xMax() <= below.xMin() || below.xMax() <= box.rect.xMin();
            if (side || box.rect.yMin() >= below.yMax() + gap || box.rect.yMax() <= below.yMin()) continue;
            const float up = below.yMax() + gap - box.rect.yMin();
            box.text->Lift(up);
            box.rect.y += up;
        }
        placed.push_back(box.rect);
    }
}
