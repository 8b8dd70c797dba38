/*
 * Loads the card data and checks the shape of its curves, then spoils one field at a time and
 * expects loading to stop with a telling message. The evolution lines are loaded first in both
 * tests, because the card loader checks block levels against them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "Game/Board/EvolutionLinesSO.h"
#include "Scene/BlockTemplates.h"
#include "Scene/CardTemplates.h"
#include "Scene/ContentError.h"
#include "Scene/JsonReader.h"
#include "engine/Core/World.h"
#include "support/BrokenData.h"

namespace {

TEST(CardContent, CurvesAndTurnAreShapedAsAuthored) {
    Engine::World world;
    const EvolutionLinesSO lines = LoadEvolutionLines("data/evolution_lines.json");
    const CardsContent c = LoadCardsContent("data/cards.json", lines);
    EXPECT_FLOAT_EQ(c.rotateDuration, 0.2f);
    // A linear turn would give 0.5 at half time, so a value above 0.6 means most of the angle is
    // covered early.
    EXPECT_GT(c.rotateCurve.Evaluate(0.5f), 0.6f) << "the turn eases out";
    EXPECT_FLOAT_EQ(c.rotateCurve.Evaluate(1.0f), 1.0f);
    // Samples run from 0.05 to about 0.95. The ends are left out because a curve that meets the
    // diagonal at 0 or 1 would fail the strict comparisons.
    for (float u = 0.05f; u < 1.0f; u += 0.1f) {
        // Dealt levels lean towards the highest reached (merges of them pay more), and the
        // materials that came earlier, with blocks on the board already, a little (docs/balance.md).
        EXPECT_GT(c.itemProbabilityCurve.Evaluate(u), u) << "high levels come more often, at " << u;
        EXPECT_LE(c.itemProbabilityCurve.Evaluate(u), 1.0f) << "levels stay below the highest reached, at " << u;
        EXPECT_LT(c.typeProbabilityCurve.Evaluate(u), u) << "earlier materials come more often, at " << u;
        // Together with the check above this leaves a narrow band: at u = 0.45 the value must lie
        // between 0.30 and 0.45.
        EXPECT_NEAR(c.typeProbabilityCurve.Evaluate(u), u, 0.15f) << "but not by much, at " << u;
    }
    EXPECT_EQ(c.inputGap, Engine::Vector3(0, 0, 1));
}

struct BrokenCase {
    // Serves as the test's name suffix and as the broken file's name, so it must be unique and
    // made of letters, digits or underscores.
    const char* name;
    std::function<void(nlohmann::json&)> breakIt;
    const char* message;  // a fragment the error must carry
};

class BrokenCards : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenCards, StopWithAMessageNamingFileAndField) {
    Engine::World world;
    const EvolutionLinesSO lines = LoadEvolutionLines("data/evolution_lines.json");
    testing_files::ExpectBrokenFile(
        std::string(GetParam().name) + ".json", testing_files::Edited("data/cards.json", GetParam().breakIt),
        [&lines](const std::string& path) { LoadCardsContent(path, lines); }, GetParam().message);
}

// Indexes in the expected messages count from zero, as in the edits: spoiling entry [1] of the
// curve must be reported as "curve key 1".
INSTANTIATE_TEST_SUITE_P(
    Cards, BrokenCards,
    ::testing::Values(
        BrokenCase{"NoTurnDuration", [](nlohmann::json& j) { j["Card"].erase("m_RotateDuration"); },
                   "missing field 'm_RotateDuration'"},
        BrokenCase{"BadCurveKey", [](nlohmann::json& j) { j["Chest"]["m_TypeProbabilityCurve"][1]["time"] = "late"; },
                   "'m_TypeProbabilityCurve': curve key 1"},
        BrokenCase{"InitialLevelNotInItsLine",
                   [](nlohmann::json& j) { j["Chest"]["m_InitialBlockList"][0]["level"] = 40; },
                   "m_InitialBlockList[0]: level 40 is not in the Wood line"},
        BrokenCase{"UnknownMaterial", [](nlohmann::json& j) { j["Chest"]["m_InitialBlockList"][0]["type"] = "Cheese"; },
                   "unknown material 'Cheese'"},
        BrokenCase{"FlatTile", [](nlohmann::json& j) { j["Card"]["m_SingleBoxModel"]["tile"]["size"][1] = 0; },
                   "m_SingleBoxModel.tile: 'size' components must be above 0"}),
    [](const ::testing::TestParamInfo<BrokenCase>& i) { return std::string(i.param.name); });

}  // namespace
