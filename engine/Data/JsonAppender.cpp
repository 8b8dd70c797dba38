/*
 * Writes single JSON values onto the end of a string the caller owns. Integers, booleans and plain
 * text are appended directly, and the rest goes through Impl::Dump, which aims one long-lived
 * serializer at that string for the length of a call. The serializer, its adapter and the scratch
 * text are shared by every call on one appender.
 */
#include "engine/Data/JsonAppender.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace Engine {

using nlohmann::json;

namespace {

// The serializer's output: appends to whichever string the current call names.
class AppendToString final : public nlohmann::detail::output_adapter_protocol<char> {
public:
    // Set only while Dump runs; both writers use it unchecked.
    std::string* out = nullptr;
    void write_character(char c) override { out->push_back(c); }
    void write_characters(const char* s, std::size_t length) override { out->append(s, length); }
};

}  // namespace

struct JsonAppender::Impl {
    std::shared_ptr<AppendToString> adapter = std::make_shared<AppendToString>();
    // Declared after the adapter because members are built in that order and it takes the adapter
    // here. With replace, invalid UTF-8 does not throw.
    nlohmann::detail::serializer<json> serializer{adapter, ' ', json::error_handler_t::replace};
    json scratch = std::string();  // text that needs escaping, copied here so its room is reused

    void Dump(std::string& out, const json& value, int indent = -1, int depth = 0) {
        adapter->out = &out;
        const auto step = static_cast<unsigned>(indent < 0 ? 0 : indent);
        // With indent 2 and depth 3 the base is 6 spaces: inner lines start at 8 and the closing
        // bracket at 6.
        serializer.dump(value, /*pretty_print*/ indent >= 0, /*ensure_ascii*/ false, step,
                        step * static_cast<unsigned>(depth < 0 ? 0 : depth));
        adapter->out = nullptr;
    }
};

JsonAppender::JsonAppender() : m_Impl(std::make_unique<Impl>()) {}
JsonAppender::~JsonAppender() = default;

void JsonAppender::String(std::string& out, std::string_view text) {
    // Printable ASCII without quote or backslash is written as it is: no escaping, no copy.
    bool plain = true;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u >= 0x7f || c == '"' || c == '\\') {
            plain = false;
            break;
        }
    }
    if (plain) {
        out += '"';
        out.append(text);
        out += '"';
        return;
    }
    // The scratch must stay a string, or get_ref throws.
    m_Impl->scratch.get_ref<std::string&>().assign(text);
    m_Impl->Dump(out, m_Impl->scratch);
}

void JsonAppender::Integer(std::string& out, long long value) {
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars cannot run out of
    // room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

void JsonAppender::Float(std::string& out, double value) { m_Impl->Dump(out, json(value)); }

void JsonAppender::Bool(std::string& out, bool value) { out += value ? "true" : "false"; }

void JsonAppender::Value(std::string& out, const json& value) { m_Impl->Dump(out, value); }

void JsonAppender::Value(std::string& out, const json& value, int indent, int depth) {
    m_Impl->Dump(out, value, indent, depth);
}

}  // namespace Engine
