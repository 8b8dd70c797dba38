#pragma once
#include <cstdint>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Writes JSON text into a kept buffer, character for character as nlohmann's dump(indent)
// prints the same value (invalid UTF-8 replaced): the same line breaks and indentation, the
// same digits for every number (they go through the library's own printer) and the same string
// escapes. Keys go out in the order they are given; a caller that wants the library's order
// gives them sorted. Once the buffer has grown to a document's size, writing another of that
// size asks the heap for nothing, except for a string that needs escaping (that one goes
// through the library).
class JsonWriter {
public:
    // indent < 0 writes everything on one line, as dump(-1) does.
    explicit JsonWriter(int indent = 2);
    ~JsonWriter();
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    // Starts a new document; the buffer keeps its room.
    void Clear();
    const std::string& text() const { return *m_Text; }
    // For a final touch such as a closing newline.
    std::string& buffer() { return *m_Text; }

    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The next member's name, inside an object.
    void Key(std::string_view name);
    // A name already written as a JSON string, quotes and escapes included (see Quoted).
    void QuotedKey(std::string_view quoted);

    void Null();
    void Bool(bool value);
    void Int(std::int64_t value);
    // A number with no JSON form (infinite, NaN) is written as null, as the library does.
    void Double(double value);
    void String(std::string_view value);
    // Any value, as the library prints it at this depth.
    void Value(const nlohmann::json& value);

    // text as a JSON string, quotes included.
    static std::string Quoted(std::string_view text);

private:
    struct Printer;

    // Separator, line break and indentation before a value or a key at the current depth.
    void Next();
    void Open(char bracket);
    void Close(char bracket);
    void Indent(std::size_t depth);

    int m_Indent;
    std::unique_ptr<std::string> m_Text;  // where the printer appends, so it stays put
    std::unique_ptr<Printer> m_Printer;
    // One entry per open object or array: whether it has a member yet.
    std::vector<bool> m_Filled;
    bool m_AfterKey = false;
};

}  // namespace Engine
