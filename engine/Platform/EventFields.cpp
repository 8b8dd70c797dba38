/*
 * Each Add asks Slot for a blank field at the name's sorted place, then sets the kind and the one
 * value that goes with it. Slot finds the place by binary search, so the fields must be in order
 * before and after each call.
 */
#include "engine/Platform/EventFields.h"

#include <algorithm>

namespace Engine {

EventFields::Field& EventFields::Slot(std::string_view name) {
    Field* data = Data();
    Field* at =
        std::lower_bound(data, data + m_Count, name, [](const Field& f, std::string_view n) { return f.name < n; });
    // A repeated name keeps its place and m_Count; blanking drops a value of another kind.
    if (at != data + m_Count && at->name == name) {
        *at = Field{};
        at->name = name;
        return *at;
    }
    // Kept as an index because growing the storage leaves the pointer stale.
    const auto index = static_cast<std::size_t>(at - data);
    if (m_Count == kInline && m_Heap.empty()) {
        m_Heap.assign(m_Inline.begin(), m_Inline.end());
        data = m_Heap.data();
    }
    if (!m_Heap.empty()) {
        m_Heap.insert(m_Heap.begin() + static_cast<std::ptrdiff_t>(index), Field{});
        data = m_Heap.data();
    } else {
        // Backward because the ranges overlap: with 3 fields and index 1, 2 moves to 3, then 1 to
        // 2.
        std::move_backward(data + index, data + m_Count, data + m_Count + 1);
        data[index] = Field{};
    }
    ++m_Count;
    data[index].name = name;
    return data[index];
}

EventFields& EventFields::Add(std::string_view name, long long value) {
    Field& f = Slot(name);
    f.kind = Field::Kind::Integer;
    f.integer = value;
    return *this;
}

EventFields& EventFields::Add(std::string_view name, double value) {
    Field& f = Slot(name);
    f.kind = Field::Kind::Float;
    f.number = value;
    return *this;
}

EventFields& EventFields::Add(std::string_view name, bool value) {
    Field& f = Slot(name);
    f.kind = Field::Kind::Bool;
    f.flag = value;
    return *this;
}

EventFields& EventFields::Add(std::string_view name, std::string_view text) {
    Field& f = Slot(name);
    f.kind = Field::Kind::Text;
    f.text = text;
    return *this;
}

}  // namespace Engine
