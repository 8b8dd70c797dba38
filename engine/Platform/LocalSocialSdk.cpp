/*
 * Completes initialisation on game time and holds the callers' actions until an Update finds it
 * done.
 */
#include "engine/Platform/LocalSocialSdk.h"

#include "engine/Core/Debug.h"
#include "engine/Platform/EventLog.h"
#include "engine/Time/Time.h"

namespace Engine {

namespace {
constexpr const char* kService = "social";
}

LocalSocialSdk::LocalSocialSdk(EventLog& log, float initDelay)
    : m_Log(log), m_InitDelay(initDelay), m_Now(Time::time) {}

void LocalSocialSdk::Initialize(std::function<void()> onInitialized) {
    if (onInitialized) m_Waiting.push_back(std::move(onInitialized));
    if (m_InitRequested) return;  // already on its way (or done): the action runs at the next Update
    m_InitRequested = true;
    // Fixed by the first request; later calls only add their action and do not move the due time.
    m_InitAt = m_Now + m_InitDelay;
    m_Log.Append(kService, "initialize");
}

void LocalSocialSdk::ActivateApp() {
    if (!m_Initialized) {
        Debug::LogWarning("LocalSocialSdk: ActivateApp before the SDK is initialised; dropped");
        return;
    }
    m_Log.Append(kService, "activate_app");
}

void LocalSocialSdk::Update(float gameTime) {
    m_Now = gameTime;
    // The half millisecond absorbs float rounding: a due time of 2.0 is met at 1.9996.
    if (!m_InitRequested || m_Now + 0.0005f < m_InitAt) return;
    if (!m_Initialized) {
        m_Initialized = true;
        m_Log.Append(kService, "initialized");
    }
    std::vector<std::function<void()>> due;
    // Emptying m_Waiting first lets an action call Initialize again: its new action lands in the
    // fresh list and runs at the next Update, without disturbing this loop.
    due.swap(m_Waiting);
    for (auto& action : due) action();
}

}  // namespace Engine
