#include "engine/Platform/LocalAttribution.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/Core/Debug.h"
#include "engine/Platform/EventLog.h"

namespace Engine {

namespace {

constexpr const char* kService = "attribution";

bool IsLowerAlnum(std::string_view text, std::size_t length) {
    if (text.size() != length) return false;
    for (const char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

const char* LogLevelName(ServiceLogLevel level) {
    switch (level) {
        case ServiceLogLevel::Verbose:
            return "verbose";
        case ServiceLogLevel::Debug:
            return "debug";
        case ServiceLogLevel::Info:
            return "info";
        case ServiceLogLevel::Warn:
            return "warn";
        case ServiceLogLevel::Error:
            return "error";
        case ServiceLogLevel::Assert:
            return "assert";
        case ServiceLogLevel::Suppress:
            return "suppress";
    }
    return "info";
}

}  // namespace

LocalAttribution::LocalAttribution(EventLog& log, const std::map<std::string, std::string>& eventTokensByName)
    : m_Log(log) {
    for (const auto& [name, token] : eventTokensByName) {
        m_NameOfToken[token] = name;
        m_Log.AddSecret(token);
    }
}

bool LocalAttribution::IsAppToken(std::string_view text) { return IsLowerAlnum(text, 12); }
bool LocalAttribution::IsEventToken(std::string_view text) { return IsLowerAlnum(text, 6); }

void LocalAttribution::Start(const AttributionConfig& config) {
    if (m_Started) {
        Debug::LogWarning("LocalAttribution: Start was called again; ignored");
        return;
    }
    if (!IsAppToken(config.appToken)) {
        Debug::LogError("LocalAttribution: not started: the app token must be 12 lower-case letters and digits");
        return;
    }
    m_Log.AddSecret(config.appToken);
    m_Started = true;
    m_Log.Append(kService, "start",
                 {{"environment", config.environment == AttributionEnvironment::Production ? "production" : "sandbox"},
                  {"logLevel", LogLevelName(config.logLevel)},
                  {"sendInBackground", config.sendInBackground}});
    std::vector<std::function<void()>> waiting;
    waiting.swap(m_Waiting);
    for (auto& send : waiting) send();
}

void LocalAttribution::Send(std::function<void()> send) {
    if (m_Started)
        send();
    else
        m_Waiting.push_back(std::move(send));
}

void LocalAttribution::TrackEvent(std::string_view eventToken) {
    if (!IsEventToken(eventToken)) {
        Debug::LogWarning(
            "LocalAttribution: an event with a malformed token (not 6 lower-case letters and digits) was dropped");
        return;
    }
    const auto it = m_NameOfToken.find(eventToken);
    const std::string name = it != m_NameOfToken.end() ? it->second : "unregistered";
    Send([this, name] { m_Log.Append(kService, "event", {{"name", name}}); });
}

void LocalAttribution::TrackAdRevenue(const AdRevenue& revenue) {
    if (!std::isfinite(revenue.revenue) || revenue.revenue < 0.0 || revenue.currency.empty()) {
        Debug::LogWarning("LocalAttribution: an ad revenue record without a valid amount and currency was dropped");
        return;
    }
    Send([this, revenue] {
        m_Log.Append(kService, "ad_revenue",
                     {{"source", revenue.source},
                      {"revenue", revenue.revenue},
                      {"currency", revenue.currency},
                      {"network", revenue.network},
                      {"adUnit", revenue.adUnit},
                      {"placement", revenue.placement}});
    });
}

}  // namespace Engine
