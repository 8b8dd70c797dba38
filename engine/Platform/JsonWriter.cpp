#include "engine/Platform/JsonWriter.h"

#include <nlohmann/json.hpp>

namespace Engine {

using nlohmann::json;

namespace {

constexpr auto kReplace = json::error_handler_t::replace;

// Printable ASCII without a quote or a backslash is written as it stands by the library too.
bool Plain(std::string_view text) {
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f || c == '"' || c == '\\') return false;
    }
    return true;
}

}  // namespace

// The library's own printer, appending to the writer's buffer, and one scalar value it prints
// from: numbers are assigned to it in place, so printing one asks the heap for nothing.
struct JsonWriter::Printer {
    explicit Printer(std::string& text)
        : serializer(std::make_shared<nlohmann::detail::output_string_adapter<char>>(text), ' ', kReplace) {}

    nlohmann::detail::serializer<json> serializer;
    json scalar;
};

JsonWriter::JsonWriter(int indent)
    : m_Indent(indent), m_Text(std::make_unique<std::string>()), m_Printer(std::make_unique<Printer>(*m_Text)) {
    m_Filled.reserve(64);
}

JsonWriter::~JsonWriter() = default;

void JsonWriter::Clear() {
    m_Text->clear();
    m_Filled.clear();
    m_AfterKey = false;
}

void JsonWriter::Indent(std::size_t depth) {
    if (m_Indent < 0) return;
    m_Text->push_back('\n');
    m_Text->append(depth * static_cast<std::size_t>(m_Indent), ' ');
}

void JsonWriter::Next() {
    if (m_AfterKey) {
        // A member's value follows its name on the same line.
        m_AfterKey = false;
        return;
    }
    if (m_Filled.empty()) return;
    if (m_Filled.back()) m_Text->push_back(',');
    m_Filled.back() = true;
    Indent(m_Filled.size());
}

void JsonWriter::Open(char bracket) {
    Next();
    m_Text->push_back(bracket);
    m_Filled.push_back(false);
}

void JsonWriter::Close(char bracket) {
    const bool filled = !m_Filled.empty() && m_Filled.back();
    if (!m_Filled.empty()) m_Filled.pop_back();
    // An empty one closes on the same line ("{}", "[]").
    if (filled) Indent(m_Filled.size());
    m_Text->push_back(bracket);
}

void JsonWriter::BeginObject() { Open('{'); }
void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::BeginArray() { Open('['); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(std::string_view name) {
    Next();
    if (Plain(name)) {
        m_Text->push_back('"');
        m_Text->append(name);
        m_Text->push_back('"');
    } else {
        m_Text->append(Quoted(name));
    }
    m_Text->append(m_Indent < 0 ? ":" : ": ");
    m_AfterKey = true;
}

void JsonWriter::QuotedKey(std::string_view quoted) {
    Next();
    m_Text->append(quoted);
    m_Text->append(m_Indent < 0 ? ":" : ": ");
    m_AfterKey = true;
}

void JsonWriter::Null() {
    Next();
    m_Text->append("null");
}

void JsonWriter::Bool(bool value) {
    Next();
    m_Text->append(value ? "true" : "false");
}

void JsonWriter::Int(std::int64_t value) {
    m_Printer->scalar = value;
    Value(m_Printer->scalar);
}

void JsonWriter::Double(double value) {
    m_Printer->scalar = value;
    Value(m_Printer->scalar);
}

void JsonWriter::String(std::string_view value) {
    if (!Plain(value)) {
        Value(json(std::string(value)));
        return;
    }
    Next();
    m_Text->push_back('"');
    m_Text->append(value);
    m_Text->push_back('"');
}

void JsonWriter::Value(const json& value) {
    Next();
    const bool pretty = m_Indent >= 0;
    const auto step = static_cast<unsigned>(pretty ? m_Indent : 0);
    m_Printer->serializer.dump(value, pretty, false, step, step * static_cast<unsigned>(m_Filled.size()));
}

std::string JsonWriter::Quoted(std::string_view text) { return json(std::string(text)).dump(-1, ' ', false, kReplace); }

}  // namespace Engine
