#include "Core/GameData.h"

#include <algorithm>
#include <cstdint>

namespace Quillmoor::Core {

namespace {

template <class T>
bool SameValue(const T& a, const T& b) {
    return a == b;
}

template <class T>
bool SameValue(const std::shared_ptr<T>& a, const std::shared_ptr<T>& b) {
    if (!a || !b) return !a && !b;
    return *a == *b;
}

}  // namespace

std::vector<std::string> GameData::FieldNames() {
    std::vector<std::string> names;
    ForEachField([&](const auto& field) { names.emplace_back(field.name); });
    return names;
}

bool GameData::operator==(const GameData& o) const {
    bool same = true;
    ForEachField([&](const auto& field) { same = same && SameValue(this->*field.member, o.*field.member); });
    return same;
}

int AddSaturated(int total, int amount) {
    const std::int64_t sum = static_cast<std::int64_t>(total) + amount;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace Quillmoor::Core
