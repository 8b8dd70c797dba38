#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Platform/IAttribution.h"

namespace Engine {

class EventLog;

// The attribution service on this machine: events become EventLog lines of service
// "attribution". Tokens are never written; an event is logged under the name its token has in
// the configuration (as the service's dashboard would show it). Events tracked before Start
// wait and are sent by Start.
class LocalAttribution final : public IAttribution {
public:
    // log is not owned and must outlive this object. eventTokensByName: name -> token.
    LocalAttribution(EventLog& log, const std::map<std::string, std::string>& eventTokensByName);

    void Start(const AttributionConfig& config) override;
    bool IsStarted() const override { return m_Started; }
    void TrackEvent(std::string_view eventToken) override;
    void TrackAdRevenue(const AdRevenue& revenue) override;

    static bool IsAppToken(std::string_view text);    // 12 lower-case letters and digits
    static bool IsEventToken(std::string_view text);  // 6 lower-case letters and digits

private:
    void LogEvent(std::string_view name);
    void LogAdRevenue(const AdRevenue& revenue);

    EventLog& m_Log;
    std::map<std::string, std::string, std::less<>> m_NameOfToken;
    bool m_Started = false;
    std::vector<std::function<void()>> m_Waiting;  // what was tracked before Start, in order
};

}  // namespace Engine
