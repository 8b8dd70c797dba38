/*
 * Exercises a key-value save kept in one JSON file, mostly by writing through one SaveFile and
 * reading through a second on the same path, so that values have to survive the disk. The file is
 * read when the object is built, Save changes memory, and Flush writes through a temporary file
 * and a rename. Contents that cannot be used are moved to a ".corrupt-" copy. Problems come back
 * as return values, fallbacks and captured log lines, not as exceptions.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PlatformTestSupport.h"
#include "engine/Platform/AtomicFile.h"
#include "engine/Platform/SaveFile.h"

namespace fs = std::filesystem;
using Engine::SaveFile;
using nlohmann::json;
using PlatformTest::LogCapture;

namespace {

// Finds set-aside files by the mark in their names. directory_iterator gives no fixed order, so a
// caller with two copies must not rely on which comes first.
std::vector<fs::path> CorruptCopies(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) found.push_back(entry.path());
    return found;
}

}  // namespace

TEST(SaveFile, RoundTripsEveryTypeThroughTheDisk) {
    const fs::path path = PlatformTest::TestFolder() / "nested" / "GameData.json";
    // The nested braces build an object whose "gridData" is a list holding one object, so objects
    // inside lists inside objects are covered.
    const json grid = {
        {"gridData", json::array({{{"gridIndex", {{"x", 1}, {"y", 2}}}, {"blockType", 3}, {"mergeLevel", 4}}})}};
    {
        SaveFile file(path.string());
        EXPECT_FALSE(file.FileExists());
        file.Save("progressionLevel", 7);
        file.Save("playTime", 12.25f);
        file.Save("hapticsEnabled", false);
        file.Save("name", std::string("Quill"));
        // A string literal must be stored as text, although a pointer would also convert to bool.
        file.Save("literal", "moor");
        file.Save("grid", grid);
        file.Save("progressionLevel", 8);  // replaces
        ASSERT_TRUE(file.Flush());         // creates the folder
        EXPECT_TRUE(file.FileExists());
    }
    // A new object has nothing saved in memory, so these values can only come from the file. The
    // fallbacks differ from the stored values, so a failed load would show.
    const SaveFile file(path.string());
    EXPECT_EQ(file.Load("progressionLevel", 0), 8);
    EXPECT_EQ(file.Load("playTime", 0.0f), 12.25f);
    EXPECT_EQ(file.Load("hapticsEnabled", true), false);
    EXPECT_EQ(file.Load("name", ""), "Quill");
    EXPECT_EQ(file.Load("literal", std::string()), "moor");
    EXPECT_EQ(file.Load("grid", json()), grid);
    // Six keys from seven saves: the second save of progressionLevel reuses its key.
    EXPECT_EQ(file.Keys().size(), 6u);
    for (const auto& entry : fs::directory_iterator(path.parent_path()))
        EXPECT_EQ(entry.path().filename(), "GameData.json");  // no temporary file left
}

TEST(SaveFile, FloatsKeepTheirExactValue) {
    const fs::path path = PlatformTest::TestFolder() / "f.json";
    SaveFile file(path.string());
    // 0.1 and 1/3 are rounded in binary, 16777217 is 2^24 + 1 and already becomes 16777216 as a
    // float, and 3.4e38 is close to the largest float. The text must carry enough digits to give
    // back the same float.
    for (const float value : {0.1f, 1.0f / 3.0f, 16777217.0f, -0.0f, 3.4e38f}) {
        file.Save("v", value);
        ASSERT_TRUE(file.Flush());
        EXPECT_EQ(SaveFile(path.string()).Load("v", 99.0f), value);
    }
}

// Each stored value asked for as each type: the value where the types agree, else the fallback.
TEST(SaveFile, MissingOrWrongTypeGivesTheFallback) {
    const fs::path path = PlatformTest::TestFolder() / "types.json";
    PlatformTest::WriteText(path, R"({"int": 5, "neg": -3, "huge": 4000000000, "float": 2.5, "bool": true,
                                      "string": "7", "object": {"a": 1}, "array": [1], "null": null})");
    const SaveFile file(path.string());

    // The result expected for each type asked for. The fallbacks are -1, -1.0f, false and "fb";
    // the stored 5 and -3 differ from them, so a real read cannot be mistaken for a fallback.
    const struct {
        const char* key;
        int asInt;
        float asFloat;
        bool asBool;
        const char* asString;
    } cases[] = {
        // key        int  float  bool   string
        {"int", 5, 5.0f, false, "fb"},                                          // an int reads as a float
        {"neg", -3, -3.0f, false, "fb"},    {"huge", -1, 4e9f, false, "fb"},    // beyond int: fallback
        {"float", -1, 2.5f, false, "fb"},                                       // no silent truncation to int
        {"bool", -1, -1.0f, true, "fb"},    {"string", -1, -1.0f, false, "7"},  // "7" is not an int
        {"object", -1, -1.0f, false, "fb"}, {"array", -1, -1.0f, false, "fb"},
        {"null", -1, -1.0f, false, "fb"},   {"missing", -1, -1.0f, false, "fb"},
    };
    // The type of the fallback picks the type asked for, so the key "float" gives -1 for an int
    // and 2.5 for a float. The stored 4000000000 is over the int limit of 2147483647 but is exact
    // as a float.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(file.Load(c.key, -1), c.asInt);
        EXPECT_EQ(file.Load(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(file.Load(c.key, false), c.asBool);
        EXPECT_EQ(file.Load(c.key, "fb"), c.asString);
    }
    // Nested values: any kind for a null fallback, the fallback's kind otherwise.
    EXPECT_EQ(file.Load("object", json()), json({{"a", 1}}));
    // The stored object is not a list, so the empty list comes back.
    EXPECT_EQ(file.Load("object", json::array()), json::array());
    EXPECT_EQ(file.Load("array", json::array()), json({1}));
    // Numbers count as one kind: a fractional fallback accepts the stored integer.
    EXPECT_EQ(file.Load("int", json(0.5)), json(5));
}

TEST(SaveFile, KeysAndFilesCanBeDeleted) {
    const fs::path path = PlatformTest::TestFolder() / "d.json";
    SaveFile file(path.string());
    file.Save("a", 1);
    file.Save("b", 2);
    // The return value says whether the key was there, so a second delete gives false.
    EXPECT_TRUE(file.DeleteKey("a"));
    EXPECT_FALSE(file.DeleteKey("a"));
    EXPECT_FALSE(file.HasKey("a"));
    EXPECT_TRUE(file.HasKey("b"));
    ASSERT_TRUE(file.Flush());
    EXPECT_FALSE(SaveFile(path.string()).HasKey("a"));

    // DeleteFile drops the values in memory as well as the file; otherwise a later Flush would
    // bring "b" back.
    EXPECT_TRUE(file.DeleteFile());
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(file.HasKey("b"));
    EXPECT_TRUE(file.DeleteFile());  // nothing there: still fine
}

TEST(SaveFile, NonFiniteNumbersAreRefused) {
    LogCapture log;
    SaveFile file((PlatformTest::TestFolder() / "n.json").string());
    file.Save("v", 1.5f);
    // JSON cannot express NaN or infinity. A refused save leaves the key as it was: "v" keeps 1.5,
    // and "w" stays absent.
    file.Save("v", std::numeric_limits<float>::quiet_NaN());
    file.Save("w", std::numeric_limits<double>::infinity());
    EXPECT_EQ(file.Load("v", 0.0f), 1.5f);
    EXPECT_FALSE(file.HasKey("w"));
    EXPECT_EQ(log.warnings.size(), 2u);
}

// A file that is not a JSON object, or cannot be handled safely (a number beyond a double, lists
// nested 100,000 deep: a stack overflow when printed or copied), is kept, byte for byte, beside
// the new one, and reads as empty.
TEST(SaveFile, UnreadableFileIsSetAsideAndReadAsEmpty) {
    // "null" and the list are valid JSON but not objects, and 1e999 is past the double limit of
    // about 1.8e308. The last entry has 65 levels, the object plus 64 lists, one more than the
    // next test accepts.
    const std::string contents[] = {"not json at all",
                                    R"({"progressionLevel": 4, "soft)",
                                    "[1, 2, 3]",
                                    "",
                                    "null",
                                    "{\"a\":1} trailing",
                                    R"({"progressionLevel": 4, "playTime": 1e999})",
                                    "{\"slotData\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
                                    "{\"x\": " + std::string(64, '[') + std::string(64, ']') + "}"};
    for (const std::string& content : contents) {
        // Cut to 60 characters because one entry has over 200,000.
        SCOPED_TRACE(content.substr(0, 60));
        // A fresh folder for each entry, so exactly one copy can be expected.
        const fs::path folder = PlatformTest::TestFolder();
        const fs::path path = folder / "GameData.json";
        PlatformTest::WriteText(path, content);

        LogCapture log;
        SaveFile file(path.string());
        EXPECT_TRUE(file.Keys().empty());
        EXPECT_EQ(file.Load("progressionLevel", -1), -1);

        const auto copies = CorruptCopies(folder);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(PlatformTest::ReadText(copies[0]), content);
        EXPECT_FALSE(fs::exists(path));
        ASSERT_EQ(log.warnings.size(), 1u);
        // The warning must name the copy, so that the old data can be found.
        EXPECT_NE(log.warnings[0].find(copies[0].string()), std::string::npos) << log.warnings[0];

        // The original path is free again, and a new save there must leave the copy alone.
        file.Save("progressionLevel", 1);
        ASSERT_TRUE(file.Flush());
        EXPECT_EQ(SaveFile(path.string()).Load("progressionLevel", -1), 1);
        EXPECT_EQ(PlatformTest::ReadText(copies[0]), content);
    }
}

TEST(SaveFile, NestingUpToTheLimitReadsNormally) {
    const fs::path path = PlatformTest::TestFolder() / "deep.json";
    // 64 levels in all: the object and 63 lists (brackets inside strings do not count).
    PlatformTest::WriteText(path, R"({"s": "[[[[{{", "x": )" + std::string(63, '[') + std::string(63, ']') + "}");
    LogCapture log;
    const SaveFile file(path.string());
    EXPECT_TRUE(file.HasKey("x"));
    EXPECT_EQ(file.Load("s", ""), "[[[[{{");
    EXPECT_TRUE(log.warnings.empty());
}

TEST(SaveFile, SecondCorruptionGetsItsOwnName) {
    const fs::path folder = PlatformTest::TestFolder();
    const fs::path path = folder / "s.json";
    LogCapture log;
    PlatformTest::WriteText(path, "first");
    // Building the object is what moves "first" away, before "second" is written to the same path.
    SaveFile a(path.string());
    PlatformTest::WriteText(path, "second");
    SaveFile b(path.string());
    const auto copies = CorruptCopies(folder);
    ASSERT_EQ(copies.size(), 2u);
    // Different texts show that neither copy replaced the other.
    EXPECT_NE(PlatformTest::ReadText(copies[0]), PlatformTest::ReadText(copies[1]));
}

TEST(SaveFile, CrashBeforeRenameLeavesTheOldFileWhole) {
    const fs::path path = PlatformTest::TestFolder() / "GameData.json";
    SaveFile file(path.string());
    file.Save("progressionLevel", 1);
    ASSERT_TRUE(file.Flush());
    const std::string before = PlatformTest::ReadText(path);

    file.Save("progressionLevel", 2);
    file.Save("softCurrency", 500);
    {
        LogCapture log;
        // The switch is static, so it must be turned off again before the later Flush and before
        // other tests save.
        Engine::AtomicFile::SimulateCrashBeforeRename(true);
        EXPECT_FALSE(file.Flush());
        Engine::AtomicFile::SimulateCrashBeforeRename(false);
        EXPECT_EQ(log.errors.size(), 1u);
    }
    EXPECT_EQ(PlatformTest::ReadText(path), before);
    const SaveFile reopened(path.string());
    EXPECT_EQ(reopened.Load("progressionLevel", -1), 1);
    EXPECT_FALSE(reopened.HasKey("softCurrency"));

    // The next save goes through, over the leftover temporary file.
    ASSERT_TRUE(file.Flush());
    // The 500 was set before the failed Flush. That failure keeps unsaved values in memory, so the
    // retry writes them without another Save.
    EXPECT_EQ(SaveFile(path.string()).Load("softCurrency", -1), 500);
}

TEST(SaveFile, IoFailuresAreReportedNotThrown) {
    const fs::path folder = PlatformTest::TestFolder();
    PlatformTest::WriteText(folder / "plain", "x");

    // The folder cannot be made: a file is in the way.
    {
        LogCapture log;
        // "plain" is a file, so it cannot also be the folder of save.json. Finding no save at
        // construction is not an error, which leaves the one from Flush.
        SaveFile file((folder / "plain" / "save.json").string());
        file.Save("a", 1);
        EXPECT_FALSE(file.Flush());
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_NE(log.errors[0].find("plain"), std::string::npos);
    }
    // Something that cannot be read is left alone rather than written over.
    {
        fs::create_directories(folder / "adir");
        PlatformTest::WriteText(folder / "adir" / "keep", "k");
        LogCapture log;
        // The path exists but is a folder, so it cannot be read as a save. Flush must then refuse
        // to write, even with a value waiting.
        SaveFile file((folder / "adir").string());
        file.Save("a", 1);
        EXPECT_FALSE(file.Flush());
        EXPECT_EQ(log.errors.size(), 2u);
        EXPECT_EQ(PlatformTest::ReadText(folder / "adir" / "keep"), "k");
    }
}
