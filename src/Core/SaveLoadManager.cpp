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
#include "engine/Data/JsonWriter.h"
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
// The text is streamed into a kept buffer in the form the JSON library prints (its key order,
// its digits, two spaces of indentation), so a save in steady play asks the heap for nothing.

// A record's fields in the order the file holds them: by name, as the library sorts an object.
template <class Record>
const std::vector<int>& FieldsByName() {
    static const std::vector<int> order = [] {
        std::vector<std::string_view> names;
        Record::ForEachField([&](const auto& field) { names.emplace_back(field.name); });
        std::vector<int> indices(names.size());
        for (std::size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<int>(i);
        std::sort(indices.begin(), indices.end(), [&](int a, int b) { return names[a] < names[b]; });
        return indices;
    }();
    return order;
}

class RecordWriter {
public:
    explicit RecordWriter(Engine::JsonWriter& out) : m_Out(out) {
        m_Levels.reserve(16);
        m_Slots.reserve(16);
    }

    // The field at index in Record's list, under its name.
    template <class Record>
    void WriteField(const Record& record, int index) {
        int i = 0;
        Record::ForEachField([&](const auto& field) {
            if (i++ != index) return;
            m_Out.Key(field.name);
            Write(record.*field.member);
        });
    }

    template <class Record>
    void WriteRecord(const Record& record) {
        m_Out.BeginObject();
        for (const int index : FieldsByName<Record>()) WriteField(record, index);
        m_Out.EndObject();
    }

private:
    void Write(bool value) { m_Out.Bool(value); }
    void Write(int value) { m_Out.Int(value); }
    // A non-finite number has no JSON form; null reads back as a damaged value and the default.
    void Write(float value) { m_Out.Double(static_cast<double>(value)); }
    void Write(BlockType type) { m_Out.String(BlockTypeName(type)); }

    void Write(const Engine::Vector2Int& index) {
        m_Out.BeginObject();
        m_Out.Key("x");
        m_Out.Int(index.x);
        m_Out.Key("y");
        m_Out.Int(index.y);
        m_Out.EndObject();
    }

    void Write(const std::shared_ptr<SettingsData>& settings) {
        if (settings)
            WriteRecord(*settings);
        else
            m_Out.Null();
    }

    template <class T>
    void Write(const std::vector<T>& list) {
        m_Out.BeginArray();
        for (const T& item : list) WriteRecord(item);
        m_Out.EndArray();
    }

    // Keyed by material name, in name order. Should two materials share a name, the later one
    // stands, as it did when the map was copied into a JSON object.
    void Write(const std::shared_ptr<GameData::BlockLevels>& levels) {
        m_Levels.clear();
        if (levels)
            for (const auto& [type, level] : *levels)
                m_Levels.push_back({BlockTypeName(type), static_cast<int>(m_Levels.size()), level});
        std::sort(m_Levels.begin(), m_Levels.end(), [](const Level& a, const Level& b) {
            return a.name != b.name ? a.name < b.name : a.order < b.order;
        });
        m_Out.BeginObject();
        for (std::size_t i = 0; i < m_Levels.size(); ++i) {
            if (i + 1 < m_Levels.size() && m_Levels[i + 1].name == m_Levels[i].name) continue;
            m_Out.Key(m_Levels[i].name);
            m_Out.Int(m_Levels[i].level);
        }
        m_Out.EndObject();
    }

    // Keyed by the slot number's digits, in the order of those texts ("10" before "2").
    void Write(const std::map<int, int>& slots) {
        m_Slots.clear();
        for (const auto& [slot, value] : slots) {
            Slot entry{};
            entry.length = static_cast<int>(std::to_chars(entry.digits, entry.digits + sizeof entry.digits, slot).ptr -
                                            entry.digits);
            entry.value = value;
            m_Slots.push_back(entry);
        }
        std::sort(m_Slots.begin(), m_Slots.end(), [](const Slot& a, const Slot& b) { return a.key() < b.key(); });
        m_Out.BeginObject();
        for (const Slot& entry : m_Slots) {
            m_Out.Key(entry.key());
            m_Out.Int(entry.value);
        }
        m_Out.EndObject();
    }

    struct Level {
        std::string_view name;
        int order;
        int level;
    };
    struct Slot {
        char digits[12];
        int length;
        int value;
        std::string_view key() const { return {digits, static_cast<std::size_t>(length)}; }
    };

    Engine::JsonWriter& m_Out;
    std::vector<Level> m_Levels;
    std::vector<Slot> m_Slots;
};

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

// A member of the saved file, in the file's order: one of the record's fields, or one that a
// newer version stored.
struct FileMember {
    std::string_view name;
    int field;    // index in GameData's list, or -1
    int unknown;  // index in the kept unknown members, or -1
};

// Room for a file of this size and then some, so that a record growing a little (a fuller board)
// needs no larger buffers.
void KeepRoom(std::string& buffer, std::size_t size) {
    constexpr std::size_t kFloor = 32 * 1024;
    if (buffer.capacity() < size + size / 2 || buffer.capacity() < kFloor) buffer.reserve(std::max(2 * size, kFloor));
}

}  // namespace

// What the saves keep from one to the next for one data folder: the file's names, the writer
// and its buffer, the file as last written, and what a newer version stored in it that this one
// does not know (written back in its place among the keys at every save, as opening and saving
// the file did).
struct SaveLoadManager::Kept {
    struct Unknown {
        std::string key;
        json value;
    };

    Kept(std::string dataFolder, std::string path)
        : folder(std::move(dataFolder)), target(std::move(path)), records(writer) {
        // The fields' orders are worked out once, here rather than in the first save.
        FieldsByName<GameData>();
        FieldsByName<SettingsData>();
        FieldsByName<GridData>();
        FieldsByName<HandData>();
    }

    std::string folder;
    Engine::AtomicFile::Target target;
    Engine::JsonWriter writer{2};
    RecordWriter records;
    std::string onDisk;   // the file as found before a save
    std::string written;  // the file as this manager last wrote or read it
    bool known = false;   // written, unknown and members describe the file
    std::vector<Unknown> unknown;
    std::vector<FileMember> members;
};

SaveLoadManager::SaveLoadManager() = default;
SaveLoadManager::~SaveLoadManager() = default;

std::string SaveLoadManager::SaveFilePath() {
    return (fs::path(Engine::Application::persistentDataPath()) / (std::string(kSaveName) + ".json")).string();
}

SaveLoadManager::Kept& SaveLoadManager::KeptForFolder() {
    const std::string& folder = Engine::Application::persistentDataPath();
    if (!m_Kept || m_Kept->folder != folder) m_Kept = std::make_unique<Kept>(folder, SaveFilePath());
    return *m_Kept;
}

void SaveLoadManager::KeepUnknownMembers(const Engine::SaveFile& file) {
    Kept& kept = *m_Kept;
    kept.unknown.clear();
    kept.members.clear();
    const std::vector<std::string> fields = GameData::FieldNames();
    for (const std::string& key : file.Keys())
        if (std::find(fields.begin(), fields.end(), key) == fields.end())
            kept.unknown.push_back({key, file.Load(key, json())});
    int index = 0;
    GameData::ForEachField([&](const auto& field) { kept.members.push_back({field.name, index++, -1}); });
    for (std::size_t i = 0; i < kept.unknown.size(); ++i)
        kept.members.push_back({kept.unknown[i].key, -1, static_cast<int>(i)});
    std::sort(kept.members.begin(), kept.members.end(),
              [](const FileMember& a, const FileMember& b) { return a.name < b.name; });
}

void SaveLoadManager::SaveGameData(const GameData& gameData) {
    Kept& kept = KeptForFolder();
    std::string error;
    // The file is read back first. When it is what the last save wrote, the members it keeps for
    // a newer version are the kept ones; otherwise (the first save, or the file changed since)
    // it is opened in full, which sets a damaged file aside and keeps any value a newer version
    // stored.
    const bool unchanged = kept.known && kept.target.Read(kept.onDisk, &error) == Engine::AtomicFile::ReadResult::Ok &&
                           kept.onDisk == kept.written;
    if (!unchanged) {
        kept.known = false;
        const Engine::SaveFile file(kept.target.path());
        if (file.writeBlocked()) {
            Engine::Debug::LogError("SaveFile: not writing " + file.Path() +
                                    ": the file there could not be read at start");
            return;
        }
        KeepUnknownMembers(file);
    }

    Engine::JsonWriter& out = kept.writer;
    out.Clear();
    out.BeginObject();
    for (const FileMember& member : kept.members) {
        if (member.field >= 0) {
            kept.records.WriteField(gameData, member.field);
            continue;
        }
        const Kept::Unknown& unknown = kept.unknown[static_cast<std::size_t>(member.unknown)];
        out.Key(unknown.key);
        out.Value(unknown.value);
    }
    out.EndObject();
    out.buffer().push_back('\n');

    const std::string& text = out.text();
    if (!kept.target.Write(text, &error)) {
        // The previous file stays as it was.
        Engine::Debug::LogError("SaveFile: " + error);
        return;
    }
    KeepRoom(kept.written, text.size());
    KeepRoom(kept.onDisk, text.size());
    KeepRoom(out.buffer(), text.size());
    kept.written.assign(text);
    kept.known = true;
}

GameData SaveLoadManager::LoadGameData() {
    GameData data;
    Kept& kept = KeptForFolder();
    const std::string& path = kept.target.path();
    // An unreadable file has been set aside by now (with a warning saying where), so it counts
    // as missing and the defaults are written in its place.
    // Once per launch, before anything writes: a save cut short by a crash left its temporary file.
    Engine::AtomicFile::RemoveLeftovers(path);
    auto file = std::make_unique<Engine::SaveFile>(path);
    if (!file->FileExists()) {
        SaveGameData(GameData{});
        file = std::make_unique<Engine::SaveFile>(path);
    }
    // The file as read is where the next save starts from: it need not be parsed again.
    KeepUnknownMembers(*file);
    kept.known = !file->writeBlocked() && kept.target.Read(kept.written, nullptr) == Engine::AtomicFile::ReadResult::Ok;
    KeepRoom(kept.written, kept.written.size());
    KeepRoom(kept.onDisk, kept.written.size());
    KeepRoom(kept.writer.buffer(), kept.written.size());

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
