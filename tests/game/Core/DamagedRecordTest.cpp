// The game launched on damaged saved records: each of these once stopped it at every launch or
// broke it. Now a bad entry is dropped with a warning naming it, a file that cannot be read
// safely is set aside, numbers are held to their ranges, and the game starts and plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Core/GameData.h"
#include "Core/UIManager.h"
#include "Game/Board/GridBlock.h"
#include "Game/Board/GridCell.h"
#include "Game/Board/GridManager.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "support/GameFixture.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;
using nlohmann::json;
using testing_game::GameFixture;
using GameState = Quillmoor::Core::GameManager::GameState;

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();

// Builds one gridData element in the nested shape the save file uses. The level isn't checked
// here, so a case can pass 99 or -1 straight through to the loader.
json Entry(const char* type, int level, int x, int y) {
    return {{"gridIndex", {{"x", x}, {"y", y}}}, {"blockType", type}, {"mergeLevel", level}};
}

// A record past the onboarding at `level`, with these fields added or replaced.
std::string Record(const json& fields, int level = 2) {
    // A bare {} argument arrives as a json null, not an empty object, and update() throws on null.
    // Record({}, 5000000) therefore goes round once more with a real empty object.
    if (fields.is_null()) return Record(json::object(), level);
    // The given fields are laid over these two defaults, so a case that names progressionLevel or
    // tutorialStep itself replaces the value here.
    json j = {{"progressionLevel", level}, {"tutorialStep", 9}};
    j.update(fields);
    return j.dump();
}

// Flattens the board to text such as "Wood1@2,2 ", in the order GetCurrentGridData gives. Every
// entry ends with a space, so the expected strings need the trailing one too. Obstacles don't
// appear in it.
std::string Board(const GridManager& grid) {
    std::string out;
    for (const GridData& d : grid.GetCurrentGridData())
        out += std::string(BlockTypeName(d.blockType)) + std::to_string(d.mergeLevel) + "@" +
               std::to_string(d.gridIndex.x) + "," + std::to_string(d.gridIndex.y) + " ";
    return out;
}

// Every block under a cell is that cell's block, and no cell holds two.
void ExpectOneBlockPerCell(const GridManager& grid) {
    // A failed ASSERT here leaves only this helper; the calling test still goes on to its own
    // checks.
    for (const auto& ref : grid.m_GridCells) {
        const GridCell* cell = ref.Get();
        ASSERT_NE(cell, nullptr);
        const auto blocks = cell->gameObject().GetComponentsInChildren<GridBlock>(false);
        ASSERT_LE(blocks.size(), 1u) << "cell " << cell->m_GridIndex.x << "," << cell->m_GridIndex.y;
        if (!blocks.empty()) {
            EXPECT_EQ(blocks[0], cell->m_Block.Get());
        }
    }
}

// Looks for the text anywhere in a warning, so a case pins the part that names the bad entry and
// leaves the rest of the wording free.
bool AnyWarningNames(const testing_files::LogCapture& log, const std::string& text) {
    for (const std::string& line : log.warnings)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// Matches on the prefix alone, because the rest of the name given to a set-aside file isn't fixed.
bool SetAside(const GameFixture& g) {
    for (const auto& entry : fs::directory_iterator(g.dataDir()))
        if (entry.path().filename().string().starts_with("GameData.json.corrupt-")) return true;
    return false;
}

// Fires the UI's start event as the button would, then runs 2.5 s of world time before the caller
// looks at the state.
void PressPlay(GameFixture& g) {
    g.game().m_UIManager->OnStart();
    g.world().Step(2.5f);
}

// One damaged file and what must hold after it. The record is raw text rather than json, so it can
// hold input that a json value could not carry, such as 1e999. The check runs after two frames,
// while the log from launch is still being captured.
struct Case {
    const char* name;
    std::string record;
    std::function<void(GameFixture&, const testing_files::LogCapture&)> check;
};

// GoogleTest finds this by argument lookup when it describes a failing parameter; without it the
// struct would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// The brackets balance, 100,000 opened and 100,000 closed, so the text is well-formed JSON and
// depth is the only thing wrong with it.
std::string Deep(const std::string& key) {
    return "{\"progressionLevel\": 2, \"" + key + "\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
}

// Cells of the whole 5x6 grid, thousands of times over, with no three equal neighbours.
std::string ThousandsOfEntries() {
    // 3000 entries over 30 cells give each cell 100 copies. The type index steps by 1 along x and
    // by 2 along y, modulo 5, so side-by-side cells always differ. For i = 7 the cell is (2, 1)
    // and the index 4, Paint; i = 37 lands on the same cell with the same type, so whichever copy
    // is kept the board is the same.
    static const char* kTypes[] = {"Wood", "Stone", "Metal", "Glass", "Paint"};
    json list = json::array();
    for (int i = 0; i < 3000; ++i) {
        const int x = i % 5, y = (i / 5) % 6;
        list.push_back(Entry(kTypes[(x + 2 * y) % 5], 0, x, y));
    }
    return Record({{"gridData", list}});
}

const Case kCases[] = {
    {"LevelsOutsideTheirLine",
     Record({{"gridData",
              {Entry("Wood", 99, 0, 0), Entry("Wood", 6, 1, 0), Entry("Wood", -1, 2, 0), Entry("Stone", 1, 3, 0)}}}),
     [](GameFixture&, const testing_files::LogCapture& log) {
         // Only the Stone is in range. Wood 6 is the near miss just past its line, and 99 is far
         // beyond it. The negative level is reported by its place in the list, not by type and
         // cell.
         EXPECT_EQ(Board(*GridManager::Instance()), "Stone1@3,0 ");
         EXPECT_TRUE(AnyWarningNames(log, "Wood 99 at (0, 0)"));
         EXPECT_TRUE(AnyWarningNames(log, "Wood 6 at (1, 0)"));
         EXPECT_TRUE(AnyWarningNames(log, "\"gridData[2]\" holds"));
     }},
    {"HandLevelOutsideItsLine",
     Record({{"gridData", {Entry("Wood", 0, 0, 0)}},
             {"handData", {{{"blockType", "Wood"}, {"mergeLevel", 6}}, {{"blockType", "Stone"}, {"mergeLevel", 1}}}}}),
     [](GameFixture& g, const testing_files::LogCapture& log) {
         // Dropping the first hand entry closes the gap: the Stone that was at index 1 is now the
         // whole hand.
         EXPECT_EQ(g.game().gameData().handData, (std::vector<Quillmoor::Core::HandData>{{BlockType::Stone, 1}}));
         EXPECT_TRUE(AnyWarningNames(log, "\"handData[0]\""));
     }},
    {"NumberBeyondADouble", R"({"progressionLevel": 2, "playTime": 1e999})",
     [](GameFixture& g, const testing_files::LogCapture&) {
         // Here the whole file is refused, not just the one field, so even the readable
         // progressionLevel of 2 is lost and the default 0 stands.
         EXPECT_TRUE(SetAside(g));
         EXPECT_EQ(g.game().gameData().progressionLevel, 0);
     }},
    {"ListsNestedDeepUnderAnUnknownKey", Deep("zzz"),
     [](GameFixture& g, const testing_files::LogCapture&) { EXPECT_TRUE(SetAside(g)); }},
    {"ListsNestedDeepInSlotData", Deep("slotData"),
     [](GameFixture& g, const testing_files::LogCapture&) { EXPECT_TRUE(SetAside(g)); }},
    {"TwoEntriesForOneCell", Record({{"gridData", {Entry("Wood", 0, 1, 1), Entry("Stone", 0, 1, 1)}}}),
     [](GameFixture&, const testing_files::LogCapture& log) {
         // The first entry for a cell wins; the later one is dropped and named.
         EXPECT_EQ(Board(*GridManager::Instance()), "Wood0@1,1 ");
         EXPECT_TRUE(AnyWarningNames(log, "Stone 0 at (1, 1)"));
     }},
    {"EntryOnAnObstaclesCell", Record({{"gridData", {Entry("Wood", 0, 0, 5), Entry("Wood", 1, 1, 5)}}}),
     [](GameFixture&, const testing_files::LogCapture& log) {
         const GridManager& grid = *GridManager::Instance();
         EXPECT_EQ(Board(grid), "Wood1@1,5 ");
         // The level's own obstacle keeps its cell against the saved block, while the Wood beside
         // it at (1, 5) is restored.
         EXPECT_EQ(grid(0, 5)->m_Block->m_Type, BlockType::Obstacle);
         EXPECT_TRUE(AnyWarningNames(log, "Wood 0 at (0, 5)"));
     }},
    {"ObstacleAsASavedBlock", Record({{"gridData", {Entry("Obstacle", 0, 2, 2), Entry("Wood", 0, 3, 3)}}}),
     [](GameFixture&, const testing_files::LogCapture& log) {
         // Obstacles belong to the level layout and are not accepted from a record, even on a free
         // cell such as (2, 2).
         EXPECT_EQ(Board(*GridManager::Instance()), "Wood0@3,3 ");
         EXPECT_TRUE(AnyWarningNames(log, "\"gridData[0]\""));
     }},
    {"ThousandsOfEntriesForTheCells", ThousandsOfEntries(),
     [](GameFixture& g, const testing_files::LogCapture& log) {
         EXPECT_EQ(GridManager::Instance()->GetCurrentGridData().size(), 28u);  // 30 cells, 2 obstacles
         EXPECT_EQ(g.game().gameData().gridData.size(), 28u);
         EXPECT_TRUE(AnyWarningNames(log, "more damaged values"));
         // Nearly 3000 entries are dropped, so warnings are capped, with a closing one that speaks
         // for the rest.
         EXPECT_LE(log.warnings.size(), 25u);
     }},
    {"CoinsAndScoreNearTheIntLimit",
     Record({{"softCurrency", kIntMax - 2}, {"materialScore", kIntMax - 2}, {"gridData", {Entry("Wood", 0, 0, 0)}}}),
     [](GameFixture& g, const testing_files::LogCapture&) {
         g.StartBot();
         // Runs at most 4500 frames, 60 s at 75 frames a second, and stops once the coins reach
         // the limit. Both totals start 2 below it, so a gain of 3 or more would overflow unless
         // the sum is held at kIntMax.
         for (int i = 0; i < 75 * 60 && g.game().gameData().softCurrency != kIntMax; ++i) g.world().StepFrames(1);
         EXPECT_EQ(g.game().gameData().softCurrency, kIntMax);
         EXPECT_EQ(g.game().gameData().materialScore, kIntMax);
     }},
    {"ProgressionLevelInTheMillions", Record({}, 5000000),
     [](GameFixture& g, const testing_files::LogCapture& log) {
         // Too high a level is brought down to the maximum instead of falling back to 0, and the
         // next lines prove that level can really be played.
         EXPECT_EQ(g.game().gameData().progressionLevel, Quillmoor::Core::GameData::kMaxLevel);
         EXPECT_TRUE(AnyWarningNames(log, "\"progressionLevel\" holds 5000000"));
         PressPlay(g);
         EXPECT_EQ(g.game().gameState(), GameState::Started);
         EXPECT_EQ(g.HandCount(), 3);
     }},
    {"WholeValuedFloat", R"({"progressionLevel": 3.0, "tutorialStep": 9, "softCurrency": 1.2e2})",
     [](GameFixture& g, const testing_files::LogCapture& log) {
         // 3.0 and 1.2e2 are whole numbers written as floats; they load as 3 and 120 and count as
         // undamaged, hence no warnings.
         EXPECT_EQ(g.game().gameData().progressionLevel, 3);
         EXPECT_EQ(g.game().gameData().softCurrency, 120);
         EXPECT_TRUE(log.warnings.empty());
     }},
    {"TownLevelBelowZero", Record({{"townLevel", -1}, {"gridData", {Entry("Wood", 1, 2, 2)}}}),
     [](GameFixture&, const testing_files::LogCapture&) {
         ASSERT_NE(GridManager::Instance(), nullptr);
         // A bad townLevel must not cost the player the board saved beside it.
         EXPECT_EQ(Board(*GridManager::Instance()), "Wood1@2,2 ");
     }},
};

class DamagedRecord : public ::testing::TestWithParam<Case> {};

TEST_P(DamagedRecord, IsRepairedAndTheGameStarts) {
    const Case& c = GetParam();
    // The capture is made before the fixture so that warnings raised while the game launches are
    // in it when the case's check reads them.
    testing_files::LogCapture log;
    GameFixture g(c.record);
    g.world().StepFrames(2);
    ASSERT_NE(GridManager::Instance(), nullptr);
    ExpectOneBlockPerCell(*GridManager::Instance());
    c.check(g, log);

    // What is saved next reads back whole, with every number in its range.
    g.world().scene().BroadcastFocus(false);
    // Losing focus makes the game save, so this is the repaired record. Text that didn't parse
    // would throw and fail the test.
    const json saved = json::parse(testing_files::ReadText(fs::path(g.dataDir()) / "GameData.json"));
    for (const char* number : {"townLevel", "progressionLevel", "attemptNumber", "softCurrency", "hardCurrency",
                               "tutorialStep", "materialScore"}) {
        ASSERT_TRUE(saved[number].is_number_integer()) << number;
        // Read as long long so that a value beyond int is compared as it stands and not narrowed
        // first.
        EXPECT_GE(saved[number].get<long long>(), 0) << number;
    }
    EXPECT_LE(saved["progressionLevel"].get<int>(), Quillmoor::Core::GameData::kMaxLevel);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedRecord, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
