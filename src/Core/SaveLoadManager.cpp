#include "Core/SaveLoadManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <vector>

#include "Core/GameDataWarnings.h"
#include "engine/Core/Debug.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/AtomicFile.h"
#include "engine/Platform/DataFolderLock.h"
#include "engine/Platform/SaveFile.h"

namespace Quillmoor::Core {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// --- Writing -----------------------------------------------------------------------------------
// Every record is written by walking its field list, so what is saved is exactly what is read.

json ToJson(bool value) { return value; }
json ToJson(int value) { return value; }
// A non-finite number has no JSON form; null reads back as a damaged value and the default.
json ToJson(float value) { return std::isfinite(value) ? json(static_cast<double>(value)) : json(); }
json ToJson(BlockType type) { return BlockTypeName(type); }
json ToJson(const Engine::Vector2Int& index) { return json{{"x", index.x}, {"y", index.y}}; }
json ToJson(const std::shared_ptr<SettingsData>& settings);
template <class T>
json ToJson(const std::vector<T>& list);
json ToJson(const std::shared_ptr<GameData::BlockLevels>& levels);
json ToJson(const std::map<int, int>& slots);

template <class Record>
json RecordToJson(const Record& record) {
    json out = json::object();
    Record::ForEachField([&](const auto& field) { out[field.name] = ToJson(record.*field.member); });
    return out;
}

json ToJson(const std::shared_ptr<SettingsData>& settings) { return settings ? RecordToJson(*settings) : json(); }

template <class T>
json ToJson(const std::vector<T>& list) {
    json out = json::array();
    for (const T& item : list) out.push_back(RecordToJson(item));
    return out;
}

json ToJson(const std::shared_ptr<GameData::BlockLevels>& levels) {
    json out = json::object();
    if (levels)
        for (const auto& [type, level] : *levels) out[BlockTypeName(type)] = level;
    return out;
}

json ToJson(const std::map<int, int>& slots) {
    json out = json::object();
    for (const auto& [slot, value] : slots) out[std::to_string(slot)] = value;
    return out;
}

// --- Reading -----------------------------------------------------------------------------------
// A value of the wrong kind keeps the field's default, for that field only, with one warning; a
// number beyond its field's range is held to the range, with one warning. Inside lists and maps
// only the bad entry is dropped, so the rest of the player's progress stays. Everything is one
// pass over the file.

std::string Shown(const json& value) {
    std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

enum class Got { Value, Clamped, Bad };

// A whole number: an integer, or a float with nothing after the point (3.0 is 3). Held to
// [min, max] when it lies beyond.
Got ParseWhole(const json& value, std::int64_t& out) {
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        out = n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                  ? std::numeric_limits<std::int64_t>::max()
                  : static_cast<std::int64_t>(n);
        return Got::Value;
    }
    if (value.is_number_integer()) {
        out = value.get<std::int64_t>();
        return Got::Value;
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d) || std::trunc(d) != d) return Got::Bad;
        // Beyond the int64 range the value is surely out of any field's range: saturate.
        constexpr double kLimit = 9.0e18;
        out = d >= kLimit    ? std::numeric_limits<std::int64_t>::max()
              : d <= -kLimit ? std::numeric_limits<std::int64_t>::min()
                             : static_cast<std::int64_t>(d);
        return Got::Value;
    }
    return Got::Bad;
}

Got Parse(const json& value, int& out, int min, int max) {
    std::int64_t n = 0;
    if (ParseWhole(value, n) == Got::Bad) return Got::Bad;
    out = static_cast<int>(std::clamp<std::int64_t>(n, min, max));
    return n < min || n > max ? Got::Clamped : Got::Value;
}

Got Parse(const json& value, float& out, float min, float max) {
    if (!value.is_number()) return Got::Bad;
    const double d = value.get<double>();
    if (!std::isfinite(d)) return Got::Bad;
    out = static_cast<float>(std::clamp<double>(d, min, max));
    return d < min || d > max ? Got::Clamped : Got::Value;
}

bool Parse(const json& value, bool& out) {
    if (!value.is_boolean()) return false;
    out = value.get<bool>();
    return true;
}

// A material, by name or (as a tool might write it) by the enum's value. Obstacles are never saved.
bool Parse(const json& value, BlockType& out) {
    BlockType type{};
    if (value.is_string()) {
        if (!BlockTypeFromName(value.get<std::string>(), type)) return false;
    } else {
        int n = 0;
        if (Parse(value, n, 0, static_cast<int>(BlockType::Obstacle)) != Got::Value) return false;
        type = static_cast<BlockType>(n);
    }
    if (type == BlockType::Obstacle) return false;
    out = type;
    return true;
}

bool Parse(const json& value, Engine::Vector2Int& out) {
    if (!value.is_object()) return false;
    const auto x = value.find("x");
    const auto y = value.find("y");
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    return x != value.end() && y != value.end() && Parse(*x, out.x, kMin, kMax) == Got::Value &&
           Parse(*y, out.y, kMin, kMax) == Got::Value;
}

const char* Expected(bool) { return "true or false"; }
const char* Expected(BlockType) { return "a material name (Wood, Stone, Metal, Glass, Paint)"; }
const char* Expected(const GridData&) { return "a grid cell with gridIndex, blockType and mergeLevel"; }
const char* Expected(const HandData&) { return "a block with blockType and mergeLevel"; }

class RecordReader {
public:
    // Reads the fields of a record that are present; the others keep their defaults.
    template <class Record>
    void ReadFields(const json& object, Record& record, const std::string& prefix) {
        Record::ForEachField([&](const auto& field) {
            const auto it = object.find(field.name);
            if (it != object.end()) ReadField(prefix + field.name, *it, record, field);
        });
    }

    template <class Record, class T>
    void ReadField(const std::string& name, const json& value, Record& record, const RecordField<Record, T>& field) {
        ReadValue(name, value, record.*field.member);
    }

    template <class Record, class T>
    void ReadField(const std::string& name, const json& value, Record& record, const RecordNumber<Record, T>& field) {
        T read{};
        switch (Parse(value, read, field.min, field.max)) {
            case Got::Value:
                record.*field.member = read;
                break;
            case Got::Clamped:
                Warn(name, value, "a number in " + Range(field.min, field.max), "using " + Range(read, read));
                record.*field.member = read;
                break;
            case Got::Bad:
                Warn(name, value, std::is_same_v<T, int> ? "a whole number" : "a number", "keeping the default");
                break;
        }
    }

private:
    template <class T>
    static std::string Range(T min, T max) {
        const auto text = [](T v) {
            if constexpr (std::is_same_v<T, float>) {
                char buffer[32];
                std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
                return std::string(buffer);
            } else {
                return std::to_string(v);
            }
        };
        return min == max ? text(min) : text(min) + ".." + text(max);
    }

    void Warn(std::string_view field, const json& value, std::string_view expected, std::string_view outcome) {
        m_Warnings.Warn("\"" + std::string(field) + "\" holds " + Shown(value) + " where " + std::string(expected) +
                        " belongs; " + std::string(outcome));
    }

    template <class T>
    void ReadValue(const std::string& name, const json& value, T& field) {
        if (!Parse(value, field)) Warn(name, value, Expected(field), "keeping the default");
    }

    void ReadValue(const std::string& name, const json& value, std::shared_ptr<SettingsData>& field) {
        if (value.is_null()) {
            // Saved without settings: the game manager puts the defaults in and saves.
            field.reset();
            return;
        }
        if (!value.is_object()) {
            Warn(name, value, "the settings", "keeping the defaults");
            return;
        }
        auto settings = std::make_shared<SettingsData>();
        ReadFields(value, *settings, name + ".");
        field = std::move(settings);
    }

    // A list entry is taken whole or not at all: every field present and in range. Returns what
    // is wrong with it, or nothing.
    template <class Record>
    std::string EntryProblem(const json& value, Record& out) {
        if (!value.is_object()) return "it is not an object";
        std::string problem;
        Record::ForEachField([&](const auto& field) {
            if (!problem.empty()) return;
            const auto it = value.find(field.name);
            if (it == value.end())
                problem = std::string("it has no ") + field.name;
            else if (!ReadEntryField(*it, out, field))
                problem = std::string(field.name) + " is " + Shown(*it);
        });
        return problem;
    }

    template <class Record, class T>
    static bool ReadEntryField(const json& value, Record& record, const RecordField<Record, T>& field) {
        return Parse(value, record.*field.member);
    }

    template <class Record, class T>
    static bool ReadEntryField(const json& value, Record& record, const RecordNumber<Record, T>& field) {
        return Parse(value, record.*field.member, field.min, field.max) == Got::Value;
    }

    template <class T>
    void ReadValue(const std::string& name, const json& value, std::vector<T>& field) {
        if (!value.is_array()) {
            Warn(name, value, "a list", "keeping the default");
            return;
        }
        std::vector<T> list;
        list.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            T item;
            if (const std::string problem = EntryProblem(value[i], item); problem.empty())
                list.push_back(item);
            else
                Warn(name + "[" + std::to_string(i) + "]", value[i], Expected(item) + (" (" + problem + ")"),
                     "dropping that entry");
        }
        field = std::move(list);
    }

    void ReadValue(const std::string& name, const json& value, std::shared_ptr<GameData::BlockLevels>& field) {
        if (!value.is_object()) {
            Warn(name, value, "a map of material names to levels", "keeping the default");
            return;
        }
        auto levels = std::make_shared<GameData::BlockLevels>();
        for (auto it = value.begin(); it != value.end(); ++it) {
            BlockType type{};
            int level = 0;
            const std::string entry = name + "." + it.key();
            if (!Parse(json(it.key()), type))
                Warn(entry, it.key(), Expected(type), "dropping that entry");
            else if (Parse(it.value(), level, 0, kMaxSavedMergeLevel) != Got::Value)
                Warn(entry, it.value(), "a merge level in " + Range(0, kMaxSavedMergeLevel), "dropping that entry");
            else
                (*levels)[type] = level;
        }
        field = std::move(levels);
    }

    void ReadValue(const std::string& name, const json& value, std::map<int, int>& field) {
        if (!value.is_object()) {
            Warn(name, value, "a map of slot numbers to values", "keeping the default");
            return;
        }
        constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
        std::map<int, int> slots;
        for (auto it = value.begin(); it != value.end(); ++it) {
            int slot = 0;
            int number = 0;
            const std::string entry = name + "." + it.key();
            const std::string& key = it.key();
            const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), slot);
            if (error != std::errc() || end != key.data() + key.size() || key.empty())
                Warn(entry, it.key(), "a slot number", "dropping that entry");
            else if (Parse(it.value(), number, kMin, kMax) != Got::Value)
                Warn(entry, it.value(), "a whole number", "dropping that entry");
            else
                slots[slot] = number;
        }
        field = std::move(slots);
    }

    GameDataWarnings m_Warnings;
};

void RemoveEntry(const fs::path& path, bool isFolder) {
    std::error_code ec;
    // remove_all never follows a link: a link inside the folder is removed, not what it points to.
    if (isFolder)
        fs::remove_all(path, ec);
    else
        fs::remove(path, ec);
    if (ec) Engine::Debug::LogError("ClearGameData: could not delete " + path.string() + ": " + ec.message());
}

}  // namespace

std::string SaveLoadManager::SaveFilePath() {
    return (fs::path(Engine::Application::persistentDataPath()) / (std::string(kSaveName) + ".json")).string();
}

void SaveLoadManager::SaveGameData(const GameData& gameData) {
    // Opening keeps any value a newer version stored; Flush replaces the file atomically.
    Engine::SaveFile file(SaveFilePath());
    GameData::ForEachField([&](const auto& field) { file.Save(field.name, ToJson(gameData.*field.member)); });
    file.Flush();  // logs its own failure; the previous file then stays as it was
}

GameData SaveLoadManager::LoadGameData() {
    GameData data;
    const std::string path = SaveFilePath();
    // An unreadable file has been set aside by now (with a warning saying where), so it counts
    // as missing and the defaults are written in its place.
    // Once per launch, before anything writes: a save cut short by a crash left its temporary file.
    Engine::AtomicFile::RemoveLeftovers(path);
    auto file = std::make_unique<Engine::SaveFile>(path);
    if (!file->FileExists()) {
        SaveGameData(GameData{});
        file = std::make_unique<Engine::SaveFile>(path);
    }

    RecordReader reader;
    GameData::ForEachField([&](const auto& field) {
        if (file->HasKey(field.name)) reader.ReadField(field.name, file->Load(field.name, json()), data, field);
    });
    return data;
}

void SaveLoadManager::ClearGameData() {
    const fs::path root(Engine::Application::persistentDataPath());
    std::error_code ec;
    // Only a real, absolute data folder is cleared; anything else means the folder is unknown.
    if (!root.is_absolute() || root == root.root_path() || !fs::is_directory(root, ec)) {
        Engine::Debug::LogError("ClearGameData: the data folder \"" + root.string() +
                                "\" is not usable; nothing was deleted");
        return;
    }

    // Folders first (with their contents), then the files; a link counts as a file, so only the
    // link goes.
    std::vector<fs::path> folders, files;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        // The running game's hold on the folder stays: deleting it would let a second game in.
        if (it->path().filename() == Engine::DataFolderLock::kFileName) continue;
        std::error_code statusError;
        const fs::file_status status = it->symlink_status(statusError);
        (fs::is_directory(status) ? folders : files).push_back(it->path());
    }
    if (ec) Engine::Debug::LogError("ClearGameData: could not list " + root.string() + ": " + ec.message());
    for (const fs::path& folder : folders) RemoveEntry(folder, true);
    for (const fs::path& file : files) RemoveEntry(file, false);
}

}  // namespace Quillmoor::Core
