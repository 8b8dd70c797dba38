#include "VFX/RisingTextPanel.h"

#include <algorithm>
#include <vector>

#include "VFX/ComboPanel.h"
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

namespace {
// Side by side, or at least `gap` apart (less a hair, for the rounding of a box just placed).
bool Apart(const Engine::Rect& a, const Engine::Rect& b, float gap) {
    const float g = gap - 0.01f;
    return a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMin() >= b.yMax() + g || a.yMax() + g <= b.yMin();
}
}  // namespace

void RisingTextPanel::LateUpdate() {
    ComboPanel* combos = m_ComboPanel.Get();
    if (!combos) return;
    combos->ShownParts(m_Parts);
    gameObject().GetComponentsInChildren<RisingTextUI>(m_Found, false);
    if (m_Parts.empty()) {
        for (RisingTextUI* text : m_Found) text->SetClearSide(0);
        return;
    }
    const float gap = 0.01f * static_cast<float>(Engine::Screen::height());
    float partsLow = m_Parts.front().yMin(), partsHigh = m_Parts.front().yMax();
    for (const Engine::Rect& part : m_Parts) {
        partsLow = std::min(partsLow, part.yMin());
        partsHigh = std::max(partsHigh, part.yMax());
    }
    std::vector<Box>& texts = m_Others;
    texts.clear();
    for (RisingTextUI* text : m_Found) {
        if (!text->IsShown()) continue;
        const auto* rect = text->gameObject().GetComponent<Engine::RectTransform>();
        if (!rect) continue;
        const Engine::Rect r = rect->GetScreenRect();
        if (text->ClearSide() == 0) {
            // The side of the part it runs into, else of the popups as a whole.
            float middle = (partsLow + partsHigh) * 0.5f;
            for (const Engine::Rect& part : m_Parts)
                if (!Apart(r, part, gap)) {
                    middle = part.center().y;
                    break;
                }
            text->SetClearSide(r.center().y < middle ? -1 : 1);
        }
        texts.push_back({text, r});
    }
    // Those under the popups from the top down, then those over them from the bottom up: each
    // goes its way until it is clear of the parts and of the texts already placed.
    std::sort(texts.begin(), texts.end(), [](const Box& a, const Box& b) {
        const int sa = a.text->ClearSide(), sb = b.text->ClearSide();
        if (sa != sb) return sa < sb;
        return sa < 0 ? a.rect.y > b.rect.y : a.rect.y < b.rect.y;
    });
    std::vector<Engine::Rect>& placed = m_Placed;
    placed.assign(m_Parts.begin(), m_Parts.end());
    for (Box& box : texts) {
        const bool down = box.text->ClearSide() < 0;
        Engine::Rect r = box.rect;
        // Going one way only, each box is passed at most once.
        for (std::size_t pass = 0; pass <= placed.size(); ++pass) {
            auto hit = std::find_if(placed.begin(), placed.end(),
                                    [&](const Engine::Rect& other) { return !Apart(r, other, gap); });
            if (hit == placed.end()) break;
            r.y = down ? hit->yMin() - gap - r.height : hit->yMax() + gap;
        }
        placed.push_back(r);
        if (r.y != box.rect.y)
            box.text->transform().SetPosition(box.text->transform().position() +
                                              Engine::Vector3{0.0f, r.y - box.rect.y, 0.0f});
    }
}
