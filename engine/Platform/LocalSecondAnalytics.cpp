/*
 * Logs the first start and every named custom event, whose parameter string is stored unparsed as
 * one text field; events are accepted whether or not Start has run.
 */
#include "engine/Platform/LocalSecondAnalytics.h"

#include "engine/Core/Debug.h"
#include "engine/Platform/EventFields.h"
#include "engine/Platform/EventLog.h"

namespace Engine {

namespace {
constexpr const char* kService = "second_analytics";
}

void LocalSecondAnalytics::Start() {
    if (m_Started) return;
    m_Started = true;
    m_Log.Append(kService, "start");
}

void LocalSecondAnalytics::CustomEvent(std::string_view name, std::string_view parameters) {
    // The name serves as the event name of the log line, so an empty one is refused.
    if (name.empty()) {
        Debug::LogWarning("LocalSecondAnalytics: a custom event without a name was dropped");
        return;
    }
    m_Log.Append(kService, name, EventFields().Add("parameters", parameters));
}

}  // namespace Engine
