#pragma once
#include <string>

#include "engine/Platform/IAttribution.h"

namespace Engine {

// How the purchase-verification client is started.
struct PurchaseVerificationConfig {
    std::string appToken;  // the attribution app token
    AttributionEnvironment environment = AttributionEnvironment::Production;
    ServiceLogLevel logLevel = ServiceLogLevel::Info;
};

// The attribution service's purchase-verification companion.
class IPurchaseVerification {
public:
    virtual ~IPurchaseVerification() = default;

    virtual void Initialize(const PurchaseVerificationConfig& config) = 0;
    virtual bool IsInitialized() const = 0;
};

}  // namespace Engine
