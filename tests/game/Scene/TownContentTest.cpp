/*
 * Loads the town's content together with the level progression and checks that the two agree,
 * first on the real data and then on damaged copies of it. The first test walks the checkpoints in
 * file order, matching one level to each, and wants every structure's material to be available by
 * that level. The second breaks one rule at a time in a parsed copy, writes it to a test folder
 * and expects loading to throw a ContentError that names the file and the rule.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "Game/Level/ProgressionSO.h"
#include "Scene/ContentError.h"
#include "Scene/JsonReader.h"
#include "Scene/TownScene.h"
#include "support/TestFiles.h"

namespace {

ProgressionSO Progression() { return ProgressionSO::Load("data/progression.json"); }

TEST(TownContent, EveryLevelBuildsAStageWithTheMaterialsMetByThen) {
    const ProgressionSO progression = Progression();
    const TownContent town = LoadTownContent("data/town.json", progression);
    const int levels = static_cast<int>(progression.m_Levels.size());
    EXPECT_GE(town.houses.size(), 12u);
    EXPECT_EQ(town.CheckpointCount(), 52);  // the 45 levels of the table and seven more
    EXPECT_GE(town.CheckpointCount(), levels);
    // Runs on across the houses without resetting, so it is the checkpoint's index in the whole
    // town.
    int level = 0;
    for (const TownContent::House& h : town.houses) {
        EXPECT_GE(h.checkpoints.size(), 2u) << h.name;
        EXPECT_LE(h.checkpoints.size(), 5u) << h.name;
        for (const TownContent::Checkpoint& c : h.checkpoints) {
            // Checkpoints past the table are held to its last level: with 45 levels, checkpoint 50
            // asks for index 44.
            const std::vector<BlockType> met = progression.GetBlockTypesAvailableInLevel(std::min(level, levels - 1));
            for (const TownContent::Structure& s : c.structures)
                EXPECT_NE(std::find(met.begin(), met.end(), s.material), met.end())
                    << h.name << " " << s.name << " at level " << level;
            ++level;
        }
    }
}

TEST(TownContent, ABadTownStopsStartUpNamingTheRule) {
    const nlohmann::json good = nlohmann::json::parse(testing_files::ReadText("data/town.json"));
    struct Case {
        const char* what;
        std::function<void(nlohmann::json&)> edit;
        const char* rule;
    };
    // The spelled-out reference return matters: a deduced type would hand back a copy, and the
    // edits would never reach j.
    auto h0 = [](nlohmann::json& j) -> nlohmann::json& { return j["houses"][0]; };
    const Case cases[] = {
        {"no checkpoints",
         [&](nlohmann::json& j) { h0(j)["m_ProgressionCheckpointTargets"] = nlohmann::json::array(); },
         "at least one checkpoint"},
        {"ratios down", [&](nlohmann::json& j) { h0(j)["m_ProgressionCheckpointTargets"][0]["m_TargetRatio"] = 1.0; },
         "must increase"},
        {"not ending at 1",
         [&](nlohmann::json& j) { h0(j)["m_ProgressionCheckpointTargets"][1]["m_TargetRatio"] = 0.9; }, "must be 1"},
        {"structure without pieces",
         [&](nlohmann::json& j) {
             h0(j)["m_ProgressionCheckpointTargets"][0]["m_BuildingStructures"][0]["pieces"] = nlohmann::json::array();
         },
         "at least one piece"},
        {"unknown material",
         [&](nlohmann::json& j) {
             h0(j)["m_ProgressionCheckpointTargets"][0]["m_BuildingStructures"][0]["material"] = "Cheese";
         },
         "unknown material 'Cheese'"},
        {"unknown mesh",
         [&](nlohmann::json& j) {
             h0(j)["m_ProgressionCheckpointTargets"][0]["m_BuildingStructures"][0]["pieces"][0]["mesh"] = "Teapot";
         },
         "unknown mesh 'Teapot'"},
        {"misspelt key", [&](nlohmann::json& j) { h0(j)["labelHieght"] = 2.0; }, "labelHieght"},
        {"too few checkpoints",
         [&](nlohmann::json& j) {
             // One house holds at most five checkpoints and the town has seven to spare over 45
             // levels, so two houses go; together they must hold at least eight.
             j["houses"].erase(j["houses"].size() - 1);
             j["houses"].erase(j["houses"].size() - 1);
         },
         "every level must build a stage"},
    };
    const auto folder = testing_files::TestFolder("town");
    for (const Case& c : cases) {
        nlohmann::json j = good;
        c.edit(j);
        const std::string path = (folder / "town.json").string();
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the load reads it.
        std::ofstream(path) << j.dump();
        try {
            LoadTownContent(path, Progression());
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const ContentError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(c.rule), std::string::npos) << c.what << ": " << message;
            // This rule concerns the town as a whole, so its message need not point at a house.
            if (std::string(c.what) != "too few checkpoints") {
                EXPECT_NE(message.find("houses[0]"), std::string::npos) << message;
            }
        }
    }
}

}  // namespace
