/*
 * Copies the ad identifiers from the service configuration into static strings that the accessors
 * read, so Configure has to run before the first ad request.
 */
#include "Core/AdSettings.h"

#include "engine/Platform/ServiceConfig.h"

namespace Quillmoor::Core {

// A later call overwrites the same strings, so references already handed out by the accessors then
// show the new values.
void AdSettings::Configure(const Engine::ServiceConfig& config) {
    interstitialAdUnitIdAndroid = config.androidAdUnits.interstitial;
    rewardedAdUnitIdAndroid = config.androidAdUnits.rewarded;
    bannerAdUnitIdAndroid = config.androidAdUnits.banner;
    crossPromoAdUnitIdAndroid = config.androidAdUnits.crossPromo;
    interstitialAdUnitIdIos = config.iosAdUnits.interstitial;
    rewardedAdUnitIdIos = config.iosAdUnits.rewarded;
    bannerAdUnitIdIos = config.iosAdUnits.banner;
    crossPromoAdUnitIdIos = config.iosAdUnits.crossPromo;
    biddingAppIdAndroid = config.androidBidding.appId;
    biddingBannerIdAndroid = config.androidBidding.banner;
    biddingInterstitialIdAndroid = config.androidBidding.interstitial;
    biddingRewardedIdAndroid = config.androidBidding.rewarded;
    biddingAppIdIos = config.iosBidding.appId;
    biddingBannerIdIos = config.iosBidding.banner;
    biddingInterstitialIdIos = config.iosBidding.interstitial;
    biddingRewardedIdIos = config.iosBidding.rewarded;
}

// The strings are copied, so an array returned earlier does not follow a later Configure.
std::array<std::string, 4> AdSettings::AdUnitIDs() {
    return {InterstitialAdUnit(), RewardedAdUnit(), BannerAdUnit(), CrossPromoAdUnit()};
}

}  // namespace Quillmoor::Core
