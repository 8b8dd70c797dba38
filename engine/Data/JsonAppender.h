#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace Engine {

// Appends JSON text to a string kept by the caller, byte for byte as nlohmann::json::dump()
// writes it (compact, UTF-8 kept as it is, invalid UTF-8 replaced by U+FFFD), without a json
// value or a result string per call: the library's serializer is made once and writes through an
// adapter into the string given. Once that string and the scratch copy of text that needs
// escaping have grown to size, appending allocates nothing. Not for use by two threads at once.
class JsonAppender {
public:
    JsonAppender();
    ~JsonAppender();
    JsonAppender(const JsonAppender&) = delete;
    JsonAppender& operator=(const JsonAppender&) = delete;

    void String(std::string& out, std::string_view text);
    void Integer(std::string& out, long long value);
    // Shortest text that reads back as the same double; not finite: null (as the library does).
    void Float(std::string& out, double value);
    void Bool(std::string& out, bool value);
    // Any value (objects with their keys in the library's order), for the callers that have one.
    void Value(std::string& out, const nlohmann::json& value);
    // The same as dump(indent) prints it (indent < 0: on one line), nested depth levels deep:
    // its inner lines are indented from there, as inside a larger document.
    void Value(std::string& out, const nlohmann::json& value, int indent, int depth);

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

}  // namespace Engine
