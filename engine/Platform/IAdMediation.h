#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class AdFormat { Interstitial, Rewarded, Banner, MRec };
enum class BannerPosition { TopCenter, BottomCenter };
// Whether the player must be asked for consent where the game runs, as the service found out.
enum class ConsentDialogState { Unknown, Applies, DoesNotApply };

// Error codes the mediation service reports with its failure callbacks.
enum class AdErrorCode : int {
    NoFill = 204,
    NotInitialized = -1,
    InvalidAdUnit = -2,
    NotReady = -3,
    AlreadyShowing = -4,
};

// What the service knows about one ad.
struct AdInfo {
    std::string adUnitIdentifier;
    AdFormat format = AdFormat::Interstitial;
    std::string networkName;
    std::string placement;  // given at show time; empty before
    double revenue = 0.0;   // US dollars for one impression
};

struct AdError {
    int code = 0;  // an AdErrorCode value
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

// Handed to the initialised callback.
struct MediationConfiguration {
    ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
    std::string countryCode;
};

// The callbacks of one ad format. Every callback gets the ad unit id first. Unset ones are skipped.
struct AdCallbacks {
    std::function<void(const std::string& adUnitId, const AdInfo&)> onLoaded;
    std::function<void(const std::string& adUnitId, const AdError&)> onLoadFailed;
    std::function<void(const std::string& adUnitId, const AdInfo&)> onDisplayed;
    std::function<void(const std::string& adUnitId, const AdError&, const AdInfo&)> onDisplayFailed;
    std::function<void(const std::string& adUnitId, const AdInfo&)> onClicked;
    std::function<void(const std::string& adUnitId, const AdInfo&)> onHidden;
    std::function<void(const std::string& adUnitId, const AdInfo&)> onRevenuePaid;
    std::function<void(const std::string& adUnitId, const AdReward&, const AdInfo&)> onReceivedReward;  // rewarded
    std::function<void(const std::string& adUnitId, const AdInfo&)> onExpanded;   // banner, after a tap
    std::function<void(const std::string& adUnitId, const AdInfo&)> onCollapsed;  // banner
};

// The ad-mediation service: interstitials, rewarded videos and banners. Every callback is
// delivered from Update, on the main thread, never from inside the call that caused it.
class IAdMediation {
public:
    virtual ~IAdMediation() = default;

    std::function<void(const MediationConfiguration&)> onInitialized;
    AdCallbacks interstitial;
    AdCallbacks rewarded;
    AdCallbacks banner;
    AdCallbacks mrec;

    virtual void SetSdkKey(std::string_view sdkKey) = 0;
    virtual void SetUserId(std::string_view userId) = 0;
    virtual void SetVerboseLogging(bool enabled) = 0;
    // Starts the service; onInitialized follows once it is ready.
    virtual void Initialize(const std::vector<std::string>& adUnitIds) = 0;
    virtual bool IsInitialized() const = 0;

    virtual void LoadInterstitial(const std::string& adUnitId) = 0;
    virtual bool IsInterstitialReady(const std::string& adUnitId) const = 0;
    virtual void ShowInterstitial(const std::string& adUnitId, const std::string& placement) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) = 0;

    // A banner is created hidden and starts loading; Show/Hide switch it; Destroy removes it.
    virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
    virtual void ShowBanner(const std::string& adUnitId) = 0;
    virtual void HideBanner(const std::string& adUnitId) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;

    // The latest ad of that unit (loaded or shown), if there is one.
    virtual std::optional<AdInfo> GetAdInfo(const std::string& adUnitId) const = 0;

    // Advances the service to gameTime and delivers its callbacks. Called once per frame.
    virtual void Update(float gameTime) = 0;
};

}  // namespace Engine
