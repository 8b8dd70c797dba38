#pragma once
#include <cstdio>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class EventFields;
class JsonAppender;

// The local record of what the game tells its outside services: one JSON line per event in a
// file (events.jsonl in the data folder by default):
//   {"seq":N,"service":"...","event":"...","fields":{...},"time":<game seconds>}
// Registered secrets (keys, tokens) are replaced by "[redacted]" wherever they would appear.
class EventLog {
public:
    // Appends to filePath (its folder is created on the first line); seq continues after the
    // lines already in the file. A link or anything but a regular file there is not written.
    explicit EventLog(std::string filePath);
    ~EventLog();
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // <persistent data folder>/events.jsonl
    static std::string DefaultFilePath();

    // Also print every line to stdout (the --events option).
    void SetEcho(bool echo) { m_Echo = echo; }
    // A value that must never reach the log. Values shorter than 6 characters are ignored (they
    // would match ordinary text).
    void AddSecret(std::string_view secret);

    // Writes one line. Returns false, with one error line per log, when the file cannot be
    // written. Once the log is warm, a line from EventFields (or none) takes no heap memory.
    bool Append(std::string_view service, std::string_view event, const EventFields& fields);
    bool Append(std::string_view service, std::string_view event);
    // For the few callers that have a json value: it should be an object (anything else is
    // wrapped as {"value": ...}); the line is the same as from the same fields in EventFields.
    bool Append(std::string_view service, std::string_view event, const nlohmann::json& fields);

    // Keep every line written from now on for Lines(). Off by default: only tests read them, and
    // a game session would keep one string per event for as long as it runs.
    void SetKeepLines(bool keep) { m_KeepLines = keep; }
    // The lines written through this log while it kept them, oldest first, as they went to the
    // file.
    const std::vector<std::string>& Lines() const { return m_Lines; }
    const std::string& FilePath() const { return m_Path; }

private:
    // The line's start up to the fields' opening, and from the fields' end to the finish.
    void BeginLine(std::string_view service, std::string_view event);
    bool FinishLine();
    bool Open();

    std::string m_Path;
    std::FILE* m_File = nullptr;
    bool m_Echo = false;
    bool m_Opened = false;  // Open was tried (it is tried once)
    bool m_FailureReported = false;
    bool m_KeepLines = false;
    std::string m_OpenError;  // why Open failed, for the one error line
    long long m_Seq = 0;
    std::vector<std::string> m_Secrets;
    std::vector<std::string> m_Lines;
    std::string m_Line;  // the line being built, kept so its room is reused
    std::unique_ptr<JsonAppender> m_Json;
};

}  // namespace Engine
