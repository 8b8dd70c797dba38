/*
 * Accepts one start-up, and only with a well-formed app token, then logs the chosen environment.
 */
#include "engine/Platform/LocalPurchaseVerification.h"

#include "engine/Core/Debug.h"
#include "engine/Platform/EventFields.h"
#include "engine/Platform/EventLog.h"
#include "engine/Platform/LocalAttribution.h"

namespace Engine {

void LocalPurchaseVerification::Initialize(const PurchaseVerificationConfig& config) {
    if (m_Initialized) return;
    // A refused token leaves m_Initialized false, so a later call with a well-formed one can still
    // succeed.
    if (!LocalAttribution::IsAppToken(config.appToken)) {
        Debug::LogError(
            "LocalPurchaseVerification: not initialised: the app token must be 12 lower-case letters and digits");
        return;
    }
    // Must come before the Append below, so that the log knows the token before this service
    // writes its first line.
    m_Log.AddSecret(config.appToken);
    m_Initialized = true;
    m_Log.Append(
        "purchase_verification", "initialize",
        EventFields().Add("environment",
                          config.environment == AttributionEnvironment::Production ? "production" : "sandbox"));
}

}  // namespace Engine
