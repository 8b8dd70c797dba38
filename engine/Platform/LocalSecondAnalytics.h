#pragma once
#include "engine/Platform/ISecondAnalytics.h"

namespace Engine {

class EventLog;

// The second analytics service on this machine: each custom event becomes an EventLog line of
// service "second_analytics" named after the event, with the parameter string as sent.
class LocalSecondAnalytics final : public ISecondAnalytics {
public:
    // log is not owned and must outlive this object.
    explicit LocalSecondAnalytics(EventLog& log) : m_Log(log) {}

    void Start() override;
    bool IsStarted() const override { return m_Started; }
    void CustomEvent(std::string_view name, std::string_view parameters) override;

private:
    EventLog& m_Log;
    bool m_Started = false;
};

}  // namespace Engine
