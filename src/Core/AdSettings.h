#pragma once
#include <array>
#include <string>

#include "engine/Core/Component.h"

namespace Engine {
class ServiceConfig;
}

namespace Quillmoor::Core {

// The identifiers the ad-mediation service needs. They are configuration (config/services.json),
// copied in once at start-up by Configure; only the Android ones are used.
class AdSettings : public Engine::Component {
public:
    static inline std::string rewardedAdUnitIdAndroid;
    static inline std::string rewardedAdUnitIdIos;
    static inline std::string interstitialAdUnitIdAndroid;
    static inline std::string interstitialAdUnitIdIos;
    static inline std::string bannerAdUnitIdAndroid;
    static inline std::string bannerAdUnitIdIos;
    static inline std::string crossPromoAdUnitIdAndroid = "0";
    static inline std::string crossPromoAdUnitIdIos = "0";
    // The additional bidding network's identifiers: read through their accessors only.
    static inline std::string biddingAppIdAndroid;
    static inline std::string biddingBannerIdAndroid;
    static inline std::string biddingInterstitialIdAndroid;
    static inline std::string biddingRewardedIdAndroid;
    static inline std::string biddingAppIdIos;
    static inline std::string biddingBannerIdIos;
    static inline std::string biddingInterstitialIdIos;
    static inline std::string biddingRewardedIdIos;

    // Takes every identifier from the checked configuration.
    static void Configure(const Engine::ServiceConfig& config);

    static const std::string& InterstitialAdUnit() { return interstitialAdUnitIdAndroid; }
    static const std::string& RewardedAdUnit() { return rewardedAdUnitIdAndroid; }
    static const std::string& BannerAdUnit() { return bannerAdUnitIdAndroid; }
    static const std::string& CrossPromoAdUnit() { return crossPromoAdUnitIdAndroid; }
    static const std::string& BiddingAppId() { return biddingAppIdAndroid; }
    static const std::string& BiddingBannerId() { return biddingBannerIdAndroid; }
    static const std::string& BiddingInterstitialId() { return biddingInterstitialIdAndroid; }
    static const std::string& BiddingRewardedId() { return biddingRewardedIdAndroid; }

    // A new array: interstitial, rewarded, banner, cross-promotion (all Android).
    static std::array<std::string, 4> AdUnitIDs();
};

}  // namespace Quillmoor::Core
