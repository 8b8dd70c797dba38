#pragma once
#include <array>
#include <string>

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Ref.h"
#include "engine/Platform/IAdMediation.h"
#include "engine/Time/Coroutine.h"

class TransparentBackgroundController;
namespace Engine {
class CanvasGroup;
class RectTransform;
}  // namespace Engine

namespace Quillmoor::Core {

class AdSettings;

// Drives the three ad formats through the ad-mediation service: the banner at the bottom, and
// one interstitial and one rewarded video kept loading or ready. The game applies no pacing:
// nothing in the normal flow shows an interstitial; ForceInterstitialSequence and ShowRV are
// entry points for controls. The service's callbacks reach this class through SDKManager.
class AdManager : public Engine::Component {
public:
    static inline bool IsFirstInterLoad = true;
    static inline bool IsFirstRVLoad = true;
    // Game time of the last interstitial sequence or paid-out rewarded video. Kept, compared
    // with nothing.
    float m_InterLastShownTime = 0.0f;
    static inline bool isBannerCreated = false;
    Engine::Ref<AdSettings> m_AdSettings;
    Engine::Ref<TransparentBackgroundController> m_TransparentBackgroundController;
    // The ad-break notice shown before an interstitial.
    Engine::Ref<Engine::CanvasGroup> m_AdBreakGroup;
    Engine::Ref<Engine::RectTransform> m_RewardPosition;
    float m_InterstitialInterval = 120.0f;

    // Raised during the ad break with the reward amount (20).
    static inline Engine::Event<int> OnInterRewardCollected;
    // True when the ad-break overlay is shown, false when it is removed.
    static inline Engine::Event<bool> OnInterUIActivated;

    // The first requests once the service is ready: an interstitial, a rewarded video, the banner.
    static void LoadAds();
    static void LoadInterstitialAd();
    static void LoadRewardedAd();
    void HideBanner();
    // Shows a rewarded video; says "Ad not ready" when none is loaded (the service then reports
    // the failure too).
    void ShowRV(const std::string& _Placement);
    // Whether a rewarded video is loaded and could be shown now.
    static bool IsRewardedReady();
    // The ad break: after _AdditionalDelay the overlay and backdrop, the reward event 0.2 s later
    // and the interstitial 1.5 s after that. Without a ready interstitial only a load is asked.
    void ForceInterstitialSequence(float _AdditionalDelay);
    // Removes the ad-break overlay, if it is up (the arguments are not used).
    void DisableAdInfo(const std::string& _Placement, const Engine::AdInfo& _AdInfo);
    void RVResulted(const std::string& _PlacementID, bool _IsSuccessfull);
    void ResetInterstitialTimer();
    bool IsInitialized() const;
    static std::array<std::string, 4> AdUnitIDs();
    // Resets the timer and asks for a rewarded video 5 s later.
    void Initialize();

protected:
    // A new scene is a new run: the class-wide flags start over.
    void Awake() override;

private:
    static void loadBannerAd();
    static void ShowInterstitial();
    Engine::Coroutine AdBreakSequence(float _AdditionalDelay);
    Engine::Coroutine OverlayFade(float _TargetAlpha, float _Duration);
    Engine::Coroutine LoadRewardedLater();

    Engine::CoroutineHandle m_OverlayFade;
};

}  // namespace Quillmoor::Core
