#pragma once
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/Math/AnimationCurve.h"
#include "engine/Math/Color.h"
#include "engine/Math/Gradient.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector2Int.h"
#include "engine/Math/Vector3.h"

namespace Engine {

// Reads typed fields out of one JSON object of a data file, so that every failure names the
// file, the entry and the rule it breaks (as a ContentError). Every data file of data/ goes
// through it, so a missing field, a wrong type, an unknown key and a value out of range are
// handled the same everywhere:
//   JsonReader r = JsonReader::Open(path);            // the whole file, entry "root"
//   r.Only({"pieces", "duration"});                   // a typo in a key is an error, not a default
//   for (const JsonReader& p : r.Objects("pieces", 1, 64)) ...   // entries "root.pieces[0]"...
//   int n = p.Count("count", 500);                     // 0..500
//   float s = r.NonNegative("duration");              // seconds, sizes: never below zero
// Integers always fit an int (a huge value is an error, not a wrapped one) and floats are finite.
class JsonReader {
public:
    JsonReader(const nlohmann::json& object, std::string file, std::string entry);

    // Loads and parses a whole file; a missing or malformed file is a ContentError.
    static nlohmann::json LoadFile(const std::string& path);
    // Loads a file and keeps the document, for a reader at its root (entry "root").
    static JsonReader Open(const std::string& path);

    // The keys this object may have; any other key is an error naming it.
    void Only(std::initializer_list<const char*> keys) const;
    // After a whole file was read: any key of an object read through this reader or its children
    // that nothing asked for is an error naming it (a typo must not fall back to a default
    // silently). Values taken whole (Get: curves, recipes) are left to their own parsers.
    void RejectUnread() const;

    bool Has(const char* key) const;
    const nlohmann::json& Get(const char* key) const;  // required
    JsonReader Child(const char* key) const;           // required object
    JsonReader At(const nlohmann::json& element, const std::string& entry) const;

    int Int(const char* key) const;
    int Int(const char* key, int fallback) const;
    // An integer in [lo, hi].
    int IntIn(const char* key, int lo, int hi) const;
    int IntIn(const char* key, int lo, int hi, int fallback) const;
    // A count: an integer in [0, max].
    int Count(const char* key, int max) const { return IntIn(key, 0, max); }
    int Count(const char* key, int max, int fallback) const { return IntIn(key, 0, max, fallback); }
    float Float(const char* key) const;
    float Float(const char* key, float fallback) const;
    // A number in [lo, hi].
    float FloatIn(const char* key, float lo, float hi) const;
    float FloatIn(const char* key, float lo, float hi, float fallback) const;
    // Sizes, durations, speeds: no negative values.
    float NonNegative(const char* key) const { return FloatIn(key, 0.0f, kNoLimit); }
    float NonNegative(const char* key, float fallback) const { return FloatIn(key, 0.0f, kNoLimit, fallback); }
    // Durations that something divides by: above zero.
    float Positive(const char* key) const;
    float Positive(const char* key, float fallback) const;
    bool Bool(const char* key, bool fallback) const;
    std::string String(const char* key) const;
    std::string String(const char* key, const std::string& fallback) const;
    Vector2 Vec2(const char* key) const;
    Vector2Int Vec2Int(const char* key) const;
    Vector3 Vec3(const char* key) const;
    Vector3 Vec3(const char* key, const Vector3& fallback) const;
    Color Colour(const char* key) const;
    Color Colour(const char* key, const Color& fallback) const;
    AnimationCurve Curve(const char* key) const;
    // A curve whose keys' values lie in [lo, hi].
    AnimationCurve Curve(const char* key, float lo, float hi) const;
    Engine::Gradient Gradient(const char* key) const;
    const nlohmann::json& Array(const char* key) const;  // required array
    // A required array of [minSize, maxSize] elements.
    const nlohmann::json& Array(const char* key, std::size_t minSize, std::size_t maxSize) const;
    // A required array of [minSize, maxSize] objects, each with its entry path ("entry.key[i]").
    std::vector<JsonReader> Objects(const char* key, std::size_t minSize, std::size_t maxSize) const;
    // A required list of [minSize, maxSize] strings.
    std::vector<std::string> Strings(const char* key, std::size_t minSize, std::size_t maxSize) const;

    static constexpr float kNoLimit = std::numeric_limits<float>::max();

    [[noreturn]] void Fail(const std::string& rule) const;
    const std::string& file() const { return m_File; }
    const std::string& entry() const { return m_Entry; }
    const nlohmann::json& object() const { return m_Object; }

private:
    struct Reads;  // which objects have readers and which of their keys were asked for
    void MarkRead(const char* key) const;
    void Track() const;
    JsonReader Share(JsonReader r) const;

    std::shared_ptr<const nlohmann::json> m_Document;  // kept alive for a reader made by Open
    std::shared_ptr<Reads> m_Reads;
    const nlohmann::json& m_Object;
    std::string m_File;
    std::string m_Entry;
};

}  // namespace Engine
