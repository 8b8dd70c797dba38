#pragma once
#include <vector>

#include "engine/Platform/ISocialSdk.h"

namespace Engine {

class EventLog;

// The social SDK on this machine: initialisation completes initDelay game seconds after the
// request (0: at the next Update); calls become EventLog lines of service "social".
class LocalSocialSdk final : public ISocialSdk {
public:
    // log is not owned and must outlive this object.
    explicit LocalSocialSdk(EventLog& log, float initDelay = 0.0f);

    bool IsInitialized() const override { return m_Initialized; }
    void Initialize(std::function<void()> onInitialized) override;
    void ActivateApp() override;
    void Update(float gameTime) override;

private:
    EventLog& m_Log;
    float m_InitDelay = 0.0f;
    float m_Now = 0.0f;
    bool m_Initialized = false;
    bool m_InitRequested = false;
    float m_InitAt = 0.0f;
    std::vector<std::function<void()>> m_Waiting;
};

}  // namespace Engine
