#pragma once
#include <string>

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Ref.h"
#include "engine/Platform/IAdMediation.h"

namespace Quillmoor::Core {

class AdManager;
class SDKEventManager;

// Starts the outside services in their fixed order when the game starts, and routes the
// ad-mediation service's callbacks to the ads controller and the event reporter. A service that
// fails to start is logged; the rest of its start-up block is skipped and the game plays on.
class SDKManager : public Engine::Component {
public:
    Engine::Ref<SDKEventManager> m_SDKEventManager;
    // May be absent: every use checks it.
    Engine::Ref<AdManager> m_AdManager;

    // The outcome of every rewarded video (placement, succeeded).
    static inline Engine::Event<const std::string&, bool> OnRVResulted;

    // Starts the second analytics service and the mediation service; the rest follows once the
    // mediation service reports that it is initialised. Called once, by the game manager.
    void Initialize();
    void InitiateConsent(const Engine::MediationConfiguration& _Configuration);
    // Shows a rewarded video through the ads controller, if there is one.
    void RVRequested(const std::string& _PlacementID);
    // Accepted and ignored.
    void StartInterstitialSequence(float _AdditionalDelay);

private:
    void OnMediationInitialized(const Engine::MediationConfiguration& _Configuration);
    void SubscribeAdCallbacks();

    void OnRVReceivedReward(const std::string& _AdUnitId, const Engine::AdReward& _Reward,
                            const Engine::AdInfo& _AdInfo);
    void OnRVDisplayFailed(const std::string& _AdUnitId, const Engine::AdError& _Error, const Engine::AdInfo& _AdInfo);
    void OnRVHidden(const std::string& _AdUnitId, const Engine::AdInfo& _AdInfo);
    void OnInterstitialHidden(const std::string& _AdUnitId, const Engine::AdInfo& _AdInfo);
    void OnInterstitialDisplayFailed(const std::string& _AdUnitId, const Engine::AdError& _Error,
                                     const Engine::AdInfo& _AdInfo);
    void RVResulted(const std::string& _PlacementID, bool _IsSuccessfull);

    static void InitializeAttribution();
    static void InitializeTamberAnalytics();
    static void InitializeAdTracking(const Engine::MediationConfiguration& _Configuration);
    static void InitializeAdRevenueTracking();
    static void OnAdRevenuePaidEvent(const std::string& adUnitId, const Engine::AdInfo& _AdInfo);
};

}  // namespace Quillmoor::Core
