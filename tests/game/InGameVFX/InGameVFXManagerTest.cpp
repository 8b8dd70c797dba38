/*
 * Drives the coin effect through a small UI world and checks what comes out of it: the landing
 * event, the pool's copies and the coin counter. The fixture wires a pool, an icon and a hub
 * together and notes the game time of each landing, and the tests step the world and compare those
 * times and counts. The landing event is static, so the fixture's handler has to be taken off
 * again when a test ends.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "Game/Panels/NumberCounter.h"
#include "InGameVFX/FloatingObjectVFX.h"
#include "InGameVFX/GameLogMessageBase.h"
#include "InGameVFX/InGameVFXExtensions.h"
#include "InGameVFX/InGameVFXManager.h"
#include "VFX/CoinFlight.h"
#include "VFX/PoolScript.h"
#include "engine/Time/Time.h"
#include "engine/UI/Text.h"
#include "game/UI/UiWorld.h"

using namespace Engine;
using Quillmoor::InGameVFX::FloatingObjectVFX;
using Quillmoor::InGameVFX::InGameVFXExtensions;
using Quillmoor::InGameVFX::InGameVFXManager;

namespace {

// A hub on the canvas over a pool, with a plain coin template; coins land on an icon at the
// top right. Without a main camera the spawn point is taken as a screen point.
class HubTest : public UiWorld {
protected:
    HubTest() {
        GameObject& poolGo = scene().CreateGameObject("Pool");
        pool = &poolGo.AddComponent<PoolScript>();
        icon = &Element("CoinIcon", {400, 1100}, {80, 80});
        GameObject& hubGo = scene().CreateGameObject("Hub", &canvas->transform());
        // The hub fills the pool when it is enabled, so it is kept inactive until its icon and its
        // coin template are set.
        hubGo.SetActive(false);
        hub = &hubGo.AddComponent<InGameVFXManager>();
        hub->m_MoneyUIPos = icon->GetComponent<RectTransform>();
        hub->m_ObjectsToAddPool.push_back({"Coin", [](GameObject& go) { go.AddComponent<RectTransform>(); }});
        hubGo.SetActive(true);
        token = InGameVFXManager::OnObjectGotTarget().Add([this] { landings.push_back(Time::time); });
    }
    // The handler holds this and writes to landings. Left on the static event, it would run on a
    // destroyed fixture in a later test.
    ~HubTest() override { InGameVFXManager::OnObjectGotTarget().Remove(token); }

    // Looks at the first template only; front() needs the list that the hub made in the
    // constructor.
    int ActiveCoins() const {
        int n = 0;
        for (const auto& copy : pool->SpawnDetailsList.front().PooledObjects) n += copy->activeSelf() ? 1 : 0;
        return n;
    }

    PoolScript* pool = nullptr;
    GameObject* icon = nullptr;
    InGameVFXManager* hub = nullptr;
    EventToken token{};
    std::vector<float> landings;
};

TEST_F(HubTest, EveryCoinRaisesOneEventAsItLandsATenthApartAndGoesBackToThePool) {
    ASSERT_EQ(pool->SpawnDetailsList.size(), 1u);
    EXPECT_EQ(pool->SpawnDetailsList[0].PooledObjects.size(), 15u) << "15 copies per template when enabled";
    const float start = Time::time;
    hub->CallFloatingVFX(3, 0.2f, {540, 600, 0});
    // Still inside the 0.2 s rest: the three copies are out of the pool but none has landed.
    world.Step(0.1f);
    EXPECT_EQ(ActiveCoins(), 3);
    EXPECT_TRUE(landings.empty());
    // The last landing is due 0.2 + 0.5 + 0.2 = 0.9 s after the call, so 2.1 s in all also covers
    // the second after which the brain goes.
    world.Step(2.0f);
    ASSERT_EQ(landings.size(), 3u);
    // The jump starts after the 0.2 s rest; each lands 0.5 s after its own start.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(landings[k] - start, 0.2f + 0.5f + 0.1f * k, 0.03f) << k;
    EXPECT_EQ(ActiveCoins(), 0);
    for (const auto& copy : pool->SpawnDetailsList[0].PooledObjects)
        EXPECT_EQ(copy->transform().parent(), &pool->transform());
    EXPECT_EQ(scene().FindRoot("FloatingObjectBrain"), nullptr) << "the brain is gone a second after the jumps";
}

TEST_F(HubTest, NoCoinsRaiseNothingAndTheBrainStillGoes) {
    // With a count of zero the brain is still created, and it has to remove itself with no landing
    // to wait for.
    hub->CallFloatingVFX(0, 0.0f, {540, 600, 0});
    world.StepFrames(1);
    EXPECT_NE(scene().FindRoot("FloatingObjectBrain"), nullptr);
    world.Step(1.2f);
    EXPECT_TRUE(landings.empty());
    EXPECT_EQ(scene().FindRoot("FloatingObjectBrain"), nullptr);
}

TEST_F(HubTest, ASetterOnADisabledBrainKeepsTheEarlierAction) {
    GameObject& go = scene().CreateGameObject("Brain");
    FloatingObjectVFX& brain = go.AddComponent<FloatingObjectVFX>();
    int first = 0, second = 0;
    InGameVFXExtensions::OnCreateComplete(&brain, [&] { ++first; });
    brain.SetEnabled(false);
    // The setter hands back its brain even when it leaves the action alone, and null for a null
    // brain, so calls can be chained.
    EXPECT_EQ(InGameVFXExtensions::OnCreateComplete(&brain, [&] { ++second; }), &brain);
    brain.onCreateComplete();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(InGameVFXExtensions::OnJumpMoveComplete(nullptr, [] {}), nullptr);
}

TEST_F(HubTest, AnUnknownIconNameFailsAndShowsNoBanner) {
    // The lookup minds upper and lower case: Wood is registered, wood is asked for.
    hub->spriteWithNames.push_back({"Wood", {"", Color::White()}});
    try {
        hub->ShowGameLogWithIcon("Hi", "wood", 1.0f);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "The name of sprite is not found");
    }
}

TEST_F(HubTest, TheCoinCounterCountsUpByEachCoinsShareAsItLands) {
    GameObject& counterGo = Element("Counter");
    counterGo.AddComponent<Text>();
    NumberCounter& counter = counterGo.AddComponent<NumberCounter>();
    counter.SetValueInstantly(100);
    counter.SetValue(100, 0.0f);
    GameObject& flightGo = scene().CreateGameObject("Flight");
    CoinFlight& flight = flightGo.AddComponent<CoinFlight>();
    flight.m_Counter = &counter;
    flight.m_CoinsPerMerge = 4;
    flight.m_Delay = 0.2f;
    // The second argument is the sum after the payment: 100 + 10 = 110. The shares lead there by
    // 103, 106 and 108.
    flight.Pay(10, 110, {540, 600, 0});
    EXPECT_EQ(flight.InFlight(), 4);
    std::vector<int> seen;
    for (int i = 0; i < 200; ++i) {
        world.StepFrames(1);
        // Notes a value only when it differs from the last one, so seen lists the steps of the
        // counter and not its frames.
        if (seen.empty() || seen.back() != counter.Value()) seen.push_back(counter.Value());
    }
    // 10 coins in four shares of 3, 3, 2, 2: the last landing makes the record's sum.
    EXPECT_EQ(seen, (std::vector<int>{100, 103, 106, 108, 110}));
    // One event per flying share, not per coin: four for the ten coins.
    EXPECT_EQ(landings.size(), 4u);
    EXPECT_EQ(flight.InFlight(), 0);
}

}  // namespace
