#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A file of named values (one JSON object, one key per name). Values are changed in memory by
// Save and reach the disk only at Flush, which replaces the file atomically. A file that cannot
// be read safely (not JSON, not an object, nested deeper than 64 levels, a number beyond a
// double) is moved aside as "<file>.corrupt-<time>" and read as empty, so nothing is lost.
class SaveFile {
public:
    // Opens (reads) the file at path; a missing file reads as empty. The folder is created by Flush.
    explicit SaveFile(std::string path);
    ~SaveFile();
    SaveFile(SaveFile&&) noexcept;
    SaveFile& operator=(SaveFile&&) noexcept;
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    const std::string& Path() const { return m_Path; }
    // Whether the file is on disk now (not whether it has unsaved values).
    bool FileExists() const;
    // Whether Flush refuses because the file there could not be read (and writing over it would
    // lose it).
    bool writeBlocked() const { return m_WriteBlocked; }

    // Stores a value in memory under name, replacing what was there.
    void Save(std::string_view name, int value);
    void Save(std::string_view name, float value);  // non-finite values are refused with a warning
    void Save(std::string_view name, double value);
    void Save(std::string_view name, bool value);
    void Save(std::string_view name, const std::string& value);
    void Save(std::string_view name, std::string_view value);
    void Save(std::string_view name, const char* value);
    void Save(std::string_view name, const nlohmann::json& value);

    // The value stored under name, or fallback when it is missing or of another type. Integers
    // read as floats; floats do not read as integers; integers do not read as bools.
    int Load(std::string_view name, int fallback) const;
    float Load(std::string_view name, float fallback) const;
    double Load(std::string_view name, double fallback) const;
    bool Load(std::string_view name, bool fallback) const;
    std::string Load(std::string_view name, const std::string& fallback) const;
    std::string Load(std::string_view name, std::string_view fallback) const;
    std::string Load(std::string_view name, const char* fallback) const;
    // Any stored value when fallback is null; otherwise it must be of fallback's kind
    // (object, array, string, number, bool).
    nlohmann::json Load(std::string_view name, const nlohmann::json& fallback) const;

    bool HasKey(std::string_view name) const;
    // Removes the value from memory; returns whether it was there.
    bool DeleteKey(std::string_view name);
    std::vector<std::string> Keys() const;

    // Removes the file from disk and every value from memory. False (with a log line) on I/O failure.
    bool DeleteFile();
    // Writes every value to disk atomically. False (with a log line) on I/O failure; the file
    // on disk is then the one from before the call.
    bool Flush();

private:
    const nlohmann::json* Find(std::string_view name) const;

    std::string m_Path;
    std::unique_ptr<nlohmann::json> m_Values;  // always an object
    // Set when the file on disk could neither be read nor moved aside: writing over it would lose it.
    bool m_WriteBlocked = false;
};

}  // namespace Engine
