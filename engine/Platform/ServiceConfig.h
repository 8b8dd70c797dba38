#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Ad unit ids of one platform: 16 lower-case hex digits; crossPromo is "0" when there is none.
struct AdUnitIds {
    std::string interstitial;
    std::string rewarded;
    std::string banner;
    std::string crossPromo;
};

// Ids of the additional bidding network of one platform, each in the 8-4-4-4-12 hex form.
struct BiddingNetworkIds {
    std::string appId;
    std::string banner;
    std::string interstitial;
    std::string rewarded;
};

// The identifiers, keys and tokens of the outside services, read from services.json through the
// data reader. Load checks every value's form; a bad file is a ContentError naming the file, the
// entry and the rule (an unknown key too). Error messages never repeat a value, since it may be a
// real key.
class ServiceConfig {
public:
    std::string mediationSdkKey;  // 86 letters, digits, '-' and '_'
    AdUnitIds androidAdUnits;
    AdUnitIds iosAdUnits;
    BiddingNetworkIds androidBidding;
    BiddingNetworkIds iosBidding;
    std::string attributionAppToken;                 // 12 lower-case letters and digits
    std::map<std::string, std::string> eventTokens;  // milestone name -> 6 lower-case letters and digits

    // Reads and checks the file at path.
    static ServiceConfig Load(const std::string& path);
    // Checks text; sourceName stands for the file in error messages.
    static ServiceConfig Parse(std::string_view text, std::string_view sourceName);
    // <source tree>/config/services.json
    static std::string DefaultPath();

    // The event token names the file must give: "level_complete", "level_complete_1", ...,
    // "watch_interstitial", "watch_interstitial5", ..., "watch_rewarded_1", ..., "retention_day_7".
    static const std::vector<std::string>& RequiredEventTokenNames();

    // The token of a named event, or an empty string when the file has none of that name.
    std::string EventToken(std::string_view name) const;
    // Every key and token, for EventLog::AddSecret.
    std::vector<std::string> Secrets() const;
};

}  // namespace Engine
