/*
 * Hands a new amount and the configured delay to the counter, if there is one.
 */
#include "UI/HardCurrencyPanel.h"

namespace Quillmoor::UI {

void HardCurrencyPanel::SetLevelHardCurrency(int value) {
    if (NumberCounter* counter = m_HardCurrencyText.Get()) counter->SetValue(value, m_HardCurrencyRegisterDelay);
}

}  // namespace Quillmoor::UI
