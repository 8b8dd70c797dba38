#include "VFX/CoinFlight.h"

#include <algorithm>

#include "Game/Panels/NumberCounter.h"
#include "InGameVFX/InGameVFXManager.h"
#include "VFX/ReducedMotion.h"
#include "engine/Core/Scene.h"

using Quillmoor::InGameVFX::InGameVFXManager;

namespace {
Engine::Ref<CoinFlight> s_Instance;
}

CoinFlight* CoinFlight::Instance() {
    if (!s_Instance) s_Instance = Engine::FindFirst<CoinFlight>();
    return s_Instance.Get();
}

void CoinFlight::OnEnable() { m_Token = InGameVFXManager::OnObjectGotTarget().Add(this, &CoinFlight::Landed); }

void CoinFlight::OnDisable() {
    InGameVFXManager::OnObjectGotTarget().Remove(m_Token);
    m_Token = {};
    // Coins still in the air are counted at once, so the counter never ends short.
    m_Shares.clear();
    m_Shown = m_Total;
    if (NumberCounter* counter = m_Counter.Get()) counter->SetValueInstantly(m_Total);
}

void CoinFlight::Pay(int amount, int total, const Engine::Vector3& where) {
    NumberCounter* counter = m_Counter.Get();
    InGameVFXManager* hub = InGameVFXManager::Instance();
    // What the counter shows now: what it reached, or for the first payment what it was given.
    if (m_Shares.empty()) m_Shown = counter ? counter->Value() : total - amount;
    m_Total = total;
    if (amount <= 0 || !hub || !isActiveAndEnabled()) {
        m_Shares.clear();
        m_Shown = total;
        if (counter) counter->SetValue(total, 0.0f);
        return;
    }
    const int coins = std::clamp(amount, 1, std::max(1, ReducedMotion::Count(m_CoinsPerMerge)));
    for (int i = 0; i < coins; ++i) m_Shares.push_back(amount / coins + (i < amount % coins ? 1 : 0));
    hub->CallFloatingVFX(coins, m_Delay, where);
}

void CoinFlight::Landed() {
    if (m_Shares.empty()) return;
    m_Shown = std::min(m_Total, m_Shown + m_Shares.front());
    m_Shares.pop_front();
    // The last coin of all brings the counter to the record's sum exactly.
    if (m_Shares.empty()) m_Shown = m_Total;
    if (NumberCounter* counter = m_Counter.Get()) counter->SetValue(m_Shown, 0.0f);
}
