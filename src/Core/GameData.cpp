#include "Core/GameData.h"

#include <algorithm>
#include <cstddef>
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

// A member missing from a ForEachField would be neither saved nor loaded: the build stops
// instead. The members of a record (an aggregate) are counted as the most values it can be
// brace-initialised from. (GridData has constructors, so it is not counted; its three members
// are fixed by the board.)
struct AnyValue {
    template <class T>
    operator T() const;
};

template <class Record, class... Values>
constexpr std::size_t CountMembers(Values... values) {
    if constexpr (requires { Record{values..., AnyValue{}}; })
        return CountMembers<Record>(values..., AnyValue{});
    else
        return sizeof...(Values);
}

template <class Record>
constexpr std::size_t CountListed() {
    std::size_t n = 0;
    Record::ForEachField([&](const auto&) { ++n; });
    return n;
}

static_assert(CountMembers<GameData>() == CountListed<GameData>(), "list every GameData member in ForEachField");
static_assert(CountMembers<SettingsData>() == CountListed<SettingsData>(),
              "list every SettingsData member in ForEachField");
static_assert(CountMembers<HandData>() == CountListed<HandData>(), "list every HandData member in ForEachField");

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
