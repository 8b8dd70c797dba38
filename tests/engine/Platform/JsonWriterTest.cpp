#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/Data/JsonWriter.h"

using Engine::JsonWriter;
using nlohmann::json;

namespace {

// Streams a value through the writer's calls, as a record's writer would.
void Stream(JsonWriter& out, const json& value) {
    switch (value.type()) {
        case json::value_t::object:
            out.BeginObject();
            for (auto it = value.begin(); it != value.end(); ++it) {
                out.Key(it.key());
                Stream(out, it.value());
            }
            out.EndObject();
            break;
        case json::value_t::array:
            out.BeginArray();
            for (const json& item : value) Stream(out, item);
            out.EndArray();
            break;
        case json::value_t::string:
            out.String(value.get_ref<const std::string&>());
            break;
        case json::value_t::boolean:
            out.Bool(value.get<bool>());
            break;
        case json::value_t::number_integer:
            out.Int(value.get<std::int64_t>());
            break;
        case json::value_t::number_float:
            out.Double(value.get<double>());
            break;
        default:
            out.Value(value);  // null, and unsigned numbers beyond int64
            break;
    }
}

}  // namespace

// Whatever goes through the writer comes out as the library's dump of the same value, pretty
// or on one line: digits, escapes, empty containers, nesting, and values handed over whole.
TEST(JsonWriter, WritesWhatTheLibraryDumps) {
    const json cases[] = {
        json::object(),
        json::array(),
        json({{"b", 1}, {"a", {{"empty", json::object()}, {"list", json::array()}}}}),
        json::array({0.0, -0.0, 0.1, static_cast<double>(0.1f), 1e-7, static_cast<double>(1e-7f), 1e300, 123.25,
                     425.9200134277344, 1.0 / 3.0}),
        json::array({0, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min(),
                     std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::uint64_t>::max()}),
        json::array({std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()}),
        json({{"quote\"back\\slash", "tab\tnew\nline\x01 \x7f"}, {"caf\xc3\xa9", "\xe2\x98\x83 snow"}}),
        json({{"bad\xff", "half \xe2\x98 sequence"}}),  // invalid UTF-8 is replaced, as the save does
        json({{"deep", {{"a", {1, {{"b", {true, false, nullptr}}}, "x"}}}}}),
    };
    for (const json& value : cases) {
        for (const int indent : {2, -1}) {
            const std::string expected = value.dump(indent, ' ', false, json::error_handler_t::replace);
            JsonWriter streamed(indent);
            Stream(streamed, value);
            EXPECT_EQ(streamed.text(), expected) << expected;

            // The same value handed over whole, inside an object, and written again after Clear.
            JsonWriter whole(indent);
            for (int round = 0; round < 2; ++round) {
                whole.Clear();
                whole.BeginObject();
                whole.Key("k\"ey");
                whole.Value(value);
                whole.EndObject();
                EXPECT_EQ(whole.text(),
                          json({{"k\"ey", value}}).dump(indent, ' ', false, json::error_handler_t::replace));
            }
        }
    }
}
