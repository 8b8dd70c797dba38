/*
 * Checks how the town turns a level number into a house and a stage of that house, and how held
 * touches stream items into the building until the stage's target is reached. TownFixture builds a
 * small town in its own world. A test sets the houses with UpdateTownHousesStatus before it calls
 * BuildHouseSequence, because the stream starts from the ratio the houses are at. After that
 * nothing moves until the world is stepped, so frames and pointer events together drive the
 * stream, the landings and the final callback.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Game/Board/MergeItem.h"
#include "Game/Construction/BuildingStructure.h"
#include "Game/Construction/HousePartInConstruction.h"
#include "Game/Town/TownManager.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Core/World.h"
#include "engine/Input/InputSource.h"
#include "engine/Render/Mesh.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Time/Time.h"
#include "engine/Tween/Tweens.h"
#include "engine/UI/Text.h"

namespace {

using Engine::GameObject;

// A town of houses with the given numbers of checkpoints (even spans), one two-piece structure
// per checkpoint, and one item template.
struct TownFixture {
    // The scene of this world holds the objects; town and houses are plain pointers into it and
    // must not be used after the fixture is gone.
    Engine::World world;
    TownManager* town = nullptr;
    std::vector<HousePartInConstruction*> houses;

    // Levels run through the houses in the order given, one per checkpoint. With {2, 3, 1}, levels
    // 0 and 1 belong to the first house, 2 to 4 to the second and 5 to the third.
    explicit TownFixture(const std::vector<int>& checkpoints) {
        Engine::Scene& scene = world.scene();
        GameObject& go = scene.CreateGameObject("Town");
        town = &go.AddComponent<TownManager>();
        GameObject& root = scene.CreateGameObject("TownParent", &go.transform());
        town->m_TownParent = &root;
        town->m_MergeItemTemplates.push_back({"Item", [](GameObject& item) {
                                                  item.AddComponent<MergeItem>();
                                                  item.AddComponent<Engine::MeshRenderer>(Engine::Mesh::Box());
                                              }});
        for (int n : checkpoints) {
            GameObject& hgo = scene.CreateGameObject("House", &root.transform());
            auto& house = hgo.AddComponent<HousePartInConstruction>();
            GameObject& site = scene.CreateGameObject("Site", &hgo.transform());
            house.m_ConstructionBuilding = &site;
            for (int k = 0; k < n; ++k) {
                ProgressionCheckpointTarget t;
                // Targets are evenly spaced and end at a full house: for n = 3 they are 1/3, 2/3
                // and 1. A stage starts at the target before its own, or at 0 for the first.
                t.m_TargetRatio = k + 1 == n ? 1.0f : static_cast<float>(k + 1) / static_cast<float>(n);
                GameObject& sgo = scene.CreateGameObject("Structure", &site.transform());
                for (int p = 0; p < 2; ++p)
                    scene.CreateGameObject("Piece", &sgo.transform())
                        .AddComponent<Engine::MeshRenderer>(Engine::Mesh::Box());
                t.m_BuildingStructures.emplace_back(&sgo.AddComponent<BuildingStructure>());
                // push_back copies the target, so its structure has to be added before this line.
                house.m_ProgressionCheckpointTargets.push_back(t);
            }
            GameObject& label = scene.CreateGameObject("Label", &hgo.transform());
            house.m_BuildingLevelCanvas = &label;
            house.m_BuildingLevelText = &label.AddComponent<Engine::Text>();
            town->m_TownBuildings.push_back({&house});
            houses.push_back(&house);
        }
    }
    int ItemsInFlight() const {
        int n = 0;
        for (const MergeItem* item : town->gameObject().GetComponentsInChildren<MergeItem>())
            if (Engine::Tweens::IsTweening(&item->transform())) ++n;
        return n;
    }
};

TEST(TownManager, HouseAndStageOfALevel) {
    TownFixture f({2, 3, 1});
    struct Case {
        int level, house;
        float start, target;
    };
    // Level 4 is the third stage of the second house, so it runs from 2/3 to 1. Level 9 lies past
    // the last checkpoint and gets the last stage of the last house instead of an index out of
    // range.
    const Case cases[] = {{0, 0, 0.0f, 0.5f},
                          {2, 1, 0.0f, 1.0f / 3.0f},
                          {4, 1, 2.0f / 3.0f, 1.0f},
                          {5, 2, 0.0f, 1.0f},
                          {9, 2, 0.0f, 1.0f}};
    for (const Case& c : cases) {
        const TownManager::HouseStage s = f.town->GetHouseIndexByLevel(c.level);
        EXPECT_EQ(s.house, c.house) << c.level;
        EXPECT_FLOAT_EQ(s.start, c.start) << c.level;
        EXPECT_FLOAT_EQ(s.target, c.target) << c.level;
    }
    f.town->UpdateTownHousesStatus(2);
    // A label shows the first level of its house, counted from one: the second house begins at
    // level 2 and so reads "Level 3".
    EXPECT_EQ(f.houses[0]->m_BuildingLevelText->text, "Level 1");
    EXPECT_EQ(f.houses[1]->m_BuildingLevelText->text, "Level 3");
    EXPECT_EQ(f.houses[2]->m_BuildingLevelText->text, "Level 6");
    // Houses before the level's house are finished, its own at the stage's start, later ones new.
    EXPECT_EQ(f.houses[0]->m_CurrentRatio, 1.0f);
    EXPECT_EQ(f.houses[1]->m_CurrentRatio, 0.0f);
    // Level 4 has two of the three stages behind it, so its house stands at 2/3 while the next one
    // stays empty.
    f.town->UpdateTownHousesStatus(4);
    EXPECT_FLOAT_EQ(f.houses[1]->m_CurrentRatio, 2.0f / 3.0f);
    EXPECT_EQ(f.houses[2]->m_CurrentRatio, 0.0f);
}

TEST(TownManager, CompletenessCountsTheLevelsWon) {
    EXPECT_FLOAT_EQ(TownManager::CompletenessFill(2, 6), 1.0f / 3.0f);
    // The percentage is rounded up: 2 of 6 is 33.3 and is shown as 34%.
    EXPECT_EQ(TownManager::CompletenessText(2, 6), "34%");
    EXPECT_EQ(TownManager::CompletenessText(1, 3), "34%");
    EXPECT_EQ(TownManager::CompletenessText(0, 6), "0%");
    EXPECT_EQ(TownManager::CompletenessText(6, 6), "100%");
    // Levels won beyond the total, or below zero, are held to the ends of the range.
    EXPECT_EQ(TownManager::CompletenessText(9, 6), "100%");
    EXPECT_EQ(TownManager::CompletenessFill(-1, 6), 0.0f);
}

TEST(TownManager, TheStreamFollowsTheFingerAndEndsAtTheStageTarget) {
    // One house with two checkpoints, so level 0 builds it from 0 to 0.5 and not to the end.
    TownFixture f({2});
    f.town->m_TotalAmount = 20;
    f.town->UpdateTownHousesStatus(0);
    int calls = 0;
    f.town->BuildHouseSequence([&] { ++calls; }, 0);
    f.world.StepFrames(10);
    EXPECT_EQ(f.town->placedItems(), 0);  // nobody holds: nothing flies
    Engine::InputSource::PointerDown(100, 100);
    f.world.StepFrames(8);
    const int halfway = f.town->placedItems();
    // Over half an item a frame is enough here; the exact rate is left open, and the later checks
    // compare with the count reached.
    EXPECT_GT(halfway, 4);
    Engine::InputSource::PointerUp(100, 100);
    f.world.StepFrames(30);
    EXPECT_EQ(f.town->placedItems(), halfway);  // released: the stream stops where it was
    Engine::InputSource::PointerDown(100, 100);
    f.world.StepFrames(40);
    EXPECT_EQ(f.town->placedItems(), 20);  // touched again: it resumes and finishes
    Engine::InputSource::PointerUp(100, 100);
    // Building counts as over once all 20 items are sent, although the callback has yet to come.
    EXPECT_FALSE(f.town->IsBuilding());
    f.world.Step(1.0f);
    EXPECT_EQ(f.houses[0]->m_CurrentRatio, 0.5f);  // the last item lands on the stage's target
    EXPECT_EQ(calls, 0);
    // The callback comes between one and three seconds after the last item is sent, and just once.
    f.world.Step(2.0f);
    EXPECT_EQ(calls, 1);
}

TEST(TownManager, ASpawnOfThreeSendsThemApartToLandAtOneRatio) {
    TownFixture f({1});
    f.town->m_TotalAmount = 30;
    f.town->m_SpawnAmount = 3;
    f.town->UpdateTownHousesStatus(0);
    std::vector<std::pair<float, float>> landings;  // (game time, ratio)
    // Each landing is stored with its time, since the spacing between landings matters as well as
    // their number.
    f.town->OnItemLanded.Add([&](float ratio) { landings.emplace_back(Engine::Time::time, ratio); });
    f.town->BuildHouseSequence(nullptr, 0);
    Engine::InputSource::PointerDown(100, 100);
    // One held frame sends a single spawn, so the three landings below belong together.
    f.world.StepFrames(1);
    Engine::InputSource::PointerUp(100, 100);
    f.world.Step(1.0f);
    ASSERT_EQ(landings.size(), 3u);
    EXPECT_EQ(f.town->placedItems(), 3);
    // All three report the ratio of the whole spawn, 3 / 30 = 0.1, rather than 1/30, 2/30 and 3/30
    // in turn.
    for (const auto& [t, ratio] : landings) EXPECT_FLOAT_EQ(ratio, 0.1f);
    // The items of a spawn land 0.05 seconds apart, give or take the frame in which a landing is
    // noticed.
    EXPECT_NEAR(landings[1].first - landings[0].first, 0.05f, 0.014f);
    EXPECT_NEAR(landings[2].first - landings[1].first, 0.05f, 0.014f);
}

}  // namespace
