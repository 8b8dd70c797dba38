#pragma once
#include <memory>
#include <string>

#include "engine/Platform/EventLog.h"
#include "engine/Platform/LocalAdNetwork.h"
#include "engine/Platform/LocalAttribution.h"
#include "engine/Platform/LocalPublisherAnalytics.h"
#include "engine/Platform/LocalPurchaseVerification.h"
#include "engine/Platform/LocalReviewService.h"
#include "engine/Platform/LocalSecondAnalytics.h"
#include "engine/Platform/LocalSocialSdk.h"
#include "engine/Platform/ServiceConfig.h"
#include "engine/Platform/Services.h"

namespace Engine {

// Every outside service as it runs on this machine, writing to one event log. Every key and
// token of the configuration is registered with the log before anything is written, so none can
// reach the file or the console in the clear.
class LocalServices {
public:
    LocalServices(ServiceConfig config, std::string eventLogPath,
                  LocalAdNetworkSettings adSettings = LocalAdNetworkSettings());
    LocalServices(const LocalServices&) = delete;
    LocalServices& operator=(const LocalServices&) = delete;

    // Pointers to the services here, for Services::Install. Valid as long as this object.
    ServiceSet Set();
    // Advances the services that work over time (ads, social SDK, review) and delivers their
    // callbacks. Once a frame.
    void Update(float gameTime);

    EventLog& log() { return m_Log; }
    const ServiceConfig& config() const { return m_Config; }
    LocalAdNetwork& ads() { return m_Ads; }
    LocalPublisherAnalytics& publisherAnalytics() { return m_Publisher; }
    LocalSecondAnalytics& secondAnalytics() { return m_Second; }
    LocalAttribution& attribution() { return m_Attribution; }
    LocalPurchaseVerification& purchaseVerification() { return m_PurchaseVerification; }
    LocalSocialSdk& social() { return m_Social; }
    LocalReviewService& review() { return m_Review; }

private:
    ServiceConfig m_Config;
    EventLog m_Log;
    LocalAdNetwork m_Ads;
    LocalPublisherAnalytics m_Publisher;
    LocalSecondAnalytics m_Second;
    LocalAttribution m_Attribution;
    LocalPurchaseVerification m_PurchaseVerification;
    LocalSocialSdk m_Social;
    LocalReviewService m_Review;
};

}  // namespace Engine
