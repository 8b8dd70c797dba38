#pragma once
#include <cstddef>
#include <string_view>

namespace Engine {

// UTF-8 decoding for text layout. Malformed bytes decode as U+FFFD, one byte at a time,
// so bad text still lays out (as replacement boxes) instead of failing.
struct Utf8 {
    static constexpr char32_t kReplacement = 0xFFFD;

    // Decodes the code point starting at `pos` and moves `pos` past it. Requires pos < text.size().
    static char32_t Next(std::string_view text, std::size_t& pos);
};

}  // namespace Engine
