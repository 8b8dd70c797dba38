/*
 * Wraps one JSON object and hands out typed values, turning every broken rule it finds into a
 * ContentError that names the file, the entry and the rule. The typed getters go through Get,
 * which insists that the key exists, and then check the type before converting. Overloads with a
 * fallback use it only when the key is absent, so a value of the wrong type still fails. Child and
 * At make readers for nested objects and pass the file name on.
 */
#include "Scene/JsonReader.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "Scene/ContentError.h"

using nlohmann::json;

JsonReader::JsonReader(const json& object, std::string file, std::string entry)
    : m_Object(object), m_File(std::move(file)), m_Entry(std::move(entry)) {
    // Checked in the body, not earlier, because Fail needs m_File and m_Entry to be set.
    if (!m_Object.is_object()) Fail("expected an object");
}

json JsonReader::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ContentError(path, "file", "cannot be opened (missing or unreadable)");
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        // Parsing the whole text at once lets a syntax error be rethrown as a ContentError, with
        // the parser's own message kept in the rule.
        return json::parse(ss.str());
    } catch (const json::parse_error& e) {
        throw ContentError(path, "file", std::string("is not valid JSON: ") + e.what());
    }
}

void JsonReader::Fail(const std::string& rule) const { throw ContentError(m_File, m_Entry, rule); }

bool JsonReader::Has(const char* key) const { return m_Object.contains(key); }

const json& JsonReader::Get(const char* key) const {
    // The test must come first: operator[] on a const json object has undefined behaviour for a
    // missing key.
    if (!m_Object.contains(key)) Fail(std::string("missing field '") + key + "'");
    return m_Object[key];
}

JsonReader JsonReader::Child(const char* key) const {
    const json& j = Get(key);
    if (!j.is_object()) Fail(std::string("'") + key + "' must be an object");
    // The entry grows into a path, so child "coin" of "root" reports its errors as "root.coin".
    return JsonReader(j, m_File, m_Entry + "." + key);
}

// Unlike Child, this uses `entry` as the full name and does not put m_Entry in front, so callers
// pass the whole path, index included.
JsonReader JsonReader::At(const json& element, const std::string& entry) const {
    if (!element.is_object()) throw ContentError(m_File, entry, "expected an object");
    return JsonReader(element, m_File, entry);
}

const json& JsonReader::Array(const char* key) const {
    const json& j = Get(key);
    if (!j.is_array()) Fail(std::string("'") + key + "' must be an array");
    return j;
}

int JsonReader::Int(const char* key) const {
    const json& j = Get(key);
    // A number written as 3.0 is a float to the parser and is refused here, whereas Float takes
    // both 3 and 3.0.
    if (!j.is_number_integer()) Fail(std::string("'") + key + "' must be an integer");
    return j.get<int>();
}
int JsonReader::Int(const char* key, int fallback) const { return Has(key) ? Int(key) : fallback; }

float JsonReader::Float(const char* key) const {
    const json& j = Get(key);
    if (!j.is_number()) Fail(std::string("'") + key + "' must be a number");
    return j.get<float>();
}
float JsonReader::Float(const char* key, float fallback) const { return Has(key) ? Float(key) : fallback; }

bool JsonReader::Bool(const char* key, bool fallback) const {
    if (!Has(key)) return fallback;
    const json& j = Get(key);
    if (!j.is_boolean()) Fail(std::string("'") + key + "' must be true or false");
    return j.get<bool>();
}

std::string JsonReader::String(const char* key) const {
    const json& j = Get(key);
    if (!j.is_string()) Fail(std::string("'") + key + "' must be a string");
    return j.get<std::string>();
}
std::string JsonReader::String(const char* key, const std::string& fallback) const {
    return Has(key) ? String(key) : fallback;
}

namespace {
// N is deduced from the caller's array, so the length demanded always matches the space to fill.
// Fail throws, so a caller never goes on with a partly filled array.
template <int N>
void Numbers(const JsonReader& r, const char* key, float (&out)[N]) {
    const json& j = r.Get(key);
    if (!j.is_array() || j.size() != N)
        r.Fail(std::string("'") + key + "' must be an array of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
        if (!j[static_cast<std::size_t>(i)].is_number())
            r.Fail(std::string("'") + key + "' must be an array of " + std::to_string(N) + " numbers");
        out[i] = j[static_cast<std::size_t>(i)].get<float>();
    }
}
}  // namespace

Engine::Vector2 JsonReader::Vec2(const char* key) const {
    float v[2];
    Numbers(*this, key, v);
    return {v[0], v[1]};
}

Engine::Vector2Int JsonReader::Vec2Int(const char* key) const {
    const json& j = Get(key);
    if (!j.is_array() || j.size() != 2 || !j[0].is_number_integer() || !j[1].is_number_integer())
        Fail(std::string("'") + key + "' must be an array of 2 integers");
    return {j[0].get<int>(), j[1].get<int>()};
}

Engine::Vector3 JsonReader::Vec3(const char* key) const {
    float v[3];
    Numbers(*this, key, v);
    return {v[0], v[1], v[2]};
}
Engine::Vector3 JsonReader::Vec3(const char* key, const Engine::Vector3& fallback) const {
    return Has(key) ? Vec3(key) : fallback;
}

Engine::Color JsonReader::Colour(const char* key) const {
    float v[4];
    Numbers(*this, key, v);
    // Alpha is required along with the three colour channels, and the scale is 0 to 1, so a value
    // such as 255 is rejected.
    for (float c : v)
        if (c < 0.0f || c > 1.0f) Fail(std::string("'") + key + "' components must lie in 0..1");
    return {v[0], v[1], v[2], v[3]};
}
Engine::Color JsonReader::Colour(const char* key, const Engine::Color& fallback) const {
    return Has(key) ? Colour(key) : fallback;
}
