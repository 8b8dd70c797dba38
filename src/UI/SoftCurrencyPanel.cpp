/*
 * Passes the new coin amount and the delay to the counter, if one is set.
 */
#include "UI/SoftCurrencyPanel.h"

namespace Quillmoor::UI {

void SoftCurrencyPanel::SetLevelSoftCurrency(int value) {
    if (NumberCounter* counter = m_SoftCurrencyText.Get()) counter->SetValue(value, m_SoftCurrencyRegisterDelay);
}

}  // namespace Quillmoor::UI
