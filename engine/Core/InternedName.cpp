#include "engine/Core/InternedName.h"

#include <functional>
#include <mutex>
#include <set>

namespace Engine {

namespace {

struct NameTable {
    std::mutex mutex;
    std::set<std::string, std::less<>> names;  // nodes stay put, so references stay valid
};

NameTable& Table() {
    // Never destroyed: a name may be read by objects that are torn down after the table would be.
    static NameTable* table = new NameTable;
    return *table;
}

}  // namespace

const std::string& EmptyName() noexcept {
    static const std::string* empty = &InternName({});
    return *empty;
}

const std::string& InternName(std::string_view text) {
    NameTable& t = Table();
    const std::lock_guard lock(t.mutex);
    auto it = t.names.find(text);
    if (it == t.names.end()) it = t.names.emplace(text).first;
    return *it;
}

}  // namespace Engine
