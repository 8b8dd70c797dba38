#pragma once
#include "engine/Platform/IPurchaseVerification.h"

namespace Engine {

class EventLog;

// The purchase-verification companion on this machine: its start-up becomes an EventLog line
// of service "purchase_verification" (without the token).
class LocalPurchaseVerification final : public IPurchaseVerification {
public:
    // log is not owned and must outlive this object.
    explicit LocalPurchaseVerification(EventLog& log) : m_Log(log) {}

    void Initialize(const PurchaseVerificationConfig& config) override;
    bool IsInitialized() const override { return m_Initialized; }

private:
    EventLog& m_Log;
    bool m_Initialized = false;
};

}  // namespace Engine
