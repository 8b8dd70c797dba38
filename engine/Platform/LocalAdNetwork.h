#pragma once
#include <cstdint>
#include <map>

#include "engine/Platform/IAdMediation.h"

namespace Engine {

class EventLog;

// Settings of the local test network (game seconds).
struct LocalAdNetworkSettings {
    float initDelay = 0.0f;       // from Initialize to onInitialized (0: the next Update)
    float loadLatency = 1.0f;     // from a load request to loaded / load failed
    float fillRate = 1.0f;        // chance that a load is filled, 0..1
    float autoCloseAfter = 3.0f;  // a full-screen ad closes by itself after this long
    std::uint32_t seed = 1;       // for the fill draws
    std::string networkName = "Local Test Network";
    double interstitialRevenue = 0.01;
    double rewardedRevenue = 0.02;
    double bannerRevenue = 0.001;
    AdReward reward{"coins", 1};
    ConsentDialogState consentDialogState = ConsentDialogState::DoesNotApply;
};

// A mediation service that runs entirely on this machine: ads "load" after a delay, a shown
// full-screen ad is a "Test ad" screen that stays until a tap or autoCloseAfter seconds, and
// every callback a real service makes is made, from Update.
class LocalAdNetwork final : public IAdMediation {
public:
    static constexpr const char* kTestAdText = "Test ad";

    // log (optional, not owned, must outlive the network) receives the network's own events.
    explicit LocalAdNetwork(LocalAdNetworkSettings settings = LocalAdNetworkSettings(), EventLog* log = nullptr);

    void SetSdkKey(std::string_view sdkKey) override;
    void SetUserId(std::string_view userId) override;
    void SetVerboseLogging(bool enabled) override;
    void Initialize(const std::vector<std::string>& adUnitIds) override;
    bool IsInitialized() const override { return m_Initialized; }

    void LoadInterstitial(const std::string& adUnitId) override;
    bool IsInterstitialReady(const std::string& adUnitId) const override;
    void ShowInterstitial(const std::string& adUnitId, const std::string& placement) override;

    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) override;

    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void ShowBanner(const std::string& adUnitId) override;
    void HideBanner(const std::string& adUnitId) override;
    void DestroyBanner(const std::string& adUnitId) override;

    std::optional<AdInfo> GetAdInfo(const std::string& adUnitId) const override;

    void Update(float gameTime) override;

    // The player tapped the screen: a showing full-screen ad closes at the next Update.
    void OnScreenTap();
    // The player tapped the showing full-screen ad's call to action (a click; the ad stays).
    void ClickFullscreenAd();
    // The player tapped a visible banner: clicked and expanded, then collapsed.
    void ClickBanner(const std::string& adUnitId);

    // For the renderer/UI layer: what to draw over the game.
    bool IsShowingFullscreen() const { return m_Showing.has_value(); }
    std::optional<AdInfo> ShowingAd() const;
    bool IsBannerVisible() const;
    BannerPosition GetBannerPosition() const;  // of the visible banner (bottom centre if none)

    LocalAdNetworkSettings& settings() { return m_Settings; }

private:
    enum class UnitState { Idle, Loading, Ready };
    struct Unit {
        UnitState state = UnitState::Idle;
        float readyAt = 0.0f;
        AdInfo info;
        bool hasInfo = false;
    };
    struct Banner {
        Unit unit;
        BannerPosition position = BannerPosition::BottomCenter;
        bool visible = false;
        bool impressionPaid = false;  // revenue of the current banner ad was reported
    };
    struct Showing {
        std::string adUnitId;
        AdFormat format = AdFormat::Interstitial;
        float closesAt = 0.0f;
        bool tapped = false;
        AdInfo info;
    };

    void Load(AdFormat format, const std::string& adUnitId);
    void Show(AdFormat format, const std::string& adUnitId, const std::string& placement);
    void StartLoading(Unit& unit, AdFormat format, const std::string& adUnitId);
    bool FinishLoading(Unit& unit, AdFormat format, const std::string& adUnitId);
    std::map<std::string, Unit>& UnitsOf(AdFormat format);
    AdCallbacks& CallbacksOf(AdFormat format);
    double RevenueOf(AdFormat format) const;
    void Post(std::function<void()> callback);
    float NextRandom();  // in [0, 1)
    void Record(std::string_view event, const std::string& adUnitId, AdFormat format, std::string_view detail = {});

    LocalAdNetworkSettings m_Settings;
    EventLog* m_Log = nullptr;
    bool m_Verbose = false;
    std::uint32_t m_RandomState = 1;  // fill draws; seeded from settings.seed
    float m_Now = 0.0f;
    bool m_HasSdkKey = false;
    bool m_InitRequested = false;
    bool m_Initialized = false;
    float m_InitAt = 0.0f;
    std::map<std::string, Unit> m_Interstitials;
    std::map<std::string, Unit> m_Rewarded;
    std::map<std::string, Banner> m_Banners;
    std::optional<Showing> m_Showing;
    std::vector<std::function<void()>> m_Pending;  // callbacks for the next Update
};

}  // namespace Engine
