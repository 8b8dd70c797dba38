/*
 * Checks attribution events and ad revenue records and writes them to the event log, with event
 * tokens replaced by their configured names. Valid items tracked before Start are kept as closures
 * in m_Waiting; a successful Start writes its own line first and then sends them in order. After
 * that, items are logged directly.
 */
#include "engine/Platform/LocalAttribution.h"

#include <cmath>

#include "engine/Core/Debug.h"
#include "engine/Platform/EventFields.h"
#include "engine/Platform/EventLog.h"

namespace Engine {

namespace {

constexpr const char* kService = "attribution";

// Compares against ASCII ranges, so the locale has no influence. For length 6, "abc123" passes,
// while "ABC123" and "abc12" fail.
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
    // Inverts the map for lookup by token. If two names share a token, the later one in name order
    // overwrites the other.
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
    // A refused Start changes nothing: waiting items are kept, and a later call with a well-formed
    // token can still send them.
    if (!IsAppToken(config.appToken)) {
        Debug::LogError("LocalAttribution: not started: the app token must be 12 lower-case letters and digits");
        return;
    }
    // Registered before the first line of this service is appended.
    m_Log.AddSecret(config.appToken);
    m_Started = true;
    m_Log.Append(
        kService, "start",
        EventFields()
            .Add("environment", config.environment == AttributionEnvironment::Production ? "production" : "sandbox")
            .Add("logLevel", LogLevelName(config.logLevel))
            .Add("sendInBackground", config.sendInBackground));
    // Runs after the "start" line so that the log shows the start ahead of the events that waited
    // for it.
    std::vector<std::function<void()>> waiting;
    waiting.swap(m_Waiting);
    for (auto& send : waiting) send();
}

void LocalAttribution::TrackEvent(std::string_view eventToken) {
    if (!IsEventToken(eventToken)) {
        Debug::LogWarning(
            "LocalAttribution: an event with a malformed token (not 6 lower-case letters and digits) was dropped");
        return;
    }
    // A well-formed token missing from the configuration is still logged, as "unregistered". The
    // map's transparent comparison lets the view be looked up without building a string.
    const auto it = m_NameOfToken.find(eventToken);
    // The names stay where they are for as long as this object: a waiting event may keep a view.
    const std::string_view name = it != m_NameOfToken.end() ? std::string_view(it->second) : "unregistered";
    if (m_Started) return LogEvent(name);
    // Captures the name rather than eventToken, whose characters belong to the caller and may be
    // gone by Start.
    m_Waiting.push_back([this, name] { LogEvent(name); });
}

void LocalAttribution::TrackAdRevenue(const AdRevenue& revenue) {
    // The finite test is needed because NaN would pass the comparison with zero. An amount of
    // exactly 0 is accepted; -0.01 is dropped.
    if (!std::isfinite(revenue.revenue) || revenue.revenue < 0.0 || revenue.currency.empty()) {
        Debug::LogWarning("LocalAttribution: an ad revenue record without a valid amount and currency was dropped");
        return;
    }
    if (m_Started) return LogAdRevenue(revenue);
    // Captures a copy of the record, as the caller's may no longer exist when Start sends it.
    m_Waiting.push_back([this, revenue] { LogAdRevenue(revenue); });
}

void LocalAttribution::LogEvent(std::string_view name) {
    m_Log.Append(kService, "event", EventFields().Add("name", name));
}

void LocalAttribution::LogAdRevenue(const AdRevenue& revenue) {
    m_Log.Append(kService, "ad_revenue",
                 EventFields()
                     .Add("source", revenue.source)
                     .Add("revenue", revenue.revenue)
                     .Add("currency", revenue.currency)
                     .Add("network", revenue.network)
                     .Add("adUnit", revenue.adUnit)
                     .Add("placement", revenue.placement));
}

}  // namespace Engine
