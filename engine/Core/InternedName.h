#pragma once
#include <string>
#include <string_view>

namespace Engine {

// The one kept copy of a name: equal texts give the same string, which lives as long as the
// program. For names that come from content and code (materials, properties), where a few
// hundred distinct ones are made over and over: copying a name is then copying a pointer, and
// naming a thing a name seen before does not reach the heap. Not for text that grows without
// bound (counters, player input): every distinct text is kept. Safe from any thread.
const std::string& InternName(std::string_view text);

// The empty name (what InternName("") gives), without the lookup.
const std::string& EmptyName() noexcept;

}  // namespace Engine
