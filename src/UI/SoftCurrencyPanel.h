#pragma once
#include "Game/Panels/NumberCounter.h"
#include "UI/UIBase.h"
#include "engine/Core/Ref.h"

namespace Quillmoor::UI {

// The coin counter.
class SoftCurrencyPanel : public UIBase {
public:
    Engine::Ref<NumberCounter> m_SoftCurrencyText;
    // Seconds before the counter starts counting up (the coins fly in meanwhile).
    float m_SoftCurrencyRegisterDelay = 0.0f;

    // Counts up to a higher value after the delay; a lower or equal value shows at once.
    void SetLevelSoftCurrency(int value);
};

}  // namespace Quillmoor::UI
