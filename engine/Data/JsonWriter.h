#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Data/JsonAppender.h"

namespace Engine {

// Writes a JSON document into a kept buffer, character for character as nlohmann's
// dump(indent) prints the same value (invalid UTF-8 replaced): the same line breaks and
// indentation, and the same digits and escapes, since every value goes through JsonAppender.
// Keys go out in the order they are given; a caller that wants the library's order gives them
// sorted. Once the buffer has grown to a document's size, writing another of that size asks the
// heap for nothing.
class JsonWriter {
public:
    // indent < 0 writes everything on one line, as dump(-1) does.
    explicit JsonWriter(int indent = 2);

    // Starts a new document; the buffer keeps its room.
    void Clear();
    const std::string& text() const { return m_Text; }
    // For a final touch such as a closing newline, or room made ahead.
    std::string& buffer() { return m_Text; }

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The next member's name, inside an object.
    void Key(std::string_view name);

    void Null();
    void Bool(bool value);
    void Int(std::int64_t value);
    // A number with no JSON form (infinite, NaN) is written as null, as the library does.
    void Double(double value);
    void String(std::string_view value);
    // Any value, as the library prints it at this depth.
    void Value(const nlohmann::json& value);

private:
    // Separator, line break and indentation before a value or a key at the current depth.
    void Next();
    void Open(char bracket);
    void Close(char bracket);
    void Indent(std::size_t depth);

    int m_Indent;
    std::string m_Text;
    JsonAppender m_Json;
    // One entry per open object or array: whether it has a member yet.
    std::vector<bool> m_Filled;
    bool m_AfterKey = false;
};

}  // namespace Engine
