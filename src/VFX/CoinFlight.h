#pragma once
#include <deque>

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector3.h"

class NumberCounter;

// The coins a merge pays, as the player sees them: a few coins spring out of the merged cell and
// jump into the coin counter, and the counter counts up by each coin's share as it lands.
class CoinFlight : public Engine::Component {
public:
    // The flight of the current scene: the stored one while it lives, else the first one found.
    static CoinFlight* Instance();

    Engine::Ref<NumberCounter> m_Counter;
    // Most coins one payment sends flying; the pay is shared out among them.
    int m_CoinsPerMerge = 5;
    // Seconds the coins rest in the air before they jump.
    float m_Delay = 0.35f;

    // `amount` coins have been added to the record, which now holds `total`: sends them flying
    // from the world point `where`. The counter shows `total` once the last of them has landed.
    void Pay(int amount, int total, const Engine::Vector3& where);
    // Coins in the air whose share has not reached the counter yet.
    int InFlight() const { return static_cast<int>(m_Shares.size()); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Landed();

    std::deque<int> m_Shares;
    int m_Shown = 0;
    int m_Total = 0;
    Engine::EventToken m_Token{};
};
