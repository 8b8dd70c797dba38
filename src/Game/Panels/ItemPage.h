#pragma once
#include <string>

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Color.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

namespace Quillmoor::UI {
class UIButton;
}

// One material's tab in the merge library: the tab button with the material's icon, and the
// page it opens with the column of the line's items and how much of the line is discovered.
class ItemPage : public Engine::Component {
public:
    // A tab button was pressed; the library opens that tab and closes the others.
    static inline Engine::Event<ItemPage*> OnItemPageOpenRequested;

    bool m_IsOpen = false;
    Engine::Ref<Engine::RectTransform> m_ButtonRectTransform;
    Engine::Ref<Quillmoor::UI::UIButton> m_PanelOpenButton;
    Engine::Ref<Engine::Image> m_ButtonIcon;
    // The column the item rows hang in, from its top edge down.
    Engine::Ref<Engine::RectTransform> m_LinesParent;
    // The page shown while the tab is open.
    Engine::Ref<Engine::RectTransform> m_ParentPanel;
    Engine::Ref<Engine::Image> m_CompletenessBarFill;
    Engine::Ref<Engine::Text> m_CompletenessRatioText;
    // Height of one row slot in the column.
    float m_RowHeight = 300.0f;
    // The height the page gives the column; a taller column is scaled down to fit, as there is
    // no scrolling view to hold it (0: never scaled).
    float m_ColumnFitHeight = 0.0f;

    // White at full opacity once discovered, black at half opacity before.
    static Engine::Color DiscoveryColor(bool _IsDiscovered);

    void Initialize(const std::string& _MaterialIcon, float _ButtonXPos);
    // Room for `_LineCount` rows and one row's worth of margin.
    void UpdateSliderSize(int _LineCount);
    // Fill and "N%" with N the ceiling of the share in single precision (3 of 10 reads 31%).
    void UpdateCompleteness(int _MaxItems, int _UnlockedItems);
    void SetDiscoveredStatus(bool _IsDiscovered);
    // Hangs a row in the next free slot of the column.
    void AddItemLine(Engine::Transform& _LineTransform);
    void OpenPanelRequest();
    // The tab's icon rises when open and the page shows exactly while open.
    void SetPanelOpenStatus(bool _IsOpen);

private:
    int m_RowCount = 0;
};
