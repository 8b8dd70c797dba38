/*
 * Requests and shows ads through the mediation service, which each method that uses it fetches
 * again from Engine::Services and checks for null. The ad break runs as a chain:
 * ForceInterstitialSequence starts AdBreakSequence, which raises the overlay through OverlayFade,
 * sends the reward event and then calls ShowInterstitial, while DisableAdInfo takes the overlay
 * down again. Both sides go through m_OverlayFade, which holds the latest fade so that a new one
 * can stop it first.
 */
#include "Core/AdManager.h"

#include <algorithm>

#include "Core/AdSettings.h"
#include "VFX/InGameMessageManager.h"
#include "VFX/TransparentBackgroundController.h"
#include "engine/Core/Debug.h"
#include "engine/Core/GameObject.h"
#include "engine/Platform/Services.h"
#include "engine/Time/Time.h"
#include "engine/UI/CanvasGroup.h"

namespace Quillmoor::Core {

namespace {
constexpr int kAdBreakReward = 20;
constexpr const char* kNotReady = "Ad not ready";
}  // namespace

void AdManager::Awake() {
    IsFirstInterLoad = true;
    IsFirstRVLoad = true;
    isBannerCreated = false;
}

void AdManager::LoadAds() {
    Engine::IAdMediation* ads = Engine::Services::Ads();
    if (!ads || !ads->IsInitialized()) {
        Engine::Debug::LogWarning("AdManager: the ad service failed to initialise; no ads are loaded");
        return;
    }
    LoadInterstitialAd();
    LoadRewardedAd();
    loadBannerAd();
}

void AdManager::LoadInterstitialAd() {
    IsFirstInterLoad = false;
    if (Engine::IAdMediation* ads = Engine::Services::Ads()) ads->LoadInterstitial(AdSettings::InterstitialAdUnit());
}

void AdManager::LoadRewardedAd() {
    IsFirstRVLoad = false;
    if (Engine::IAdMediation* ads = Engine::Services::Ads()) ads->LoadRewardedAd(AdSettings::RewardedAdUnit());
}

void AdManager::loadBannerAd() {
    Engine::IAdMediation* ads = Engine::Services::Ads();
    if (!ads) return;
    const std::string& unit = AdSettings::BannerAdUnit();
    // A repeated call replaces the banner: the one already made for this unit is destroyed before
    // CreateBanner runs again.
    if (isBannerCreated) {
        ads->DestroyBanner(unit);
        isBannerCreated = false;
    }
    ads->CreateBanner(unit, Engine::BannerPosition::BottomCenter);
    isBannerCreated = true;
    ads->ShowBanner(unit);
}

void AdManager::HideBanner() {
    if (Engine::IAdMediation* ads = Engine::Services::Ads()) ads->HideBanner(AdSettings::BannerAdUnit());
}

void AdManager::ShowRV(const std::string& _Placement) {
    Engine::IAdMediation* ads = Engine::Services::Ads();
    if (!ads || !ads->IsRewardedAdReady(AdSettings::RewardedAdUnit())) InGameMessageManager::ShowMessage(kNotReady);
    // Asked for even when none is ready: the service answers with its display-failed callback.
    if (ads) ads->ShowRewardedAd(AdSettings::RewardedAdUnit(), _Placement);
}

bool AdManager::IsRewardedReady() {
    const Engine::IAdMediation* ads = Engine::Services::Ads();
    return ads && ads->IsRewardedAdReady(AdSettings::RewardedAdUnit());
}

void AdManager::ForceInterstitialSequence(float _AdditionalDelay) {
    Engine::IAdMediation* ads = Engine::Services::Ads();
    if (!ads) return;
    // Without a ready interstitial the break does not start, so neither the overlay nor the reward
    // event occurs. The load does not resume the sequence; the caller has to ask again.
    if (!ads->IsInterstitialReady(AdSettings::InterstitialAdUnit())) {
        ads->LoadInterstitial(AdSettings::InterstitialAdUnit());
        return;
    }
    // Stamped when the sequence is accepted, before the delay, not when the ad appears.
    m_InterLastShownTime = Engine::Time::time;
    StartCoroutine(AdBreakSequence(_AdditionalDelay));
}

Engine::Coroutine AdManager::AdBreakSequence(float _AdditionalDelay) {
    // With a delay of 1 s the overlay comes at about 1.0 s, the reward event at 1.2 s and the
    // interstitial at 2.7 s.
    co_await Engine::WaitForSeconds{_AdditionalDelay};
    OnInterUIActivated(true);
    if (TransparentBackgroundController* backdrop = m_TransparentBackgroundController.Get())
        backdrop->SetTransparentBackground(true, 0.25f, true);
    // An older fade left running would go on writing its own alpha every frame against the new
    // one.
    if (m_OverlayFade) StopCoroutine(m_OverlayFade);
    m_OverlayFade = StartCoroutine(OverlayFade(1.0f, 0.25f));
    co_await Engine::WaitForSeconds{0.2f};
    OnInterRewardCollected(kAdBreakReward);
    co_await Engine::WaitForSeconds{1.5f};
    ShowInterstitial();
}

Engine::Coroutine AdManager::OverlayFade(float _TargetAlpha, float _Duration) {
    Engine::CanvasGroup* group = m_AdBreakGroup.Get();
    if (!group) co_return;
    group->gameObject().SetActive(true);
    // Shown fully opaque at once rather than faded in.
    if (_TargetAlpha != 0.0f) group->SetAlpha(1.0f);
    // Read after the jump above, so for a target of 1 the start equals the target and the loop
    // merely holds the alpha at 1.
    const float start = group->alpha();
    float time = 0.0f;
    while (time < _Duration) {
        const float p = time / _Duration;
        // Smoothstep easing, slow at both ends: p = 0.25 gives 0.0625 * 2.5, about 0.156, and p =
        // 0.5 gives 0.5.
        const float e = std::clamp(p * p * (3.0f - 2.0f * p), 0.0f, 1.0f);
        group->SetAlpha(start + e * (_TargetAlpha - start));
        time += Engine::Time::deltaTime;
        co_await Engine::NextFrame{};
        // The overlay may be destroyed while the coroutine is suspended, so the pointer is fetched
        // again after each frame.
        group = m_AdBreakGroup.Get();
        if (!group) co_return;
    }
    // The loop ends without a step at p = 1, so the exact target is written here. A duration of 0
    // skips the loop and arrives here directly.
    group->SetAlpha(_TargetAlpha);
    if (_TargetAlpha == 0.0f) group->gameObject().SetActive(false);
}

void AdManager::ShowInterstitial() {
    if (Engine::IAdMediation* ads = Engine::Services::Ads())
        ads->ShowInterstitial(AdSettings::InterstitialAdUnit(), "interstitial");
}

void AdManager::DisableAdInfo(const std::string& /*_Placement*/, const Engine::AdInfo& /*_AdInfo*/) {
    Engine::CanvasGroup* group = m_AdBreakGroup.Get();
    // Once the overlay has been removed it is inactive with alpha 0, so a further call returns
    // here and raises no second event.
    if (!group || !(group->isActiveAndEnabled() || group->alpha() == 1.0f)) return;
    OnInterUIActivated(false);
    if (TransparentBackgroundController* backdrop = m_TransparentBackgroundController.Get())
        backdrop->SetTransparentBackground(false, 0.25f, true);
    if (m_OverlayFade) StopCoroutine(m_OverlayFade);
    m_OverlayFade = StartCoroutine(OverlayFade(0.0f, 0.0f));
}

void AdManager::RVResulted(const std::string& /*_PlacementID*/, bool _IsSuccessfull) {
    // A failed or unfinished video leaves the timer as it was.
    if (_IsSuccessfull) m_InterLastShownTime = Engine::Time::time;
}

void AdManager::ResetInterstitialTimer() { m_InterLastShownTime = Engine::Time::time; }

bool AdManager::IsInitialized() const {
    const Engine::IAdMediation* ads = Engine::Services::Ads();
    return ads && ads->IsInitialized();
}

std::array<std::string, 4> AdManager::AdUnitIDs() { return AdSettings::AdUnitIDs(); }

void AdManager::Initialize() {
    m_InterLastShownTime = Engine::Time::time;
    StartCoroutine(LoadRewardedLater());
}

Engine::Coroutine AdManager::LoadRewardedLater() {
    co_await Engine::WaitForSeconds{5.0f};
    LoadRewardedAd();
}

}  // namespace Quillmoor::Core
