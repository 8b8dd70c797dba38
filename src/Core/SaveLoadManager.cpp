#include "Core/SaveLoadManager.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/Core/Debug.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/SaveFile.h"

namespace Quillmoor::Core {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// --- Writing -----------------------------------------------------------------------------------

json ToJson(const SettingsData& s) { return json{{"hapticsEnabled", s.hapticsEnabled}}; }

json ToJson(const GridData& g) {
    return json{{"gridIndex", {{"x", g.gridIndex.x}, {"y", g.gridIndex.y}}},
                {"blockType", BlockTypeName(g.blockType)},
                {"mergeLevel", g.mergeLevel}};
}

json ToJson(const HandData& h) { return json{{"blockType", BlockTypeName(h.blockType)}, {"mergeLevel", h.mergeLevel}}; }

template <class T>
json ListToJson(const std::vector<T>& list) {
    json out = json::array();
    for (const T& item : list) out.push_back(ToJson(item));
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
// A value of the wrong kind keeps the field's default, for that field only, with one warning.
// Inside lists and maps only the bad entry is dropped, so the rest of the player's progress stays.

std::string Shown(const json& value) {
    std::string text = value.dump();
    if (text.size() > 40) text = text.substr(0, 37) + "...";
    return text;
}

void Warn(std::string_view field, const json& value, std::string_view expected, std::string_view outcome) {
    Engine::Debug::LogWarning("GameData: \"" + std::string(field) + "\" holds " + Shown(value) + " where " +
                              std::string(expected) + " belongs; " + std::string(outcome));
}

bool AsInt(const json& value, int& out) {
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(n);
        return true;
    }
    if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(n);
        return true;
    }
    return false;
}

bool AsBlockType(const json& value, BlockType& out) {
    if (value.is_string()) return BlockTypeFromName(value.get<std::string>(), out);
    // Numbers are accepted too, in case a tool wrote the enum's value.
    int n = 0;
    if (!AsInt(value, n) || n < 0 || n > static_cast<int>(BlockType::Obstacle)) return false;
    out = static_cast<BlockType>(n);
    return true;
}

bool AsGridData(const json& value, GridData& out) {
    if (!value.is_object()) return false;
    const auto index = value.find("gridIndex");
    const auto type = value.find("blockType");
    const auto level = value.find("mergeLevel");
    if (index == value.end() || type == value.end() || level == value.end() || !index->is_object()) return false;
    const auto x = index->find("x");
    const auto y = index->find("y");
    return x != index->end() && y != index->end() && AsInt(*x, out.gridIndex.x) && AsInt(*y, out.gridIndex.y) &&
           AsBlockType(*type, out.blockType) && AsInt(*level, out.mergeLevel);
}

bool AsHandData(const json& value, HandData& out) {
    if (!value.is_object()) return false;
    const auto type = value.find("blockType");
    const auto level = value.find("mergeLevel");
    return type != value.end() && level != value.end() && AsBlockType(*type, out.blockType) &&
           AsInt(*level, out.mergeLevel);
}

class RecordReader {
public:
    explicit RecordReader(const Engine::SaveFile& file) : m_File(file) {}

    // The stored value, or nullptr when the file lacks the name (the field keeps its default).
    const json* Find(const char* name) {
        if (!m_File.HasKey(name)) return nullptr;
        m_Value = m_File.Load(name, json());
        return &m_Value;
    }

    void Read(const char* name, int& field) {
        if (const json* v = Find(name)) {
            if (!AsInt(*v, field)) Warn(name, *v, "a whole number", "keeping the default");
        }
    }

    void Read(const char* name, float& field) {
        if (const json* v = Find(name)) {
            const double d = v->is_number() ? v->get<double>() : std::nan("");
            if (std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max())
                field = static_cast<float>(d);
            else
                Warn(name, *v, "a number", "keeping the default");
        }
    }

    void Read(const char* name, std::shared_ptr<SettingsData>& field) {
        const json* v = Find(name);
        if (!v) return;
        if (v->is_null()) {
            // Saved without settings: the game manager puts the defaults in and saves.
            field.reset();
            return;
        }
        if (!v->is_object()) {
            Warn(name, *v, "the settings", "keeping the defaults");
            return;
        }
        auto settings = std::make_shared<SettingsData>();
        if (const auto h = v->find("hapticsEnabled"); h != v->end()) {
            if (h->is_boolean())
                settings->hapticsEnabled = h->get<bool>();
            else
                Warn("settingsData.hapticsEnabled", *h, "true or false", "keeping the default");
        }
        field = std::move(settings);
    }

    template <class T, class Parse>
    void ReadList(const char* name, std::vector<T>& field, Parse parse, std::string_view expected) {
        const json* v = Find(name);
        if (!v) return;
        if (!v->is_array()) {
            Warn(name, *v, "a list", "keeping the default");
            return;
        }
        std::vector<T> list;
        for (std::size_t i = 0; i < v->size(); ++i) {
            T item;
            if (parse((*v)[i], item))
                list.push_back(item);
            else
                Warn(std::string(name) + "[" + std::to_string(i) + "]", (*v)[i], expected, "dropping that entry");
        }
        field = std::move(list);
    }

    void Read(const char* name, std::shared_ptr<GameData::BlockLevels>& field) {
        const json* v = Find(name);
        if (!v) return;
        if (!v->is_object()) {
            Warn(name, *v, "a map of material names to levels", "keeping the default");
            return;
        }
        auto levels = std::make_shared<GameData::BlockLevels>();
        for (auto it = v->begin(); it != v->end(); ++it) {
            BlockType type{};
            int level = 0;
            const std::string entry = std::string(name) + "." + it.key();
            if (!BlockTypeFromName(it.key(), type))
                Warn(entry, it.key(), "a material name (Wood, Stone, Metal, Glass, Paint)", "dropping that entry");
            else if (!AsInt(it.value(), level))
                Warn(entry, it.value(), "a whole number", "dropping that entry");
            else
                (*levels)[type] = level;
        }
        field = std::move(levels);
    }

    void Read(const char* name, std::map<int, int>& field) {
        const json* v = Find(name);
        if (!v) return;
        if (!v->is_object()) {
            Warn(name, *v, "a map of slot numbers to values", "keeping the default");
            return;
        }
        std::map<int, int> slots;
        for (auto it = v->begin(); it != v->end(); ++it) {
            int slot = 0;
            int value = 0;
            const std::string entry = std::string(name) + "." + it.key();
            const std::string& key = it.key();
            const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), slot);
            if (error != std::errc() || end != key.data() + key.size() || key.empty())
                Warn(entry, it.key(), "a slot number", "dropping that entry");
            else if (!AsInt(it.value(), value))
                Warn(entry, it.value(), "a whole number", "dropping that entry");
            else
                slots[slot] = value;
        }
        field = std::move(slots);
    }

private:
    const Engine::SaveFile& m_File;
    json m_Value;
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
    file.Save("settingsData", gameData.settingsData ? ToJson(*gameData.settingsData) : json());
    file.Save("playTime", gameData.playTime);
    file.Save("townLevel", gameData.townLevel);
    file.Save("progressionLevel", gameData.progressionLevel);
    file.Save("attemptNumber", gameData.attemptNumber);
    file.Save("softCurrency", gameData.softCurrency);
    file.Save("hardCurrency", gameData.hardCurrency);
    file.Save("tutorialStep", gameData.tutorialStep);
    file.Save("gridData", ListToJson(gameData.gridData));
    file.Save("handData", ListToJson(gameData.handData));
    file.Save("materialScore", gameData.materialScore);
    file.Save("currentMaxMergeLevelsData", ToJson(gameData.currentMaxMergeLevelsData));
    file.Save("globalMaxMergeLevelsData", ToJson(gameData.globalMaxMergeLevelsData));
    file.Save("slotData", ToJson(gameData.slotData));
    file.Flush();  // logs its own failure; the previous file then stays as it was
}

GameData SaveLoadManager::LoadGameData() {
    GameData data;
    const std::string path = SaveFilePath();
    // An unreadable file has been set aside by now (with a warning saying where), so it counts
    // as missing and the defaults are written in its place.
    auto file = std::make_unique<Engine::SaveFile>(path);
    if (!file->FileExists()) {
        SaveGameData(GameData{});
        file = std::make_unique<Engine::SaveFile>(path);
    }

    RecordReader reader(*file);
    reader.Read("settingsData", data.settingsData);
    reader.Read("playTime", data.playTime);
    reader.Read("townLevel", data.townLevel);
    reader.Read("progressionLevel", data.progressionLevel);
    reader.Read("attemptNumber", data.attemptNumber);
    reader.Read("softCurrency", data.softCurrency);
    reader.Read("hardCurrency", data.hardCurrency);
    reader.Read("tutorialStep", data.tutorialStep);
    reader.ReadList("gridData", data.gridData, AsGridData, "a grid cell with gridIndex, blockType and mergeLevel");
    reader.ReadList("handData", data.handData, AsHandData, "a block with blockType and mergeLevel");
    reader.Read("materialScore", data.materialScore);
    reader.Read("currentMaxMergeLevelsData", data.currentMaxMergeLevelsData);
    reader.Read("globalMaxMergeLevelsData", data.globalMaxMergeLevelsData);
    reader.Read("slotData", data.slotData);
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
        std::error_code statusError;
        const fs::file_status status = it->symlink_status(statusError);
        (fs::is_directory(status) ? folders : files).push_back(it->path());
    }
    if (ec) Engine::Debug::LogError("ClearGameData: could not list " + root.string() + ": " + ec.message());
    for (const fs::path& folder : folders) RemoveEntry(folder, true);
    for (const fs::path& file : files) RemoveEntry(file, false);
}

}  // namespace Quillmoor::Core
