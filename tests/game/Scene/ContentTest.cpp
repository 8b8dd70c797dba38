/*
 * These tests load the evolution lines and the level from JSON, first the shipped files and then
 * small broken ones. The shipped data is checked for the order and growth of its levels, for an
 * easy opening layout and for the cells its obstacles lock once the level is built. The broken
 * files come from string pieces joined before the tests run, and each must end in an error. A
 * level is loaded against a set of lines, so the lines are always loaded first.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Game/Board/GridBlock.h"
#include "Game/Board/GridCell.h"
#include "Game/Board/GridManager.h"
#include "Game/Board/MergeItem.h"
#include "Scene/BlockTemplates.h"
#include "Scene/ContentError.h"
#include "Scene/LevelTemplate.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "support/BrokenData.h"

namespace {

TEST(Content, EvolutionLinesHoldEveryMaterialInOrder) {
    // Declared first, so the world is destroyed last, after the lines and blocks loaded beneath
    // it.
    Engine::World world;
    const EvolutionLinesSO lines = LoadEvolutionLines("data/evolution_lines.json");
    // An assertion rather than an expectation, because the loop indexes Lines up to 4 and must not
    // run on a shorter list.
    ASSERT_EQ(lines.Lines.size(), 5u);
    for (std::size_t m = 0; m < 5; ++m) {
        const EvolutionLine& line = lines.Lines[m];
        EXPECT_EQ(line.Type, kMaterials[m]);
        // Glass and Paint may stop at five levels; the other materials need six.
        const std::size_t minLevels = (line.Type == BlockType::Glass || line.Type == BlockType::Paint) ? 5 : 6;
        EXPECT_GE(line.Line.size(), minLevels) << BlockTypeName(line.Type);
        // Starts again at zero for each material, so bulk is compared only between levels of the
        // same line.
        float previousBulk = 0.0f;
        for (std::size_t i = 0; i < line.Line.size(); ++i) {
            GridBlock* b = line.GetGridBlock(static_cast<int>(i));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->m_Type, line.Type);
            EXPECT_EQ(b->m_MergeLevel, static_cast<int>(i));
            const auto pieces = b->GetMergeItems();
            ASSERT_FALSE(pieces.empty());
            // Higher levels carry more or larger pieces.
            const Engine::Vector3 s = pieces[0]->transform().localScale();
            // Piece count times the volume of the first piece, which stands for its whole block.
            // Four pieces scaled 0.5 x 0.1 x 0.5 give 4 * 0.025 = 0.1, so the next level needs at
            // least 0.099. The one percent of slack absorbs float rounding.
            const float bulk = static_cast<float>(pieces.size()) * s.x * s.y * s.z;
            EXPECT_GE(bulk, previousBulk * 0.99f) << BlockTypeName(line.Type) << " level " << i;
            previousBulk = bulk;
            EXPECT_FALSE(pieces[0]->m_StackingSound.empty());
        }
    }
}

TEST(Content, LevelHasObstaclesLayoutsAndAGentleStart) {
    Engine::World world;
    const EvolutionLinesSO lines = LoadEvolutionLines("data/evolution_lines.json");
    const LevelContent level = LoadLevelContent("data/level.json", lines);
    EXPECT_GE(level.obstacles.size(), 2u);
    ASSERT_GE(level.layouts.size(), 3u);
    // The first layout offers an obvious first merge: two equal blocks side by side.
    bool pair = false;
    // Steps in x and y are added, so cells (1, 0) and (1, 1) give 1 and count as neighbours, while
    // a diagonal gives 2 and does not.
    for (const auto& a : level.layouts[0].blocks)
        for (const auto& b : level.layouts[0].blocks)
            if (&a != &b && a.type == b.type && a.level == b.level &&
                std::abs(a.cell.x - b.cell.x) + std::abs(a.cell.y - b.cell.y) == 1)
                pair = true;
    EXPECT_TRUE(pair);

    Engine::GameObject& root = Engine::Instantiate(MakeLevelPrefab(level, &lines, nullptr));
    GridManager* grid = root.GetComponentInChildren<GridManager>();
    ASSERT_NE(grid, nullptr);
    int locked = 0;
    // Counted on the built grid rather than in the loaded content, so this also covers turning
    // obstacles into locked cells.
    for (const auto& c : grid->m_GridCells) locked += c->m_IsLocked ? 1 : 0;
    EXPECT_GE(locked, 2);  // the obstacles' cells
    EXPECT_NE(root.transform().Find(kLevelCameraTarget), nullptr);
}

struct BrokenCase {
    const char* name;
    // "lines" selects the evolution lines loader; any other value goes to the level loader.
    const char* file;     // which file the case breaks
    // Owns its text because many cases are joined at run time, whereas the other fields point at
    // literals.
    std::string json;     // empty: the file does not exist
    const char* message;  // a fragment the error must carry
};

class BrokenContent : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenContent, StopsWithAMessageNamingFileEntryAndRule) {
    const BrokenCase& c = GetParam();
    Engine::World world;
    const auto load = [&c](const std::string& path) {
        if (std::string(c.file) == "lines") {
            LoadEvolutionLines(path);
        } else {
            // The level is read against the shipped lines, which load without error, so the
            // failure must come from the level file.
            const EvolutionLinesSO lines = LoadEvolutionLines("data/evolution_lines.json");
            LoadLevelContent(path, lines);
        }
    };
    // Nothing is written for this case: the loader gets a path to a file that was never created.
    if (c.json.empty()) {
        const std::string path = (testing_files::TestFolder("content") / "absent.json").string();
        EXPECT_THROW(load(path), ContentError);
        return;
    }
    testing_files::ExpectBrokenFile(std::string(c.name) + ".json", c.json, load, c.message);
}

// The inside of one level object without its braces or m_MergeLevel. Users put the opening brace
// and the level number before it and the closing brace after it.
const char* kPiece =
    R"("m_ItemAmountPerLayer": [1, 1], "m_ItemGapPerLayer": [0, 0.1, 0], "m_StackingSound": "StackWood",
  "pieces": {"count": 1, "mesh": "Box", "size": [0.5, 0.1, 0.5], "color": [1, 0, 0, 1], "safeColor": [1, 0.6, 0, 1]},
  "m_BuildParticle": {"color": [1, 0, 0, 1]})";

// Wraps a comma-separated list of level objects in a file with Wood as its only material. The mark
// can be replaced to test that field alone.
std::string Line(const std::string& levels, const char* mark = "Triangle") {
    return std::string(R"({"Lines": [{"Type": "Wood", "m_Mark": ")") + mark + R"(", "Line": [)" + levels + "]}]}";
}

// The only entry sits at index 0 but claims level 1.
const std::string kWrongLevel = Line(std::string(R"({"m_MergeLevel": 1, )") + kPiece + "}");
// The position found in one temporary copy is valid in the other because both hold the same text.
// If "Box" left kPiece, find would return npos and replace would throw.
const std::string kBadMesh = Line(std::string(R"({"m_MergeLevel": 0, )") +
                                  std::string(kPiece).replace(std::string(kPiece).find("Box"), 3, "Blob") + "}");
const std::string kGoodLevel = std::string(R"({"m_MergeLevel": 0, )") + kPiece + "}";
// Works on its own copy, so kGoodLevel stays whole for other cases. The key must match kPiece
// character for character, and it includes the leading comma so that what remains is still valid
// JSON.
std::string WithoutSafeColor(std::string level) {
    const std::string key = R"(, "safeColor": [1, 0.6, 0, 1])";
    return level.erase(level.find(key), key.size());
}
const std::string kNoSafeColor = Line(WithoutSafeColor(kGoodLevel));
// Two materials may not share a shape: in the safe palette they would differ by hue alone.
const std::string kSharedMark = R"({"Lines": [{"Type": "Wood", "m_Mark": "Star", "Line": [)" + kGoodLevel +
                                R"(]}, {"Type": "Stone", "m_Mark": "Star", "Line": [)" + kGoodLevel + "]}]}";
// Stops after the last key's colon, so each case appends the list of layouts and the closing
// brace. The grid is 3 x 3 with cells 0 to 2, and the obstacle at the origin is what locks cell
// [0, 0].
const std::string kLevelBase = R"({"m_Size": [3, 3], "m_Center": [1, 1],
  "cellLooks": {"m_Default": {"color": [1,1,1,1]}, "m_Glow": {"color": [1,1,1,1]}, "m_Locked": {"color": [1,1,1,1]}},
  "m_CellGroups": [{"m_IsLocked": false}],
  "obstacles": [{"position": [0, 0, 0], "mesh": "Box", "size": [1, 1, 1], "color": [1, 1, 1, 1]}],
  "m_MergeAreaLimit": {"color": [1,1,1,1]}, "m_MergeIndication": {"color": [1,1,1,1]},
  "cameraTarget": {"position": [0, 5, -5], "rotation": [45, 0, 0]}, "hand": {"position": [0, 0, -2]},
  "m_PreGridBlocksControllers": )";

// Each text should break just one rule, or another error could be reported before the expected
// one. Cell [3, 0], for example, is one past the last column of the 3 x 3 grid, while [0, 0] is
// inside it but under the obstacle. The names become test names, so they must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenContent,
    ::testing::Values(
        BrokenCase{"garbage", "lines", "{ not json", "not valid JSON"},
        BrokenCase{"emptyLine", "lines", R"({"Lines": [{"Type": "Wood", "m_Mark": "Star", "Line": []}]})",
                   "at least one level"},
        BrokenCase{"wrongLevel", "lines", kWrongLevel, "Line[i] must be level i"},
        BrokenCase{"badMaterial", "lines", R"({"Lines": [{"Type": "Clay", "Line": []}]})", "unknown material 'Clay'"},
        BrokenCase{"badMesh", "lines", kBadMesh, "unknown mesh 'Blob'"},
        BrokenCase{"badMark", "lines", Line(kGoodLevel, "Blob"), "unknown m_Mark 'Blob'"},
        BrokenCase{"sharedMark", "lines", kSharedMark, "already the mark of Wood"},
        BrokenCase{"noSafeColor", "lines", kNoSafeColor, "safeColor"},
        BrokenCase{"outside", "level",
                   (kLevelBase + R"([{"blocks": [{"type": "Wood", "level": 0, "cell": [3, 0]}]}]})"),
                   "outside the grid"},
        BrokenCase{"onLocked", "level",
                   (kLevelBase + R"([{"blocks": [{"type": "Wood", "level": 0, "cell": [0, 0]}]}]})"), "locked cell"},
        BrokenCase{"noLayouts", "level", kLevelBase + "[]}", "at least one starting layout"},
        BrokenCase{"missingFile", "lines", "", "cannot be opened"}),
    [](const ::testing::TestParamInfo<BrokenCase>& i) { return std::string(i.param.name); });

}  // namespace
