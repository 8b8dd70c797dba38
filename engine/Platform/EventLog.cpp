#include "engine/Platform/EventLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/Core/Debug.h"
#include "engine/Data/JsonAppender.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/EventFields.h"
#include "engine/Time/Time.h"

namespace fs = std::filesystem;

namespace Engine {

using nlohmann::json;

EventLog::EventLog(std::string filePath) : m_Path(std::move(filePath)), m_Json(std::make_unique<JsonAppender>()) {}

EventLog::~EventLog() {
    if (m_File) std::fclose(m_File);
}

std::string EventLog::DefaultFilePath() {
    return (fs::path(Application::persistentDataPath()) / "events.jsonl").string();
}

void EventLog::AddSecret(std::string_view secret) {
    if (secret.size() < 6) return;
    for (const auto& known : m_Secrets)
        if (known == secret) return;
    m_Secrets.emplace_back(secret);
}

bool EventLog::Open() {
    m_Opened = true;
    std::error_code ec;
    const fs::path path(m_Path);
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);

    // Never through a link: a planted events.jsonl link must not make the log read or append to
    // the file it names. Only a regular file will do; O_NONBLOCK keeps a planted FIFO from
    // hanging the open.
    const int fd = ::open(m_Path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_OpenError = std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        m_OpenError = "it is not a regular file";
        ::close(fd);
        return false;
    }

    // Continue the numbering of earlier runs, and start on a fresh line if the last run
    // stopped in the middle of one.
    char buffer[1 << 14];
    char last = '\n';
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i)
            if (buffer[i] == '\n') ++m_Seq;
        last = buffer[n - 1];
    }
    const bool endsMidLine = last != '\n';
    if (endsMidLine) ++m_Seq;  // the torn line had taken its number
    m_File = ::fdopen(fd, "ab");
    if (!m_File) {
        m_OpenError = std::strerror(errno);
        ::close(fd);
        return false;
    }
    if (endsMidLine) std::fputc('\n', m_File);
    return true;
}

void EventLog::BeginLine(std::string_view service, std::string_view event) {
    if (!m_Opened) Open();  // first, so seq follows the lines already there
    // Built by hand so the keys keep this order in the file, in a buffer kept between lines.
    m_Line.assign("{\"seq\":");
    m_Json->Integer(m_Line, m_Seq + 1);
    m_Line += ",\"service\":";
    m_Json->String(m_Line, service);
    m_Line += ",\"event\":";
    m_Json->String(m_Line, event);
    m_Line += ",\"fields\":";
}

bool EventLog::Append(std::string_view service, std::string_view event) {
    BeginLine(service, event);
    m_Line += "{}";
    return FinishLine();
}

bool EventLog::Append(std::string_view service, std::string_view event, const EventFields& fields) {
    BeginLine(service, event);
    std::string& line = m_Line;
    line += '{';
    bool first = true;
    for (const EventFields::Field& field : fields) {
        if (!first) line += ',';
        first = false;
        m_Json->String(line, field.name);
        line += ':';
        switch (field.kind) {
            case EventFields::Field::Kind::Integer:
                m_Json->Integer(line, field.integer);
                break;
            case EventFields::Field::Kind::Float:
                m_Json->Float(line, field.number);
                break;
            case EventFields::Field::Kind::Bool:
                m_Json->Bool(line, field.flag);
                break;
            case EventFields::Field::Kind::Text:
                m_Json->String(line, field.text);
                break;
        }
    }
    line += '}';
    return FinishLine();
}

bool EventLog::Append(std::string_view service, std::string_view event, const json& fields) {
    BeginLine(service, event);
    if (fields.is_object())
        m_Json->Value(m_Line, fields);
    else if (fields.is_null())
        m_Line += "{}";
    else
        m_Json->Value(m_Line, json{{"value", fields}});
    return FinishLine();
}

bool EventLog::FinishLine() {
    std::string& line = m_Line;
    // Millisecond precision keeps float noise (0.10000000149) out of the file.
    const double time = std::round(static_cast<double>(Time::time) * 1000.0) / 1000.0;
    line += ",\"time\":";
    m_Json->Float(line, std::isfinite(time) ? time : 0.0);
    line += '}';

    for (const auto& secret : m_Secrets) {
        for (std::size_t at = line.find(secret); at != std::string::npos; at = line.find(secret, at)) {
            line.replace(at, secret.size(), "[redacted]");
            at += 10;
        }
    }

    bool written = false;
    if (m_File) {
        written = std::fputs(line.c_str(), m_File) >= 0 && std::fputc('\n', m_File) != EOF && std::fflush(m_File) == 0;
    }
    if (!written && !m_FailureReported) {
        m_FailureReported = true;
        Debug::LogError("EventLog: cannot write " + m_Path + ": " +
                        (m_File || m_OpenError.empty() ? std::string(std::strerror(errno)) : m_OpenError));
    }

    ++m_Seq;
    if (m_KeepLines) m_Lines.push_back(line);
    if (m_Echo) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    return written;
}

}  // namespace Engine
