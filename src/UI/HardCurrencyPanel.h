#pragma once
#include "Game/Panels/NumberCounter.h"
#include "UI/UIBase.h"
#include "engine/Core/Ref.h"

namespace Quillmoor::UI {

// The second, hard-currency counter.
class HardCurrencyPanel : public UIBase {
public:
    Engine::Ref<NumberCounter> m_HardCurrencyText;
    float m_HardCurrencyRegisterDelay = 0.0f;

    // Counts up to a higher value after the delay; a lower or equal value shows at once.
    void SetLevelHardCurrency(int value);
};

}  // namespace Quillmoor::UI
