#pragma once
#include <cstdint>

namespace Engine {

// Identifies a started sequence; 0 is "none".
struct CoroutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const CoroutineHandle&) const = default;
};

}  // namespace Engine
