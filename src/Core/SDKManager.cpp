/*
 * Starts the outside services in sequence and connects the ad callbacks to the game. Initialize
 * starts the second analytics service and ad mediation; once mediation reports that it is ready,
 * OnMediationInitialized starts attribution, purchase verification, publisher analytics and the
 * social SDK, loads the ads and subscribes the callbacks. From then on ad events go to
 * SDKEventManager for reporting, while ads that closed or failed to show are replaced by a new
 * load and rewarded videos end in RVResulted. Callbacks hold an Engine::Ref to the manager and
 * resolve it on each call, as they can arrive after it is gone.
 */
#include "Core/SDKManager.h"

#include <exception>
#include <stdexcept>
#include <vector>

#include "Core/AdManager.h"
#include "Core/SDKEventManager.h"
#include "VFX/InGameMessageManager.h"
#include "engine/Core/Debug.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/IAttribution.h"
#include "engine/Platform/IPublisherAnalytics.h"
#include "engine/Platform/IPurchaseVerification.h"
#include "engine/Platform/ISecondAnalytics.h"
#include "engine/Platform/ISocialSdk.h"
#include "engine/Platform/ServiceConfig.h"
#include "engine/Platform/Services.h"
#include "engine/Time/Time.h"

namespace Quillmoor::Core {

namespace {

const char* ConsentName(Engine::ConsentDialogState state) {
    switch (state) {
        case Engine::ConsentDialogState::Applies:
            return "applies";
        case Engine::ConsentDialogState::DoesNotApply:
            return "does not apply";
        case Engine::ConsentDialogState::Unknown:
            return "unknown";
    }
    return "unknown";
}

// Throws instead of returning null, so that a missing configuration ends up in
// OnMediationInitialized's catch like any other failed start.
const Engine::ServiceConfig& Config() {
    const Engine::ServiceConfig* config = Engine::Services::Config();
    if (!config) throw std::runtime_error("no service configuration");
    return *config;
}

}  // namespace

void SDKManager::Initialize() {
    // Comes before the mediation check, so this service runs even in a game without ads.
    if (Engine::ISecondAnalytics* second = Engine::Services::SecondAnalytics()) second->Start();
    Engine::IAdMediation* ads = Engine::Services::Ads();
    const Engine::ServiceConfig* config = Engine::Services::Config();
    // Attribution, publisher analytics and the social SDK are started only from the mediation
    // callback, so returning here leaves them unstarted too.
    if (!ads || !config) {
        Engine::Debug::LogWarning("SDKManager: no ad-mediation service or configuration; the game runs without ads");
        return;
    }
    const Engine::Ref<SDKManager> self(this);
    // Set before Initialize is called, so the callback is in place however soon the service
    // finishes.
    ads->onInitialized = [self](const Engine::MediationConfiguration& configuration) {
        if (SDKManager* manager = self.Get()) manager->OnMediationInitialized(configuration);
    };
    ads->SetSdkKey(config->mediationSdkKey);
    ads->SetUserId(Engine::Application::deviceUniqueIdentifier());
    ads->SetVerboseLogging(true);
    const auto units = AdManager::AdUnitIDs();
    ads->Initialize(std::vector<std::string>(units.begin(), units.end()));
}

// Only writes the consent state to the log: it shows no dialog and holds nothing up.
void SDKManager::InitiateConsent(const Engine::MediationConfiguration& _Configuration) {
    Engine::Debug::Log(std::string("SDKManager: the ad-mediation service finished initialising; consent dialog: ") +
                       ConsentName(_Configuration.consentDialogState));
}

void SDKManager::OnMediationInitialized(const Engine::MediationConfiguration& _Configuration) {
    InitiateConsent(_Configuration);
    // One failing start skips the rest of this block only: ads and callbacks still follow.
    try {
        // The order decides what a failure costs. If purchase verification is missing, for
        // example, InitializeAttribution throws after attribution has started, and publisher
        // analytics, the social SDK and revenue tracking are all skipped.
        InitializeAttribution();
        InitializeTamberAnalytics();
        InitializeAdTracking(_Configuration);
        InitializeAdRevenueTracking();
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("SDKManager: a service failed to start: ") + e.what());
    }
    try {
        // LoadAds is static and could run without the object; the test keeps ads from being loaded
        // when no ad manager is set.
        if (m_AdManager) AdManager::LoadAds();
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("SDKManager: loading the ads failed: ") + e.what());
    }
    // Stands outside both try blocks, so the callbacks are connected even when a start or the
    // loading threw a std::exception.
    SubscribeAdCallbacks();
}

void SDKManager::InitializeAttribution() {
    const Engine::ServiceConfig& config = Config();
    Engine::IAttribution* attribution = Engine::Services::Attribution();
    if (!attribution) throw std::runtime_error("no attribution service");
    Engine::AttributionConfig attributionConfig;
    attributionConfig.appToken = config.attributionAppToken;
    attributionConfig.environment = Engine::AttributionEnvironment::Production;
    attributionConfig.logLevel = Engine::ServiceLogLevel::Info;
    attributionConfig.sendInBackground = true;
    attribution->Start(attributionConfig);
    // Start gives no result here, so success is read back from the service; the throw is how the
    // caller learns of a failure.
    if (!attribution->IsStarted()) throw std::runtime_error("the attribution service did not start");

    Engine::IPurchaseVerification* verification = Engine::Services::PurchaseVerification();
    if (!verification) throw std::runtime_error("no purchase-verification service");
    Engine::PurchaseVerificationConfig verificationConfig;
    // The token and environment are the same as those given to attribution above; change them
    // together.
    verificationConfig.appToken = config.attributionAppToken;
    verificationConfig.environment = Engine::AttributionEnvironment::Production;
    verificationConfig.logLevel = Engine::ServiceLogLevel::Info;
    verification->Initialize(verificationConfig);
    if (!verification->IsInitialized()) throw std::runtime_error("the purchase-verification service did not start");
}

void SDKManager::InitializeTamberAnalytics() {
    Engine::IPublisherAnalytics* publisher = Engine::Services::PublisherAnalytics();
    if (!publisher) throw std::runtime_error("no publisher analytics service");
    // The priority level and the country list are set before GameStarted, so they are in force
    // when the session is reported.
    publisher->SetWhitelistPriorityLevel(Engine::AnalyticsPriority::P4);
    for (const char* country : {"br", "ca", "us", "in", "au"}) publisher->AddWhitelistCountries({country});
    publisher->GameStarted();
}

void SDKManager::InitializeAdTracking(const Engine::MediationConfiguration& /*_Configuration*/) {
    Engine::ISocialSdk* social = Engine::Services::Social();
    if (!social) throw std::runtime_error("no social SDK");
    if (social->IsInitialized()) {
        social->ActivateApp();
        return;
    }
    // Activation has to wait for initialisation, so it moves into the completion callback; an SDK
    // that is already initialised is activated directly above. The callback looks the service up
    // again and does not keep the pointer.
    social->Initialize([] {
        if (Engine::ISocialSdk* sdk = Engine::Services::Social()) sdk->ActivateApp();
    });
}

void SDKManager::InitializeAdRevenueTracking() {
    Engine::IAdMediation* ads = Engine::Services::Ads();
    if (!ads) throw std::runtime_error("no ad-mediation service");
    // Covers mrec as well, which SubscribeAdCallbacks leaves alone. The handler uses no member of
    // the manager, so it needs no Ref.
    for (Engine::AdCallbacks* callbacks : {&ads->rewarded, &ads->interstitial, &ads->banner, &ads->mrec})
        callbacks->onRevenuePaid = &SDKManager::OnAdRevenuePaidEvent;
}

// Takes the figures from GetAdInfo for the unit and not from the info passed in. Revenue is
// forwarded unconverted and labelled as US dollars: 0.02 is tracked as 0.02 USD. Failures are
// logged here so that no std::exception travels back into the mediation service.
void SDKManager::OnAdRevenuePaidEvent(const std::string& adUnitId, const Engine::AdInfo& /*_AdInfo*/) {
    try {
        Engine::IAdMediation* ads = Engine::Services::Ads();
        Engine::IAttribution* attribution = Engine::Services::Attribution();
        if (!ads || !attribution) throw std::runtime_error("a service is missing");
        const std::optional<Engine::AdInfo> info = ads->GetAdInfo(adUnitId);
        if (!info) throw std::runtime_error("the ad service has no information on this ad unit");
        Engine::AdRevenue revenue;
        revenue.source = Engine::IAttribution::kMediationRevenueSource;
        revenue.revenue = info->revenue;
        revenue.currency = "USD";
        revenue.network = info->networkName;
        revenue.adUnit = info->adUnitIdentifier;
        revenue.placement = info->placement;
        attribution->TrackAdRevenue(revenue);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("SDKManager: the ad revenue event did not reach attribution: ") + e.what());
    }
}

// Handlers are assigned, not added, so a second call replaces the first set and does not report
// events twice.
void SDKManager::SubscribeAdCallbacks() {
    Engine::IAdMediation* ads = Engine::Services::Ads();
    if (!ads) return;
    const Engine::Ref<SDKManager> self(this);
    // Each callback finds its handlers afresh, so a scene torn down meanwhile is never reached.
    auto events = [self]() -> SDKEventManager* {
        SDKManager* manager = self.Get();
        return manager ? manager->m_SDKEventManager.Get() : nullptr;
    };
    auto loaded = [events](const std::string& unit, const Engine::AdInfo& info) {
        if (SDKEventManager* e = events()) e->OnAdLoaded(unit, info);
    };
    auto loadFailed = [events](const std::string& unit, const Engine::AdError& error) {
        if (SDKEventManager* e = events()) e->OnAdLoadFail(unit, error);
    };
    auto displayed = [events](const std::string& unit, const Engine::AdInfo& info) {
        if (SDKEventManager* e = events()) e->OnAdDisplayed(unit, info);
    };
    // One handler can serve three formats because SDKEventManager works out the format from the
    // unit id.
    ads->interstitial.onLoaded = ads->rewarded.onLoaded = ads->banner.onLoaded = loaded;
    ads->interstitial.onLoadFailed = ads->rewarded.onLoadFailed = ads->banner.onLoadFailed = loadFailed;
    // For banners the displayed report is driven by the expanded callback.
    ads->interstitial.onDisplayed = ads->rewarded.onDisplayed = ads->banner.onExpanded = displayed;
    ads->interstitial.onHidden = [self](const std::string& unit, const Engine::AdInfo& info) {
        if (SDKManager* m = self.Get()) m->OnInterstitialHidden(unit, info);
    };
    ads->rewarded.onHidden = [self](const std::string& unit, const Engine::AdInfo& info) {
        if (SDKManager* m = self.Get()) m->OnRVHidden(unit, info);
    };
    ads->interstitial.onDisplayFailed = [self](const std::string& unit, const Engine::AdError& error,
                                               const Engine::AdInfo& info) {
        if (SDKManager* m = self.Get()) m->OnInterstitialDisplayFailed(unit, error, info);
    };
    ads->rewarded.onDisplayFailed = [self](const std::string& unit, const Engine::AdError& error,
                                           const Engine::AdInfo& info) {
        if (SDKManager* m = self.Get()) m->OnRVDisplayFailed(unit, error, info);
    };
    ads->rewarded.onClicked = [events](const std::string& unit, const Engine::AdInfo& info) {
        if (SDKEventManager* e = events()) e->OnAdClicked(unit, info);
    };
    ads->rewarded.onReceivedReward = [self, events](const std::string& unit, const Engine::AdReward& reward,
                                                    const Engine::AdInfo& info) {
        // The reward is reported before the game is told of it. Both objects are resolved
        // separately, so the second call is still guarded if the first one brings the manager
        // down.
        if (SDKEventManager* e = events()) e->OnReceivedReward(unit, reward, info);
        if (SDKManager* m = self.Get()) m->OnRVReceivedReward(unit, reward, info);
    };
}

// Only the placement tells the game what was earned; the reward's own contents are not used.
void SDKManager::OnRVReceivedReward(const std::string& /*_AdUnitId*/, const Engine::AdReward& /*_Reward*/,
                                    const Engine::AdInfo& _AdInfo) {
    RVResulted(_AdInfo.placement, true);
}

// The replacement is requested before the result is announced, so a listener that reacts to the
// failure finds a new load already under way.
void SDKManager::OnRVDisplayFailed(const std::string& _AdUnitId, const Engine::AdError& _Error,
                                   const Engine::AdInfo& _AdInfo) {
    InGameMessageManager::ShowMessage("Ad not ready");
    AdManager::LoadRewardedAd();
    if (SDKEventManager* events = m_SDKEventManager.Get()) events->OnAdDisplayFailed(_AdUnitId, _Error, _AdInfo);
    RVResulted(_AdInfo.placement, false);
}

// Announces no result: success comes from the reward callback and failure from the display
// callback.
void SDKManager::OnRVHidden(const std::string& /*_AdUnitId*/, const Engine::AdInfo& /*_AdInfo*/) {
    AdManager::LoadRewardedAd();
}

void SDKManager::OnInterstitialHidden(const std::string& /*_AdUnitId*/, const Engine::AdInfo& _AdInfo) {
    // Both ways an interstitial can end, here and in OnInterstitialDisplayFailed, pass its
    // placement to DisableAdInfo and request the next ad. The load is static and happens even
    // without an ad manager.
    if (AdManager* ads = m_AdManager.Get()) ads->DisableAdInfo(_AdInfo.placement, _AdInfo);
    AdManager::LoadInterstitialAd();
}

void SDKManager::OnInterstitialDisplayFailed(const std::string& _AdUnitId, const Engine::AdError& _Error,
                                             const Engine::AdInfo& _AdInfo) {
    if (SDKEventManager* events = m_SDKEventManager.Get()) events->OnAdDisplayFailed(_AdUnitId, _Error, _AdInfo);
    AdManager::LoadInterstitialAd();
    if (AdManager* ads = m_AdManager.Get()) ads->DisableAdInfo(_AdInfo.placement, _AdInfo);
}

// A rewarded video that succeeded also counts as the last interstitial shown: success at time 120
// sets m_InterLastShownTime to 120, while a failure leaves the old value. Listeners are told
// first, so during their call they still see the earlier time.
void SDKManager::RVResulted(const std::string& _PlacementID, bool _IsSuccessfull) {
    OnRVResulted(_PlacementID, _IsSuccessfull);
    if (AdManager* ads = m_AdManager.Get(); ads && _IsSuccessfull) ads->m_InterLastShownTime = Engine::Time::time;
}

void SDKManager::RVRequested(const std::string& _PlacementID) {
    // Without an ad manager the request is dropped, and no result is announced for it.
    if (AdManager* ads = m_AdManager.Get()) ads->ShowRV(_PlacementID);
}

void SDKManager::StartInterstitialSequence(float /*_AdditionalDelay*/) {}

}  // namespace Quillmoor::Core
