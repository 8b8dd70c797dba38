/*
 * Builds the local services around one configuration and one event log, hands out pointers to them
 * and advances those that work over time.
 */
#include "engine/Platform/LocalServices.h"

namespace Engine {

namespace {
// The log must know the secrets before any service writes a line.
EventLog& WithSecrets(EventLog& log, const ServiceConfig& config) {
    for (const std::string& secret : config.Secrets()) log.AddSecret(secret);
    return log;
}
}  // namespace

// Members are built in the order the class declares them, so m_Config and m_Log are ready when the
// initialiser of m_Ads calls WithSecrets. m_Ads must stay the first service declared, or another
// could be built before the secrets are registered.
LocalServices::LocalServices(ServiceConfig config, std::string eventLogPath, LocalAdNetworkSettings adSettings)
    : m_Config(std::move(config)),
      m_Log(std::move(eventLogPath)),
      m_Ads(std::move(adSettings), &WithSecrets(m_Log, m_Config)),
      m_Publisher(m_Log),
      m_Second(m_Log),
      m_Attribution(m_Log, m_Config.eventTokens),
      m_PurchaseVerification(m_Log),
      m_Social(m_Log),
      m_Review(LocalReviewServiceSettings(), &m_Log) {}

ServiceSet LocalServices::Set() {
    ServiceSet set;
    set.ads = &m_Ads;
    set.publisherAnalytics = &m_Publisher;
    set.secondAnalytics = &m_Second;
    set.attribution = &m_Attribution;
    set.purchaseVerification = &m_PurchaseVerification;
    set.social = &m_Social;
    set.review = &m_Review;
    set.config = &m_Config;
    set.log = &m_Log;
    return set;
}

void LocalServices::Update(float gameTime) {
    m_Ads.Update(gameTime);
    m_Social.Update(gameTime);
    m_Review.Update(gameTime);
}

}  // namespace Engine
