// The town is built with the level's first copy and kept for the later ones: after any number of
// level starts it must be exactly the town a new game builds for the same record.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Core/LevelManager.h"
#include "Core/SaveLoadManager.h"
#include "Core/UIManager.h"
#include "Game/Board/GridManager.h"
#include "Game/Construction/BuildingStructure.h"
#include "Game/Construction/HousePartInConstruction.h"
#include "Game/Level/BrickwiseGameManager.h"
#include "Game/Level/ProgressionSO.h"
#include "Game/Town/TownManager.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Input/InputSource.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/UI/Text.h"
#include "support/GameFixture.h"

using testing_game::GameFixture;

namespace {

std::string Record(int level, int score, const std::vector<std::tuple<const char*, int, int, int>>& blocks) {
    return testing_game::SavedRecord(level, blocks, "{\"materialScore\": " + std::to_string(score) + "}");
}

// Everything a level start can leave behind in the town, object by object in hierarchy order:
// names, shown or not, exact local placements, materials, texts, and the houses' and structures'
// build state. Floats are written in hex, so equal text means equal bits.
struct TownState {
    std::vector<std::string> objects;
    std::vector<std::vector<Engine::Material>> materials;
};

std::string Hex(float f) {
    char b[32];
    std::snprintf(b, sizeof b, "%a", static_cast<double>(f));
    return b;
}

void Walk(const Engine::GameObject& go, const std::string& path, TownState& out) {
    if (go.isDestroyed()) return;
    const Engine::Transform& t = go.transform();
    std::string s = path + (go.activeSelf() ? " on" : " off");
    for (float f :
         {t.localPosition().x, t.localPosition().y, t.localPosition().z, t.localRotation().x, t.localRotation().y,
          t.localRotation().z, t.localRotation().w, t.localScale().x, t.localScale().y, t.localScale().z})
        s += " " + Hex(f);
    if (const auto* r = go.GetComponent<Engine::MeshRenderer>()) {
        s += " materials#" + std::to_string(out.materials.size());
        out.materials.push_back(r->materials());
    }
    if (const auto* text = go.GetComponent<Engine::Text>()) s += " text '" + text->text + "'";
    if (const auto* house = go.GetComponent<HousePartInConstruction>()) s += " house " + Hex(house->m_CurrentRatio);
    if (const auto* st = go.GetComponent<BuildingStructure>()) {
        s += " structure " + Hex(st->m_CurrentRatio) + (st->m_StructureCompleted ? " done" : "") +
             (st->m_IsInitialized ? " initialized" : "") + " built";
        for (int i : st->m_BuiltMaterials) s += " " + std::to_string(i);
    }
    if (const auto* town = go.GetComponent<TownManager>())
        s += " town " + std::to_string(town->placedItems()) + (town->IsBuilding() ? " building" : "");
    out.objects.push_back(s);
    for (int i = 0; i < t.childCount(); ++i)
        Walk(t.GetChild(i).gameObject(), path + "/" + t.GetChild(i).gameObject().name(), out);
}

TownState StateOf(const TownManager& town) {
    TownState s;
    Walk(town.gameObject(), town.gameObject().name(), s);
    return s;
}

void ExpectSameTown(const TownState& kept, const TownState& fresh) {
    ASSERT_EQ(kept.objects.size(), fresh.objects.size()) << "the town's object count";
    int shown = 0;
    for (std::size_t i = 0; i < kept.objects.size() && shown < 5; ++i)
        if (kept.objects[i] != fresh.objects[i]) {
            ADD_FAILURE() << "kept:  " << kept.objects[i] << "\nfresh: " << fresh.objects[i];
            ++shown;
        }
    ASSERT_EQ(kept.materials.size(), fresh.materials.size());
    for (std::size_t i = 0; i < kept.materials.size() && shown < 5; ++i)
        if (!(kept.materials[i] == fresh.materials[i])) {
            ADD_FAILURE() << "materials#" << i << " differ";
            ++shown;
        }
}

// Only what building changes: each house's ratio and each structure's built pieces.
std::vector<std::string> BuildStateOf(const TownManager& town) {
    std::vector<std::string> out;
    TownState all = StateOf(town);
    for (const std::string& s : all.objects)
        if (const auto at = s.find(" house "); at != std::string::npos)
            out.push_back(s.substr(at));
        else if (const auto st = s.find(" structure "); st != std::string::npos)
            out.push_back(s.substr(st));
    return out;
}

// The town a new game builds for `level`: the level's first load and the restore for the record.
TownState FreshTown(int level) {
    GameFixture g;
    g.game().m_LevelManager->LoadLevel(0);
    TownManager* town = TownManager::Instance();
    EXPECT_NE(town, nullptr);
    if (!town) return {};
    town->Initialize(level);
    return StateOf(*town);
}

void Hold(GameFixture& g, float seconds) {
    Engine::InputSource::PointerDown(270, 700);
    g.world().Step(seconds);
    Engine::InputSource::PointerUp(270, 700);
}

// Wins the level of a record one merge short of its target, as the town flow test does.
void WinByAMerge(GameFixture& g) {
    g.PlayNextLevelFromTheTown();
    g.game().OnBlockInsertCell({g.content->lines.GetBlock(BlockType::Wood, 0)}, {{2, 0}});
    g.world().Step(5.5f);  // the merge, 1 s, 2 s without merges, the 1.5 s jump and its 2 s
    ASSERT_TRUE(TownManager::Instance()->IsBuilding());
}

// Two wood blocks beside each other, one merge short of the level's target.
std::string OneShortRecord(int level) {
    const int target = ProgressionSO::Load("data/progression.json").GetTotalTargetScore(level);
    return Record(level, target - 2, {{"Wood", 0, 0, 0}, {"Wood", 0, 1, 0}});
}

struct Case {
    const char* name;
    // Read when the test runs (the data folder is found then).
    std::function<std::string()> record;
    // What is played before the last level start (restarts among it).
    std::function<void(GameFixture&)> play;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class TownKeptAcrossLevelStarts : public testing::TestWithParam<Case> {};

TEST_P(TownKeptAcrossLevelStarts, EqualsTheTownANewGameBuildsForTheSameRecord) {
    const Case& c = GetParam();
    GameFixture g(c.record());
    g.world().StepFrames(2);
    TownManager* town = TownManager::Instance();
    ASSERT_NE(town, nullptr);
    const std::size_t objects = StateOf(*town).objects.size();
    c.play(g);
    // The last level start: what it leaves is compared at once, before any frame moves it on.
    g.game().m_UIManager->OnRestart();
    ASSERT_EQ(TownManager::Instance(), town) << "the town is kept, not built again";
    const auto* level = g.game().m_LevelManager->GetCurrentLevelObject();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(town->transform().parent(), &level->transform()) << "the kept town hangs under the new copy";
    const TownState kept = StateOf(*town);
    EXPECT_EQ(kept.objects.size(), objects) << "the town's object count across level starts";
    const int recordLevel = g.game().gameData().progressionLevel;
    ExpectSameTown(kept, FreshTown(recordLevel));

    // Items of a stream cut short land on a town built anew: they build nothing.
    const std::vector<std::string> built = BuildStateOf(*town);
    g.world().Step(2.0f);
    EXPECT_EQ(BuildStateOf(*town), built);
    EXPECT_FALSE(town->IsBuilding());
    // Exactly one town in the scene once the frame's destroyed objects are gone.
    EXPECT_EQ(g.world().scene().FindAll<TownManager>(true).size(), 1u);
}

void RestartTwice(GameFixture& g) {
    for (int i = 0; i < 2; ++i) {
        g.game().m_UIManager->OnRestart();
        g.world().Step(1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, TownKeptAcrossLevelStarts,
    testing::Values(Case{"ANewGame", [] { return std::string(); }, RestartTwice},
                    Case{"MidHouse",
                         [] {
                             return Record(3, 300, {{"Wood", 1, 0, 0}});
                         },
                         [](GameFixture& g) {
                             g.PlayFromTheTown();
                             RestartTwice(g);
                         }},
                    Case{"RestartedWhileAStageStreamsIn", [] { return OneShortRecord(2); },
                         [](GameFixture& g) {
                             WinByAMerge(g);
                             Hold(g, 1.0f);  // part of the stage placed, items still in the air
                             ASSERT_GT(TownManager::Instance()->placedItems(), 0);
                         }},
                    Case{"AHouseFinished", [] { return OneShortRecord(4); },
                         [](GameFixture& g) {
                             WinByAMerge(g);
                             Hold(g, 3.0f);
                             g.world().Step(5.0f);  // the last flights, 2 s, the jump back to the board
                             const TownManager& town = *TownManager::Instance();
                             ASSERT_FLOAT_EQ(town.m_TownBuildings[1].m_HousePartInConstruction->m_CurrentRatio, 1.0f);
                             RestartTwice(g);
                         }},
                    Case{"AfterClearingTheData", [] { return Record(5, 300, {}); },
                         [](GameFixture& g) {
                             g.PlayFromTheTown();
                             RestartTwice(g);
                             Quillmoor::Core::SaveLoadManager& saves = *g.game().m_SaveLoadManager;
                             saves.ClearGameData();
                             g.game().gameData() = saves.LoadGameData();
                             ASSERT_EQ(g.game().gameData().progressionLevel, 0);
                         }}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
