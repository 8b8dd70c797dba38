/*
 * Feeds raw byte strings to the UTF-8 decoder, first one call per string, then in a loop over
 * mixed text. A bad sequence costs one byte and yields the replacement character, so decoding
 * picks up again at the very next byte.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "engine/UI/Utf8.h"

namespace Engine {
namespace {

struct DecodeCase {
    std::string_view bytes;
    char32_t codepoint;
    std::size_t length;  // bytes consumed
};

TEST(Utf8Test, DecodesOneCodePointOrReplacesOneBadByte) {
    const DecodeCase cases[] = {
        {"A", U'A', 1},
        {"\xC3\xA9", 0xE9, 2},             // é
        {"\xE2\x82\xAC", 0x20AC, 3},       // €
        {"\xF0\x9F\x98\x80", 0x1F600, 4},  // emoji
        {"\x80", Utf8::kReplacement, 1},   // stray continuation byte
        {"\xC3", Utf8::kReplacement, 1},   // cut short
        {"\xC3"
         "A",
         Utf8::kReplacement, 1},                      // continuation missing
        {"\xC0\xAF", Utf8::kReplacement, 1},          // overlong '/'
        {"\xED\xA0\x80", Utf8::kReplacement, 1},      // surrogate
        {"\xF4\x90\x80\x80", Utf8::kReplacement, 1},  // past U+10FFFF
        {"\xFF", Utf8::kReplacement, 1},
    };
    for (const DecodeCase& c : cases) {
        std::size_t pos = 0;
        EXPECT_EQ(Utf8::Next(c.bytes, pos), c.codepoint) << testing::PrintToString(c.bytes);
        EXPECT_EQ(pos, c.length) << testing::PrintToString(c.bytes);
    }
}

TEST(Utf8Test, WalksMixedTextToTheEnd) {
    // The literal is split because a hex escape swallows every hex digit after it: "\xFFb" would
    // be one oversized escape. Positions run 0, 1, 3, 4, 5.
    const std::string_view text =
        "a\xC3\xA9\xFF"
        "b";
    std::size_t pos = 0;
    std::u32string decoded;
    while (pos < text.size()) decoded += Utf8::Next(text, pos);
    EXPECT_EQ(decoded, U"a\u00E9\uFFFDb");
}

}  // namespace
}  // namespace Engine
