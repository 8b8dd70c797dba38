/*
 * Runs one material's tab: its button, its page and the column of rows inside. The owner calls
 * Initialize and UpdateSliderSize, then hangs the rows one by one with AddItemLine. A press on the
 * button does not open the page directly; it raises a static event, and whoever listens answers
 * through SetPanelOpenStatus.
 */
#include "Game/Panels/ItemPage.h"

#include <algorithm>

#include "UI/UIButton.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Mathf.h"

Engine::Color ItemPage::DiscoveryColor(bool _IsDiscovered) {
    return _IsDiscovered ? Engine::Color(1.0f, 1.0f, 1.0f, 1.0f) : Engine::Color(0.0f, 0.0f, 0.0f, 0.5f);
}

void ItemPage::Initialize(const std::string& _MaterialIcon, float _ButtonXPos) {
    // Each call adds another listener, so this runs once per page.
    if (Quillmoor::UI::UIButton* button = m_PanelOpenButton.Get()) button->AddListener([this] { OpenPanelRequest(); });
    if (Engine::Image* icon = m_ButtonIcon.Get()) icon->sprite = _MaterialIcon;
    if (Engine::RectTransform* rt = m_ButtonRectTransform.Get()) {
        Engine::Vector2 p = rt->anchoredPosition();
        p.x = _ButtonXPos;
        rt->SetAnchoredPosition(p);
    }
}

void ItemPage::UpdateSliderSize(int _LineCount) {
    Engine::RectTransform* column = m_LinesParent.Get();
    if (!column) return;
    // The extra slot is split into the margins above and below. Seven lines give 2400; with a fit
    // height of 1200 the column is then scaled by 0.5.
    const float height = static_cast<float>(_LineCount + 1) * 300.0f;
    column->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, height);
    const float scale = m_ColumnFitHeight > 0.0f ? std::min(1.0f, m_ColumnFitHeight / height) : 1.0f;
    column->transform().SetLocalScale(scale);
}

void ItemPage::UpdateCompleteness(int _MaxItems, int _UnlockedItems) {
    // Single precision on purpose: the shown percentage is the ceiling of the float product.
    const float ratio = _MaxItems > 0 ? static_cast<float>(_UnlockedItems) / static_cast<float>(_MaxItems) : 0.0f;
    const float percent = ratio * 100.0f;
    // The bar takes the exact share while the text is rounded up: 1 of 3 fills a third and reads
    // 34%.
    if (Engine::Image* fill = m_CompletenessBarFill.Get()) fill->SetFillAmount(ratio);
    if (Engine::Text* text = m_CompletenessRatioText.Get())
        text->text = std::to_string(Engine::Mathf::CeilToInt(percent)) + "%";
}

void ItemPage::SetDiscoveredStatus(bool _IsDiscovered) {
    if (Engine::Image* icon = m_ButtonIcon.Get()) icon->color = DiscoveryColor(_IsDiscovered);
}

void ItemPage::AddItemLine(Engine::Transform& _LineTransform) {
    Engine::RectTransform* column = m_LinesParent.Get();
    if (!column) return;
    _LineTransform.SetParent(&column->transform(), false);
    if (auto* rt = _LineTransform.gameObject().GetComponent<Engine::RectTransform>()) {
        // Half a slot of margin above the first row and below the last.
        rt->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
        // Rows follow the order of the calls. With a row height of 300 the first sits at -300, the
        // second at -600.
        rt->SetAnchoredPosition({0.0f, -(static_cast<float>(m_RowCount) + 1.0f) * m_RowHeight});
    }
    ++m_RowCount;
}

// The event is shared by all pages, so the page passes itself to say which tab was pressed.
void ItemPage::OpenPanelRequest() { OnItemPageOpenRequested.Invoke(this); }

void ItemPage::SetPanelOpenStatus(bool _IsOpen) {
    m_IsOpen = _IsOpen;
    if (Quillmoor::UI::UIButton* button = m_PanelOpenButton.Get()) button->SetSelected(_IsOpen, false);
    if (Engine::RectTransform* page = m_ParentPanel.Get()) page->gameObject().SetActive(_IsOpen);
}
