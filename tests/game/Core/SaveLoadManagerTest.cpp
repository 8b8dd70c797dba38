/*
 * Saves and loads game records through a SaveLoadManager on real files in a test folder, and
 * checks the loaded record, the bytes on disk and the lines logged. Damaged, partial, interrupted
 * and refused files are set up by writing to the folder, or by making the write fail, around
 * ordinary save and load calls. For exact text, a second path builds a JSON tree from the record's
 * own field list and dumps it, and the saved file must match that dump.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <limits>

#include "Core/SaveLoadManager.h"
#include "CoreTestSupport.h"
#include "engine/Platform/AtomicFile.h"

namespace fs = std::filesystem;
using namespace core_test;
using nlohmann::json;

namespace {

class SaveLoadManagerTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // The scene owns the component, so this pointer is good for as long as m_World lives.
        m_Saves = &m_World.scene().CreateGameObject("SaveLoadManager").AddComponent<SaveLoadManager>();
    }

    // Builds a new record on each call. GameData holds its settings and level maps by shared
    // pointer, so a copy would share them, while two calls give records that can be changed apart.
    GameData Filled() const {
        GameData d;
        d.settingsData->hapticsEnabled = false;
        d.settingsData->levelBadgesEnabled = false;
        d.settingsData->colorBlindPalette = true;
        d.settingsData->leftHanded = true;
        d.settingsData->reducedMotion = true;
        d.settingsData->largerText = true;
        d.playTime = 123.25f;
        d.progressionLevel = 7;
        d.attemptNumber = 2;
        d.softCurrency = 450;
        d.hardCurrency = 3;
        d.tutorialStep = 4;
        // An entry reads as grid index, block type, merge level.
        d.gridData = {{{0, 1}, BlockType::Stone, 2}, {{3, 0}, BlockType::Glass, 0}};
        d.handData = {{BlockType::Paint, 1}};
        d.materialScore = 980;
        *d.currentMaxMergeLevelsData = {{BlockType::Wood, 3}, {BlockType::Metal, 1}};
        *d.globalMaxMergeLevelsData = {{BlockType::Wood, 5}};
        d.slotData = {{2, 9}};
        return d;
    }

    Engine::World m_World;
    SaveLoadManager* m_Saves = nullptr;
};

}  // namespace

TEST_F(SaveLoadManagerTest, RecordRoundTripsUnderReadableNames) {
    m_Saves->SaveGameData(Filled());
    const json file = ReadJson(SavePath());
    // Compares the whole object, so a missing, extra or renamed setting fails as well as a wrong
    // value.
    EXPECT_EQ(file["settingsData"], json({{"hapticsEnabled", false},
                                          {"levelBadgesEnabled", false},
                                          {"colorBlindPalette", true},
                                          {"leftHanded", true},
                                          {"reducedMotion", true},
                                          {"largerText", true}}));
    // Block types are stored by name, not by number, so the order of the enum does not matter to a
    // saved file.
    EXPECT_EQ(file["gridData"][0],
              json({{"gridIndex", {{"x", 0}, {"y", 1}}}, {"blockType", "Stone"}, {"mergeLevel", 2}}));
    EXPECT_EQ(file["handData"][0], json({{"blockType", "Paint"}, {"mergeLevel", 1}}));
    EXPECT_EQ(file["currentMaxMergeLevelsData"], json({{"Wood", 3}, {"Metal", 1}}));
    // JSON object keys are strings, so slot 2 is stored under "2" and must be turned back into a
    // number on load.
    EXPECT_EQ(file["slotData"], json({{"2", 9}}));

    EXPECT_TRUE(m_Saves->LoadGameData() == Filled());
}

TEST_F(SaveLoadManagerTest, MissingKeysKeepTheirDefaults) {
    const std::string older = R"({"progressionLevel": 3, "softCurrency": 12, "gridData": []})";
    WriteText(SavePath(), older);
    GameData expected;
    expected.progressionLevel = 3;
    expected.softCurrency = 12;

    EXPECT_TRUE(m_Saves->LoadGameData() == expected);
    EXPECT_EQ(ReadText(SavePath()), older);  // loading an existing file writes nothing
    EXPECT_TRUE(m_Log.warnings.empty());
}

TEST_F(SaveLoadManagerTest, SettingsSavedBeforeLaterChoicesReadTheirDefaults) {
    // Two ages of file: one that knows only the first setting and one that knows two. The badge
    // setting is on by default, so both must load as the same settings.
    for (const char* older : {R"({"settingsData": {"hapticsEnabled": false}})",
                              R"({"settingsData": {"hapticsEnabled": false, "levelBadgesEnabled": true}})"}) {
        WriteText(SavePath(), older);
        const GameData loaded = m_Saves->LoadGameData();
        ASSERT_TRUE(loaded.settingsData) << older;
        SettingsData expected;
        expected.hapticsEnabled = false;
        EXPECT_TRUE(*loaded.settingsData == expected) << older;
        // States outright that the later choices are off. The comparison above would still pass if
        // one of their defaults were changed to on.
        EXPECT_FALSE(loaded.settingsData->colorBlindPalette || loaded.settingsData->leftHanded ||
                     loaded.settingsData->reducedMotion || loaded.settingsData->largerText)
            << older;
    }
    EXPECT_TRUE(m_Log.warnings.empty());
}

TEST_F(SaveLoadManagerTest, WrongTypeFallsBackForThatFieldOnly) {
    WriteText(SavePath(), R"({
        "settingsData": {"hapticsEnabled": 0},
        "playTime": "long",
        "townLevel": 1.5,
        "progressionLevel": 6,
        "softCurrency": 99999999999,
        "tutorialStep": 2,
        "gridData": [{"gridIndex": {"x": 1, "y": 2}, "blockType": "Metal", "mergeLevel": 3},
                     {"gridIndex": {"x": 1}, "blockType": "Metal", "mergeLevel": 3},
                     {"gridIndex": {"x": 0, "y": 0}, "blockType": "Brick", "mergeLevel": 1}],
        "handData": {"blockType": "Wood"},
        "currentMaxMergeLevelsData": {"Wood": 2, "Wod": 4, "Glass": "high"},
        "globalMaxMergeLevelsData": [1, 2],
        "slotData": {"1": 5, "one": 6, "2": 7.5}
    })");
    // What is not set here must come out at its default, although the file has a bad value for
    // several of those fields.
    GameData expected;
    expected.progressionLevel = 6;
    // 99999999999 is a number but above the int limit of 2147483647, so it is clamped, where a
    // value of the wrong type falls back to the default.
    expected.softCurrency = std::numeric_limits<int>::max();  // held to its range
    expected.tutorialStep = 2;
    // Bad list entries are dropped whole: the second has no y and the third names an unknown
    // block, so only the first is left.
    expected.gridData = {{{1, 2}, BlockType::Metal, 3}};
    *expected.currentMaxMergeLevelsData = {{BlockType::Wood, 2}};
    // "one" is not a slot number and 7.5 is not a whole value, so only slot 1 is kept.
    expected.slotData = {{1, 5}};

    EXPECT_TRUE(m_Saves->LoadGameData() == expected);
    // One line per bad value: hapticsEnabled, playTime, townLevel, softCurrency (clamped), two grid
    // entries, handData, two map entries, the global map, two slot entries.
    EXPECT_EQ(m_Log.warnings.size(), 12u);
    for (const std::string& line : m_Log.warnings) EXPECT_TRUE(line.starts_with("GameData: \"")) << line;
}

TEST_F(SaveLoadManagerTest, SharedMapsReadBackAsTwoEqualMaps) {
    GameData data;
    // Both pointers now lead to one map, so the Glass level written through the first is saved
    // under both names.
    data.globalMaxMergeLevelsData = data.currentMaxMergeLevelsData;  // as the level start may do
    (*data.currentMaxMergeLevelsData)[BlockType::Glass] = 4;
    m_Saves->SaveGameData(data);

    const GameData loaded = m_Saves->LoadGameData();
    // Compares the pointers, not the contents: after a load, a change to one map must not show in
    // the other.
    ASSERT_NE(loaded.currentMaxMergeLevelsData, loaded.globalMaxMergeLevelsData);
    EXPECT_EQ(*loaded.currentMaxMergeLevelsData, *loaded.globalMaxMergeLevelsData);
    (*loaded.currentMaxMergeLevelsData)[BlockType::Glass] = 5;
    EXPECT_EQ(loaded.globalMaxMergeLevelsData->at(BlockType::Glass), 4);
}

TEST_F(SaveLoadManagerTest, InterruptedSaveLeavesThePreviousRecord) {
    m_Saves->SaveGameData(Filled());
    GameData newer = Filled();
    newer.softCurrency = 1;
    // The switch is static and not tied to this manager, so it is turned off again right after the
    // save it is meant to cut short.
    Engine::AtomicFile::SimulateCrashBeforeRename(true);
    m_Saves->SaveGameData(newer);
    Engine::AtomicFile::SimulateCrashBeforeRename(false);

    EXPECT_TRUE(m_Saves->LoadGameData() == Filled());
    // The next launch clears the cut-short temporary file away, and only that.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_Folder)) names.push_back(entry.path().filename().string());
    // The exact list checks both sides: the temporary file is gone and the real record is still
    // there.
    EXPECT_EQ(names, std::vector<std::string>{"GameData.json"});
}

TEST_F(SaveLoadManagerTest, ClearDeletesOnlyInsideTheDataFolder) {
    // Links inside the data folder point here. If clearing followed one instead of removing the
    // link itself, these files would be lost.
    const fs::path outside = FreshFolder("outside");
    WriteText(outside / "keep.txt", "keep");
    fs::create_directories(outside / "dir");
    WriteText(outside / "dir" / "keep.txt", "keep");

    m_Saves->SaveGameData(GameData{});
    fs::create_directories(m_Folder / "cache" / "deep");
    WriteText(m_Folder / "cache" / "deep" / "a.bin", "x");
    // Three kinds of link are covered: a directory link deep in the folder, one at its top, and a
    // link to a file.
    fs::create_directory_symlink(outside / "dir", m_Folder / "cache" / "link-in-folder");
    fs::create_directory_symlink(outside / "dir", m_Folder / "linked-dir");
    fs::create_symlink(outside / "keep.txt", m_Folder / "linked-file");

    m_Saves->ClearGameData();

    // is_empty reports an error for a path that does not exist, so the folder itself has to
    // survive the clearing.
    EXPECT_TRUE(fs::is_empty(m_Folder));
    EXPECT_EQ(ReadText(outside / "keep.txt"), "keep");
    EXPECT_EQ(ReadText(outside / "dir" / "keep.txt"), "keep");

    // Cleared data behaves as a first launch.
    EXPECT_TRUE(m_Saves->LoadGameData() == GameData{});
    // With no file present, loading also writes one holding the defaults. Loading an existing file
    // leaves it untouched.
    EXPECT_TRUE(fs::exists(SavePath()));
}

namespace {

// The record as a tree of the JSON library, built as the save built it before the text was
// streamed: the reference the saved file is held to, byte for byte.
json Tree(bool value) { return value; }
json Tree(int value) { return value; }
// JSON has no infinity or NaN, so those become null. A finite float is widened first and gets the
// digits of the double: 0.1f is written as 0.10000000149011612.
json Tree(float value) { return std::isfinite(value) ? json(static_cast<double>(value)) : json(); }
json Tree(BlockType type) { return BlockTypeName(type); }
json Tree(const Engine::Vector2Int& index) { return json{{"x", index.x}, {"y", index.y}}; }

// Declared early because the overloads below call it for nested records, while its body calls
// those overloads in turn.
template <class Record>
json RecordTree(const Record& record);

json Tree(const std::shared_ptr<SettingsData>& settings) { return settings ? RecordTree(*settings) : json(); }

template <class T>
json Tree(const std::vector<T>& list) {
    json out = json::array();
    for (const T& item : list) out.push_back(RecordTree(item));
    return out;
}

// A missing map becomes an empty object, unlike missing settings, which become null. Two types
// with the same name share one key, and the one later in map order stands.
json Tree(const std::shared_ptr<GameData::BlockLevels>& levels) {
    json out = json::object();
    if (levels)
        for (const auto& [type, level] : *levels) out[BlockTypeName(type)] = level;
    return out;
}

json Tree(const std::map<int, int>& slots) {
    json out = json::object();
    for (const auto& [slot, value] : slots) out[std::to_string(slot)] = value;
    return out;
}

// The body has to follow the Tree overloads. For a type such as std::map<int, int>, the compiler
// finds only the overloads declared before this point.
template <class Record>
json RecordTree(const Record& record) {
    json out = json::object();
    // Walks the record's own field list, so a field added there joins the reference too, and fails
    // to compile if no Tree overload fits its type.
    Record::ForEachField([&](const auto& field) { out[field.name] = Tree(record.*field.member); });
    return out;
}

// What saving record over a file holding `file` wrote: every field replaced, the rest kept.
std::string SavedText(json file, const GameData& record) {
    GameData::ForEachField([&](const auto& field) { file[field.name] = Tree(record.*field.member); });
    // Two-space indent, UTF-8 left unescaped, and invalid bytes replaced where the library would
    // otherwise throw. The saved file also ends in a newline.
    return file.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace

// The file a save writes is the library's dump of the record over what the file held: the same
// key order, digits, escapes and indentation, with the members a newer version stored kept in
// their place. Checked on the first save over a file, on the next one (from what the save kept)
// and on a save after loading; the file is replaced between cases, as another writer might.
TEST_F(SaveLoadManagerTest, SavedTextIsTheLibrarysDumpOfTheRecordOverTheFile) {
    GameData odd;
    odd.settingsData = nullptr;
    odd.playTime = 0.1f;
    odd.townLevel = std::numeric_limits<int>::max();
    odd.attemptNumber = std::numeric_limits<int>::min();
    odd.gridData = {{{-3, 12}, BlockType::Paint, 999}};
    // The number 42 has no block name, so this entry exercises the text written for an unnamed
    // type.
    odd.handData = {{static_cast<BlockType>(42), 1}, {BlockType::Wood, 0}};
    odd.globalMaxMergeLevelsData = nullptr;
    // Two materials without a name of their own: the later one stands, as in the library's object.
    *odd.currentMaxMergeLevelsData = {{static_cast<BlockType>(42), 1}, {static_cast<BlockType>(43), 2}};
    // The library sorts object keys as text, so these come out as -1, -2147483648, 0, 10, 2. A
    // writer that followed the map's numeric order would fail.
    odd.slotData = {{-1, 1}, {10, 2}, {2, 3}, {std::numeric_limits<int>::min(), 4}, {0, -5}};
    GameData tiny;
    tiny.playTime = 1e-7f;
    GameData huge;
    huge.playTime = 3.0e38f;
    GameData endless;
    endless.playTime = std::numeric_limits<float>::infinity();
    endless.settingsData->largerText = true;

    // Members the record does not know, chosen to be hard to copy: escapes, non-ASCII keys, and
    // 64-bit limits that would change if they passed through a double. "playTimf" differs from a
    // real field by one letter and must still be kept.
    const json newer = {
        {"aNewerField",
         {{"nested", {1, 2.5, {{"k", "v\"q\\\n\t\x01\xc3\xa9"}}}},
          {"e", 1e-7},
          {"big", std::numeric_limits<std::uint64_t>::max()},
          {"neg", std::numeric_limits<std::int64_t>::min()}}},
        {"m\xc3\xa9lange \"k\"", "caf\xc3\xa9 \xe2\x98\x83"},
        {"playTimf", json::array({0.1, 1e300, json::array(), json::object(), nullptr, true})},
        {"zz", nullptr},
        {"progressionLevel", 77},  // a field: replaced by the record's value
    };
    const struct {
        const char* name;
        GameData record;
        json file;
    } cases[] = {
        {"defaults", GameData{}, json::object()},      {"filled", Filled(), json::object()},
        {"filled, newer file", Filled(), newer},       {"odd values", odd, newer},
        {"tiny float", tiny, json::object()},          {"huge float", huge, newer},
        {"non-finite float", endless, json::object()}, {"defaults, newer file", GameData{}, newer},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string expected = SavedText(c.file, c.record);
        // Written with four spaces, while the expected text has two, so the kept members must be
        // laid out afresh and not copied as they stand.
        WriteText(SavePath(), c.file.dump(4));
        m_Saves->SaveGameData(c.record);
        EXPECT_EQ(ReadText(SavePath()), expected);
        m_Saves->SaveGameData(c.record);
        EXPECT_EQ(ReadText(SavePath()), expected);
        // The returned record is not needed. The call makes the manager read the file again before
        // the third save.
        m_Saves->LoadGameData();
        m_Saves->SaveGameData(c.record);
        EXPECT_EQ(ReadText(SavePath()), expected);
    }
    EXPECT_TRUE(m_Log.errors.empty());
}

// A save the disk refuses (here: the file-size limit, which binds even root) is logged and
// leaves the previous record whole, with no temporary file beside it; the next save goes through.
TEST_F(SaveLoadManagerTest, ARefusedSaveLeavesThePreviousFile) {
    WriteText(SavePath(), R"({"aNewerField": 1})");
    // Loads first, so that the manager has seen the member it does not know before any save fails.
    m_Saves->LoadGameData();
    m_Saves->SaveGameData(Filled());
    const std::string before = ReadText(SavePath());
    GameData newer = Filled();
    newer.softCurrency = 1;

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error that the save can report.
    const auto previousSignal = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // The record is far longer than 16 bytes, so the write cannot finish. Only the soft limit is
    // lowered, which lets the process raise it again without special rights.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    m_Saves->SaveGameData(newer);
    // Put back before any check, because the limit holds for the whole process, including what the
    // test run itself writes to files.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousSignal);

    EXPECT_EQ(ReadText(SavePath()), before);
    ASSERT_EQ(m_Log.errors.size(), 1u);
    EXPECT_NE(m_Log.errors[0].find("GameData.json"), std::string::npos) << m_Log.errors[0];
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_Folder)) names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"GameData.json"});

    m_Saves->SaveGameData(newer);
    // The unknown member is still there, so the failed save did not cost the manager what it keeps
    // from the file.
    EXPECT_EQ(ReadText(SavePath()), SavedText({{"aNewerField", 1}}, newer));
}
