#pragma once
#include <string>
#include <string_view>

namespace Engine {

enum class AttributionEnvironment { Sandbox, Production };
// Log levels of the attribution clients.
enum class ServiceLogLevel { Verbose, Debug, Info, Warn, Error, Assert, Suppress };

// How the attribution client is started.
struct AttributionConfig {
    std::string appToken;  // 12 lower-case letters and digits
    AttributionEnvironment environment = AttributionEnvironment::Production;
    ServiceLogLevel logLevel = ServiceLogLevel::Info;
    bool sendInBackground = false;
};

// One ad impression's revenue, forwarded from the mediation service.
struct AdRevenue {
    std::string source;  // who reports it, e.g. IAttribution::kMediationRevenueSource
    double revenue = 0.0;
    std::string currency = "USD";
    std::string network;
    std::string adUnit;
    std::string placement;
};

// The attribution service: events identified by a short token, and ad revenue.
class IAttribution {
public:
    // The source name for revenue that the ad-mediation service reports.
    static constexpr const char* kMediationRevenueSource = "mediation_sdk";

    virtual ~IAttribution() = default;

    virtual void Start(const AttributionConfig& config) = 0;
    virtual bool IsStarted() const = 0;
    // An event token is 6 lower-case letters and digits.
    virtual void TrackEvent(std::string_view eventToken) = 0;
    virtual void TrackAdRevenue(const AdRevenue& revenue) = 0;
};

}  // namespace Engine
