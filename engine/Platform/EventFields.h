#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// The fields of one event line, filled on the caller's stack instead of a json object:
//   EventLog::Append("svc", "level_start", EventFields().Add("level", 3).Add("isTutorial", false));
// Each field is a name with an integer, a float, a bool or a text. They are kept sorted by name,
// the order a json object writes its keys in, and a name added again takes the new value. Names
// and texts are views: what they show must outlive the Append. The first kInline fields take no
// heap memory; more are kept too, on the heap.
class EventFields {
public:
    static constexpr std::size_t kInline = 8;

    struct Field {
        enum class Kind : unsigned char { Integer, Float, Bool, Text };
        std::string_view name;
        Kind kind = Kind::Integer;
        long long integer = 0;
        double number = 0.0;
        bool flag = false;
        std::string_view text;
    };

    EventFields() = default;

    EventFields& Add(std::string_view name, int value) { return Add(name, static_cast<long long>(value)); }
    EventFields& Add(std::string_view name, long long value);
    // A count or size.
    EventFields& Add(std::string_view name, std::size_t value) { return Add(name, static_cast<long long>(value)); }
    EventFields& Add(std::string_view name, double value);
    // Written as the double it widens to, as a json value made from a float is.
    EventFields& Add(std::string_view name, float value) { return Add(name, static_cast<double>(value)); }
    EventFields& Add(std::string_view name, bool value);
    EventFields& Add(std::string_view name, std::string_view text);
    EventFields& Add(std::string_view name, const char* text) { return Add(name, std::string_view(text)); }
    EventFields& Add(std::string_view name, const std::string& text) { return Add(name, std::string_view(text)); }

    std::size_t size() const { return m_Count; }
    bool empty() const { return m_Count == 0; }
    // In name order.
    const Field* begin() const { return Data(); }
    const Field* end() const { return Data() + m_Count; }

private:
    Field& Slot(std::string_view name);
    Field* Data() { return m_Heap.empty() ? m_Inline.data() : m_Heap.data(); }
    const Field* Data() const { return m_Heap.empty() ? m_Inline.data() : m_Heap.data(); }

    std::array<Field, kInline> m_Inline{};
    std::vector<Field> m_Heap;  // all the fields, once there are more than kInline
    std::size_t m_Count = 0;
};

}  // namespace Engine
