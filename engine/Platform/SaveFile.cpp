/*
 * Keeps named values in one JSON object in memory, reads it from disk once at construction and
 * writes it back whole at Flush. Reading ends in one of three ways: the values are loaded, the
 * object starts empty, or it starts empty with m_WriteBlocked set. That flag protects a file that
 * could be neither read nor moved aside, and Flush obeys it until DeleteFile succeeds. The Load
 * overloads look values up through Find and return the fallback instead of throwing when the type
 * does not fit.
 */
#include "engine/Platform/SaveFile.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/Core/Debug.h"
#include "engine/Platform/AtomicFile.h"

namespace Engine {

using nlohmann::json;

namespace {

// The types that the json overload of Load tells apart. The library's signed, unsigned and
// floating types all count as Number, so a stored 3 matches a fallback of 1.5.
enum class Kind { Null, Object, Array, String, Number, Bool, Other };

Kind KindOf(const json& value) {
    if (value.is_null()) return Kind::Null;
    if (value.is_object()) return Kind::Object;
    if (value.is_array()) return Kind::Array;
    if (value.is_string()) return Kind::String;
    if (value.is_number()) return Kind::Number;
    if (value.is_boolean()) return Kind::Bool;
    return Kind::Other;
}

// Deeper than any record needs, and shallow enough that the library's recursive copy, print and
// compare of the value are safe on any stack.
constexpr int kMaxDepth = 64;

// Whether the text nests lists and objects deeper than kMaxDepth, found without parsing it.
bool NestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        // Brackets inside strings are not nesting. A backslash hides the character after it, so an
        // escaped quote does not end the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Level 64 is still accepted; the 65th open bracket ends the scan.
            if (++depth > kMaxDepth) return true;
        } else if (c == ']' || c == '}') {
            // Stray closing brackets can take this below zero, but the parser rejects such text
            // afterwards.
            --depth;
        }
    }
    return false;
}

}  // namespace

SaveFile::SaveFile(std::string path) : m_Path(std::move(path)), m_Values(std::make_unique<json>(json::object())) {
    std::string text;
    std::string error;
    switch (AtomicFile::Read(m_Path, text, &error)) {
        case AtomicFile::ReadResult::Missing:
            return;
        case AtomicFile::ReadResult::Failed:
            // The file exists but its content is unknown, so Flush must not replace it.
            m_WriteBlocked = true;
            Debug::LogError("SaveFile: " + error + "; starting empty and leaving the file untouched");
            return;
        case AtomicFile::ReadResult::Ok:
            break;
    }

    // A file that cannot be read safely is treated like one that cannot be parsed: too deep to
    // handle, or holding a number no double can hold (1e999).
    std::string problem;
    // Checked before json::parse, so that a value nested too deeply is never built.
    if (NestsTooDeep(text)) {
        problem = "it nests lists or objects deeper than " + std::to_string(kMaxDepth) + " levels";
    } else {
        try {
            json parsed = json::parse(text);
            // Values are found by name, so valid JSON of another shape, such as [1, 2], is handled
            // like a damaged file.
            if (parsed.is_object()) {
                *m_Values = std::move(parsed);
                return;
            }
            problem = "it does not hold a JSON object";
        } catch (const json::exception& e) {
            problem = e.what();
        }
    }

    // Moving the file away frees the path, so a later Flush can write there without destroying the
    // old content. An empty result means that the move failed.
    const std::string aside = AtomicFile::SetAside(m_Path, &error);
    if (aside.empty()) {
        m_WriteBlocked = true;
        Debug::LogError("SaveFile: " + m_Path + " cannot be read (" + problem + ") and " + error +
                        "; starting empty and leaving the file untouched");
        return;
    }
    Debug::LogWarning("SaveFile: " + m_Path + " cannot be read (" + problem + "); moved it to " + aside +
                      " and started empty");
}

// Defaulted here because the header only forward-declares json, and unique_ptr needs the complete
// type to delete it. A moved-from SaveFile has no m_Values and may only be destroyed or assigned
// to.
SaveFile::~SaveFile() = default;
SaveFile::SaveFile(SaveFile&&) noexcept = default;
SaveFile& SaveFile::operator=(SaveFile&&) noexcept = default;

bool SaveFile::FileExists() const {
    // The error_code overload reports trouble as false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(m_Path, ec);
}

void SaveFile::Save(std::string_view name, int value) { (*m_Values)[std::string(name)] = value; }

void SaveFile::Save(std::string_view name, float value) {
    // JSON has no form for NaN or infinity. The value stored earlier under the name, if there is
    // one, stays.
    if (!std::isfinite(value)) {
        Debug::LogWarning("SaveFile: refused to store a non-finite number under \"" + std::string(name) + "\"");
        return;
    }
    (*m_Values)[std::string(name)] = static_cast<double>(value);
}

void SaveFile::Save(std::string_view name, double value) {
    if (!std::isfinite(value)) {
        Debug::LogWarning("SaveFile: refused to store a non-finite number under \"" + std::string(name) + "\"");
        return;
    }
    (*m_Values)[std::string(name)] = value;
}

void SaveFile::Save(std::string_view name, bool value) { (*m_Values)[std::string(name)] = value; }
void SaveFile::Save(std::string_view name, const std::string& value) { (*m_Values)[std::string(name)] = value; }
void SaveFile::Save(std::string_view name, std::string_view value) {
    (*m_Values)[std::string(name)] = std::string(value);
}
// Without this overload a string literal would convert to bool rather than to a string type. A
// null pointer is stored as an empty string.
void SaveFile::Save(std::string_view name, const char* value) { Save(name, std::string_view(value ? value : "")); }
void SaveFile::Save(std::string_view name, const json& value) { (*m_Values)[std::string(name)] = value; }

// The pointer leads into m_Values, so it must not be kept across a change. A stored JSON null
// still gives a non-null pointer.
const json* SaveFile::Find(std::string_view name) const {
    const auto it = m_Values->find(name);
    return it == m_Values->end() ? nullptr : &*it;
}

int SaveFile::Load(std::string_view name, int fallback) const {
    const json* value = Find(name);
    if (!value) return fallback;
    // The parser stores non-negative integers as unsigned. This test comes first because
    // is_number_integer is true for those as well. A stored 3000000000 exceeds the largest 32-bit
    // int and gives the fallback.
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        return n <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(n) : fallback;
    }
    // Signed values: negative numbers from the file, and numbers stored by Save(int) in this run.
    if (value->is_number_integer()) {
        const auto n = value->get<std::int64_t>();
        const bool fits = n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max();
        return fits ? static_cast<int>(n) : fallback;
    }
    return fallback;
}

float SaveFile::Load(std::string_view name, float fallback) const {
    const json* value = Find(name);
    if (!value || !value->is_number()) return fallback;
    const double n = value->get<double>();
    // Checked before the cast, because converting a double outside float's range is undefined. A
    // stored 1e39 gives the fallback.
    return std::fabs(n) <= std::numeric_limits<float>::max() ? static_cast<float>(n) : fallback;
}

double SaveFile::Load(std::string_view name, double fallback) const {
    const json* value = Find(name);
    return value && value->is_number() ? value->get<double>() : fallback;
}

bool SaveFile::Load(std::string_view name, bool fallback) const {
    const json* value = Find(name);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

std::string SaveFile::Load(std::string_view name, const std::string& fallback) const {
    const json* value = Find(name);
    return value && value->is_string() ? value->get<std::string>() : fallback;
}

std::string SaveFile::Load(std::string_view name, std::string_view fallback) const {
    const json* value = Find(name);
    return value && value->is_string() ? value->get<std::string>() : std::string(fallback);
}

std::string SaveFile::Load(std::string_view name, const char* fallback) const {
    return Load(name, std::string_view(fallback ? fallback : ""));
}

json SaveFile::Load(std::string_view name, const json& fallback) const {
    const json* value = Find(name);
    if (!value) return fallback;
    if (fallback.is_null() || KindOf(*value) == KindOf(fallback)) return *value;
    return fallback;
}

// A key that holds JSON null counts as present.
bool SaveFile::HasKey(std::string_view name) const { return Find(name) != nullptr; }

bool SaveFile::DeleteKey(std::string_view name) {
    const auto it = m_Values->find(name);
    if (it == m_Values->end()) return false;
    m_Values->erase(it);
    return true;
}

// Names come in sorted order, as the library's default object type is an ordered map. They are
// copies, so the caller may delete keys while walking the list.
std::vector<std::string> SaveFile::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(m_Values->size());
    for (const auto& item : m_Values->items()) keys.push_back(item.key());
    return keys;
}

// Memory is cleared first and stays empty even if the removal fails. A file that is already
// missing counts as success.
bool SaveFile::DeleteFile() {
    *m_Values = json::object();
    std::error_code ec;
    std::filesystem::remove(m_Path, ec);
    if (ec) {
        Debug::LogError("SaveFile: cannot delete " + m_Path + ": " + ec.message());
        return false;
    }
    // With the file gone there is nothing left to protect, so Flush may write again.
    m_WriteBlocked = false;
    return true;
}

bool SaveFile::Flush() {
    if (m_WriteBlocked) {
        Debug::LogError("SaveFile: not writing " + m_Path + ": the file there could not be read at start");
        return false;
    }
    // Invalid UTF-8 in a stored string is replaced rather than failing the whole save.
    const std::string text = m_Values->dump(2, ' ', false, json::error_handler_t::replace) + "\n";
    // The whole text is built in memory before the disk is touched. If the write fails the values
    // stay in memory, so Flush can be called again.
    std::string error;
    if (!AtomicFile::Write(m_Path, text, &error)) {
        Debug::LogError("SaveFile: " + error);
        return false;
    }
    return true;
}

}  // namespace Engine
