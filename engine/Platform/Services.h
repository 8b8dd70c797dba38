#pragma once

namespace Engine {

class EventLog;
class IAdMediation;
class IAttribution;
class IPublisherAnalytics;
class IPurchaseVerification;
class IReviewService;
class ISecondAnalytics;
class ISocialSdk;
class ServiceConfig;

// The outside services of one run. Any may be missing (nullptr): callers then skip what needs it.
struct ServiceSet {
    IAdMediation* ads = nullptr;
    IPublisherAnalytics* publisherAnalytics = nullptr;
    ISecondAnalytics* secondAnalytics = nullptr;
    IAttribution* attribution = nullptr;
    IPurchaseVerification* purchaseVerification = nullptr;
    ISocialSdk* social = nullptr;
    IReviewService* review = nullptr;
    const ServiceConfig* config = nullptr;  // identifiers, keys and tokens
    EventLog* log = nullptr;                // where the local services write, if they do
};

// The services the game reaches the way a game reaches an SDK's static entry points. Nothing is
// owned here: whoever installs a set keeps it alive until it installs another one or resets.
// Main thread only.
class Services {
public:
    static const ServiceSet& Current() { return s_Current; }
    static void Install(const ServiceSet& set) { s_Current = set; }
    // No services at all.
    static void Reset() { s_Current = ServiceSet{}; }

    static IAdMediation* Ads() { return s_Current.ads; }
    static IPublisherAnalytics* PublisherAnalytics() { return s_Current.publisherAnalytics; }
    static ISecondAnalytics* SecondAnalytics() { return s_Current.secondAnalytics; }
    static IAttribution* Attribution() { return s_Current.attribution; }
    static IPurchaseVerification* PurchaseVerification() { return s_Current.purchaseVerification; }
    static ISocialSdk* Social() { return s_Current.social; }
    static IReviewService* Review() { return s_Current.review; }
    static const ServiceConfig* Config() { return s_Current.config; }

private:
    static inline ServiceSet s_Current;
};

}  // namespace Engine
