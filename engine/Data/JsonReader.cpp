/*
 * Turns the fields of a parsed JSON object into checked C++ values, with every rule that is broken
 * reported as a ContentError. A getter goes through Get or Has, which note the key as asked for,
 * and then tests the type and range before converting. Child, At and Objects make readers for
 * nested objects that share one set of notes and the document. RejectUnread compares those notes
 * with the data, so it has to run after the last field was read.
 */
#include "engine/Data/JsonReader.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "engine/Data/ContentError.h"

namespace Engine {

using nlohmann::json;

namespace {
// The open limit prints as nothing, so a range without an upper end reads "0..".
std::string Number(float v) {
    if (v == JsonReader::kNoLimit) return "";
    std::ostringstream s;
    s << v;
    return s.str();
}
}  // namespace

// Objects are known by their address, so equal key names in two objects stay apart. The document
// must not be changed or moved while its readers are in use.
struct JsonReader::Reads {
    std::set<const json*> objects;
    std::set<std::pair<const json*, std::string>> keys;
};

// Only a reference to the object is kept: unless the reader comes from Open or shares its
// document, the caller must keep the object alive.
JsonReader::JsonReader(const json& object, std::string file, std::string entry)
    : m_Reads(std::make_shared<Reads>()), m_Object(object), m_File(std::move(file)), m_Entry(std::move(entry)) {
    if (!m_Object.is_object()) Fail("expected an object");
    Track();
}

void JsonReader::Track() const { m_Reads->objects.insert(&m_Object); }

void JsonReader::MarkRead(const char* key) const { m_Reads->keys.emplace(&m_Object, key); }

// A reader of a part of this one's document shares its bookkeeping.
JsonReader JsonReader::Share(JsonReader r) const {
    // Holding the document lets a child outlive the reader it came from. It is null when no reader
    // up the chain was made by Open.
    r.m_Document = m_Document;
    r.m_Reads = m_Reads;
    // The constructor noted the object in the set that was just replaced, so it is noted again in
    // the shared one.
    r.Track();
    return r;
}

namespace {
// Walks the data and the notes together. Arrays are searched element by element, since objects
// with readers may sit inside them, and the entry path grows on the way, as in "root.pieces[2]".
void RejectUnreadIn(const json& value, const std::string& entry, const std::string& file,
                    const std::set<const json*>& objects, const std::set<std::pair<const json*, std::string>>& keys) {
    if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            RejectUnreadIn(value[i], entry + "[" + std::to_string(i) + "]", file, objects, keys);
        return;
    }
    // An object that no reader was made for is skipped with everything below it; whoever took it
    // whole checks its keys.
    if (!value.is_object() || !objects.contains(&value)) return;
    for (auto it = value.begin(); it != value.end(); ++it) {
        if (!keys.contains({&value, it.key()}))
            throw ContentError(file, entry, "unknown field '" + it.key() + "' (a misspelt name?)");
        RejectUnreadIn(it.value(), entry + "." + it.key(), file, objects, keys);
    }
}
}  // namespace

// Starts at this reader's own object, so calling it on a child checks that part only.
void JsonReader::RejectUnread() const { RejectUnreadIn(m_Object, m_Entry, m_File, m_Reads->objects, m_Reads->keys); }

json JsonReader::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ContentError(path, "file", "cannot be opened (missing or unreadable)");
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return json::parse(ss.str());
    } catch (const json::parse_error& e) {
        // An empty file ends here too, because empty text does not parse.
        throw ContentError(path, "file", std::string("is not valid JSON: ") + e.what());
    }
}

JsonReader JsonReader::Open(const std::string& path) {
    auto doc = std::make_shared<const json>(LoadFile(path));
    JsonReader r(*doc, path, "root");
    // Moving the pointer leaves the document where it is, so the reference r already holds stays
    // good.
    r.m_Document = std::move(doc);
    return r;
}

// Does not mark the keys as read: one that is listed here but never asked for still fails
// RejectUnread.
void JsonReader::Only(std::initializer_list<const char*> keys) const {
    for (auto it = m_Object.begin(); it != m_Object.end(); ++it) {
        bool known = false;
        for (const char* k : keys) known = known || it.key() == k;
        if (!known) Fail("unknown field '" + it.key() + "' (a misspelt name?)");
    }
}

// Never returns, which is why Curve and Gradient can end in a catch block without a return value.
void JsonReader::Fail(const std::string& rule) const { throw ContentError(m_File, m_Entry, rule); }

// Asking counts as reading even if the value is never fetched, so an optional key that was tested
// is not reported later.
bool JsonReader::Has(const char* key) const {
    MarkRead(key);
    return m_Object.contains(key);
}

const json& JsonReader::Get(const char* key) const {
    MarkRead(key);
    // Must come before the lookup: operator[] on a const json has no defined result for a missing
    // key.
    if (!m_Object.contains(key)) Fail(std::string("missing field '") + key + "'");
    return m_Object[key];
}

AnimationCurve JsonReader::Curve(const char* key) const {
    try {
        // A missing field is a ContentError, not an invalid_argument, so it passes the catch below
        // unchanged.
        return AnimationCurve::FromJson(Get(key));
    } catch (const std::invalid_argument& e) {
        Fail(std::string("'") + key + "': " + e.what());
    }
}

AnimationCurve JsonReader::Curve(const char* key, float lo, float hi) const {
    AnimationCurve c = Curve(key);
    for (std::size_t i = 0; i < c.keys().size(); ++i) {
        const float v = c.keys()[i].value;
        // Written as a negation so that NaN fails as well. Only the values at the keys are tested,
        // not the curve between them.
        if (!(v >= lo && v <= hi))
            Fail(std::string("'") + key + "': the value of key " + std::to_string(i) + " must lie in " + Number(lo) +
                 ".." + Number(hi));
    }
    return c;
}

Engine::Gradient JsonReader::Gradient(const char* key) const {
    try {
        return Engine::Gradient::FromJson(Get(key));
    } catch (const std::invalid_argument& e) {
        Fail(std::string("'") + key + "': " + e.what());
    }
}

JsonReader JsonReader::Child(const char* key) const {
    const json& j = Get(key);
    if (!j.is_object()) Fail(std::string("'") + key + "' must be an object");
    return Share(JsonReader(j, m_File, m_Entry + "." + key));
}

// The entry given is used as the whole path, not added to this reader's own.
JsonReader JsonReader::At(const json& element, const std::string& entry) const {
    if (!element.is_object()) throw ContentError(m_File, entry, "expected an object");
    return Share(JsonReader(element, m_File, entry));
}

const json& JsonReader::Array(const char* key) const {
    const json& j = Get(key);
    if (!j.is_array()) Fail(std::string("'") + key + "' must be an array");
    return j;
}

// Both bounds are inclusive, and equal bounds ask for an exact size, which the message then gives
// as one number.
const json& JsonReader::Array(const char* key, std::size_t minSize, std::size_t maxSize) const {
    const json& j = Array(key);
    if (j.size() < minSize || j.size() > maxSize)
        Fail(std::string("'") + key + "' must have " +
             (minSize == maxSize ? std::to_string(minSize)
                                 : std::to_string(minSize) + " to " + std::to_string(maxSize)) +
             " elements, not " + std::to_string(j.size()));
    return j;
}

// A minSize of 0 allows an empty array, but the key itself must still be there.
std::vector<JsonReader> JsonReader::Objects(const char* key, std::size_t minSize, std::size_t maxSize) const {
    const json& list = Array(key, minSize, maxSize);
    std::vector<JsonReader> out;
    out.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i)
        out.push_back(At(list[i], m_Entry + "." + key + "[" + std::to_string(i) + "]"));
    return out;
}

std::vector<std::string> JsonReader::Strings(const char* key, std::size_t minSize, std::size_t maxSize) const {
    const json& list = Array(key, minSize, maxSize);
    std::vector<std::string> out;
    for (const json& e : list) {
        // Tested first because get would otherwise throw the library's own error, without file or
        // entry.
        if (!e.is_string()) Fail(std::string("'") + key + "' must hold only strings");
        out.push_back(e.get<std::string>());
    }
    return out;
}

int JsonReader::Int(const char* key) const {
    const json& j = Get(key);
    // 3.0 is refused, as the parser stores it as a floating-point number. So are integers too long
    // for 64 bits, for the same reason.
    if (!j.is_number_integer()) Fail(std::string("'") + key + "' must be an integer");
    // Read wide, so a value past an int is reported instead of wrapping round.
    const bool fits = j.is_number_unsigned()
                          ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())
                          : (j.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                             j.get<std::int64_t>() <= std::numeric_limits<int>::max());
    // The parser stores non-negative integers as unsigned, so each kind is compared in its own
    // type. Read as signed, 18446744073709551615 would become -1 and pass.
    if (!fits) Fail(std::string("'") + key + "' is " + j.dump() + ", too large for an integer here");
    return static_cast<int>(j.get<std::int64_t>());
}
// The fallback stands in for an absent key only; a present value of the wrong type is still an
// error.
int JsonReader::Int(const char* key, int fallback) const { return Has(key) ? Int(key) : fallback; }

int JsonReader::IntIn(const char* key, int lo, int hi) const {
    const int v = Int(key);
    if (v < lo || v > hi)
        Fail(std::string("'") + key + "' is " + std::to_string(v) + ", outside " + std::to_string(lo) + ".." +
             std::to_string(hi));
    return v;
}
// The fallback is returned as given, without a check against lo and hi.
int JsonReader::IntIn(const char* key, int lo, int hi, int fallback) const {
    return Has(key) ? IntIn(key, lo, hi) : fallback;
}

float JsonReader::Float(const char* key) const {
    const json& j = Get(key);
    if (!j.is_number()) Fail(std::string("'") + key + "' must be a number");
    const float v = j.get<float>();
    // 1e39 fits the double it was parsed into but not a float, so it is stopped here.
    if (!std::isfinite(v)) Fail(std::string("'") + key + "' is " + j.dump() + ", too large");
    return v;
}
float JsonReader::Float(const char* key, float fallback) const { return Has(key) ? Float(key) : fallback; }

float JsonReader::FloatIn(const char* key, float lo, float hi) const {
    const float v = Float(key);
    if (v < lo || v > hi) {
        // Float lets only finite values through and kNoLimit is the largest of them, so without an
        // upper limit only lo can be broken: -1 with lo 0 gives "is -1, below 0".
        const std::string range = hi == kNoLimit ? "below " + Number(lo) : "outside " + Number(lo) + ".." + Number(hi);
        Fail(std::string("'") + key + "' is " + Number(v) + ", " + range);
    }
    return v;
}
float JsonReader::FloatIn(const char* key, float lo, float hi, float fallback) const {
    return Has(key) ? FloatIn(key, lo, hi) : fallback;
}

// Zero is refused here, while NonNegative accepts it.
float JsonReader::Positive(const char* key) const {
    const float v = Float(key);
    if (!(v > 0.0f)) Fail(std::string("'") + key + "' is " + Number(v) + ", must be above 0");
    return v;
}
float JsonReader::Positive(const char* key, float fallback) const { return Has(key) ? Positive(key) : fallback; }

// A key that is present with null is an error, not a request for the fallback.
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
// An empty string in the file counts as present and is returned instead of the fallback.
std::string JsonReader::String(const char* key, const std::string& fallback) const {
    return Has(key) ? String(key) : fallback;
}

namespace {
// N comes from the caller's array, so float v[3] demands exactly three numbers. Fail is called on
// r so the message carries its file and entry.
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

Vector2 JsonReader::Vec2(const char* key) const {
    float v[2];
    Numbers(*this, key, v);
    return {v[0], v[1]};
}

Vector2Int JsonReader::Vec2Int(const char* key) const {
    const json& j = Get(key);
    // The size is tested before the elements, since indexing a const array past its end is
    // undefined. 1.0 does not count as an integer.
    if (!j.is_array() || j.size() != 2 || !j[0].is_number_integer() || !j[1].is_number_integer())
        Fail(std::string("'") + key + "' must be an array of 2 integers");
    return {j[0].get<int>(), j[1].get<int>()};
}

Vector3 JsonReader::Vec3(const char* key) const {
    float v[3];
    Numbers(*this, key, v);
    return {v[0], v[1], v[2]};
}
Vector3 JsonReader::Vec3(const char* key, const Vector3& fallback) const { return Has(key) ? Vec3(key) : fallback; }

// All four components are required: an array of three is refused, not completed with a default
// alpha.
Color JsonReader::Colour(const char* key) const {
    float v[4];
    Numbers(*this, key, v);
    // 0 and 1 themselves are allowed.
    for (float c : v)
        if (c < 0.0f || c > 1.0f) Fail(std::string("'") + key + "' components must lie in 0..1");
    return {v[0], v[1], v[2], v[3]};
}
Color JsonReader::Colour(const char* key, const Color& fallback) const { return Has(key) ? Colour(key) : fallback; }

}  // namespace Engine
