/*
 * Builds JSON text in one growing string. Each value or key first passes through Next, which adds
 * the comma, line break and indentation. Open and Close push and pop one flag per nesting level in
 * m_Filled, whose size is therefore the current depth. The caller keeps begin and end calls paired
 * and gives a Key before each member value of an object.
 */
#include "engine/Data/JsonWriter.h"

#include <nlohmann/json.hpp>

namespace Engine {

JsonWriter::JsonWriter(int indent) : m_Indent(indent) { m_Filled.reserve(64); }

void JsonWriter::Clear() {
    m_Text.clear();
    m_Filled.clear();
    m_AfterKey = false;
}

void JsonWriter::Indent(std::size_t depth) {
    if (m_Indent < 0) return;
    m_Text.push_back('\n');
    m_Text.append(depth * static_cast<std::size_t>(m_Indent), ' ');
}

void JsonWriter::Next() {
    if (m_AfterKey) {
        // A member's value follows its name on the same line.
        m_AfterKey = false;
        return;
    }
    // At the top level there is nothing to separate from, so the document starts without a line
    // break.
    if (m_Filled.empty()) return;
    if (m_Filled.back()) m_Text.push_back(',');
    m_Filled.back() = true;
    // With an indent of 2, the second item at depth 1 gets a comma, a line break and 2 spaces.
    Indent(m_Filled.size());
}

void JsonWriter::Open(char bracket) {
    Next();
    m_Text.push_back(bracket);
    m_Filled.push_back(false);
}

void JsonWriter::Close(char bracket) {
    const bool filled = !m_Filled.empty() && m_Filled.back();
    // Popped before indenting, so the bracket lines up with the line that opened it: closing at
    // depth 2 with an indent of 2 writes 2 spaces, not 4.
    if (!m_Filled.empty()) m_Filled.pop_back();
    // An empty one closes on the same line ("{}", "[]").
    if (filled) Indent(m_Filled.size());
    m_Text.push_back(bracket);
}

void JsonWriter::BeginObject() { Open('{'); }
void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::BeginArray() { Open('['); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(std::string_view name) {
    Next();
    m_Json.String(m_Text, name);
    m_Text.append(m_Indent < 0 ? ":" : ": ");
    m_AfterKey = true;
}

void JsonWriter::Null() {
    Next();
    m_Text.append("null");
}

void JsonWriter::Bool(bool value) {
    Next();
    m_Json.Bool(m_Text, value);
}

void JsonWriter::Int(std::int64_t value) {
    Next();
    m_Json.Integer(m_Text, value);
}

void JsonWriter::Double(double value) {
    Next();
    m_Json.Float(m_Text, value);
}

void JsonWriter::String(std::string_view value) {
    Next();
    m_Json.String(m_Text, value);
}

void JsonWriter::Value(const nlohmann::json& value) {
    Next();
    m_Json.Value(m_Text, value, m_Indent, static_cast<int>(m_Filled.size()));
}

}  // namespace Engine
