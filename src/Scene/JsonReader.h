#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/Math/Color.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector2Int.h"
#include "engine/Math/Vector3.h"

// Reads typed fields out of one JSON object of a data file, so that every failure names the
// file, the entry and what was expected (as a ContentError).
class JsonReader {
public:
    JsonReader(const nlohmann::json& object, std::string file, std::string entry);

    // Loads and parses a whole file; a missing or malformed file is a ContentError.
    static nlohmann::json LoadFile(const std::string& path);

    bool Has(const char* key) const;
    const nlohmann::json& Get(const char* key) const;  // required
    JsonReader Child(const char* key) const;           // required object
    JsonReader At(const nlohmann::json& element, const std::string& entry) const;

    int Int(const char* key) const;
    int Int(const char* key, int fallback) const;
    float Float(const char* key) const;
    float Float(const char* key, float fallback) const;
    bool Bool(const char* key, bool fallback) const;
    std::string String(const char* key) const;
    std::string String(const char* key, const std::string& fallback) const;
    Engine::Vector2 Vec2(const char* key) const;
    Engine::Vector2Int Vec2Int(const char* key) const;
    Engine::Vector3 Vec3(const char* key) const;
    Engine::Vector3 Vec3(const char* key, const Engine::Vector3& fallback) const;
    Engine::Color Colour(const char* key) const;
    Engine::Color Colour(const char* key, const Engine::Color& fallback) const;
    const nlohmann::json& Array(const char* key) const;  // required array

    [[noreturn]] void Fail(const std::string& rule) const;
    const std::string& file() const { return m_File; }
    const std::string& entry() const { return m_Entry; }
    const nlohmann::json& object() const { return m_Object; }

private:
    const nlohmann::json& m_Object;
    std::string m_File;
    std::string m_Entry;
};
