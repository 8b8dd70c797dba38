/*
 * Checks a pool that hands out ready-made objects by name: how copies are made on waking, lent,
 * grown, skipped once destroyed and reached through the static instance. Every test starts from
 * Make, whose pool has two entries with the same name under different parents, so a test can tell
 * which entry served a request. A copy counts as free while it is inactive, so tests give copies
 * back with SetActive(false) and read the entries' lists directly to see what the pool did.
 */
#include <gtest/gtest.h>

#include "VFX/PoolScript.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "support/TestFiles.h"

using namespace Engine;

namespace {

// The build function adds nothing, so a copy can be checked only by its name, parent and active
// flag.
Prefab Named(const std::string& name) {
    return {name, [](GameObject&) {}};
}

class PoolTest : public ::testing::Test {
protected:
    // Entries "Spark" (2 copies under `sparks`), "Dust" (1) and a second "Spark" (1 under `other`).
    PoolScript& Make() {
        sparks = &world.scene().CreateGameObject("Sparks");
        other = &world.scene().CreateGameObject("Other");
        GameObject& go = world.scene().CreateGameObject("Pool");
        // Kept inactive while the component is added, because the copies are made on waking. Were
        // it active, the pool would wake with an empty SpawnDetailsList and make nothing.
        go.SetActive(false);
        PoolScript& pool = go.AddComponent<PoolScript>();
        pool.SpawnDetailsList = {{Named("Spark"), 2, &sparks->transform(), {}},
                                 {Named("Dust"), 1, nullptr, {}},
                                 {Named("Spark"), 1, &other->transform(), {}}};
        go.SetActive(true);
        return pool;
    }
    World world;
    GameObject* sparks = nullptr;
    GameObject* other = nullptr;
};

TEST_F(PoolTest, WakingMakesEachEntrysCopiesInactiveUnderItsParent) {
    PoolScript& pool = Make();
    ASSERT_EQ(pool.SpawnDetailsList[0].PooledObjects.size(), 2u);
    for (const auto& copy : pool.SpawnDetailsList[0].PooledObjects) {
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_EQ(copy->transform().parent(), &sparks->transform());
        EXPECT_EQ(copy->name(), "Spark");
    }
    EXPECT_EQ(pool.SpawnDetailsList[1].PooledObjects.size(), 1u);
    EXPECT_EQ(pool.SpawnDetailsList[1].PooledObjects[0]->transform().parent(), nullptr);
}

TEST_F(PoolTest, GrowsWhenAllAreInUseAndReusesDeactivatedCopiesInListOrder) {
    PoolScript& pool = Make();
    // Held by reference, so the later size checks see the pool's own list grow from 2 to 3.
    auto& list = pool.SpawnDetailsList[0].PooledObjects;
    GameObject* a = pool.GetPooledObject("Spark");
    GameObject* b = pool.GetPooledObject("Spark");
    EXPECT_EQ(a, list[0].Get());
    EXPECT_EQ(b, list[1].Get());
    EXPECT_TRUE(a->activeSelf() && b->activeSelf());

    GameObject* c = pool.GetPooledObject("Spark");
    ASSERT_EQ(list.size(), 3u) << "the first entry grows; the second Spark entry is never asked";
    EXPECT_EQ(c, list[2].Get());
    EXPECT_TRUE(c->activeSelf());
    EXPECT_EQ(c->transform().parent(), &sparks->transform());
    EXPECT_EQ(pool.SpawnDetailsList[2].PooledObjects.size(), 1u);
    EXPECT_FALSE(pool.SpawnDetailsList[2].PooledObjects[0]->activeSelf());

    // Given back as c then b, yet b comes out first: it sits at index 1 and c at index 2, so the
    // order of release plays no part.
    c->SetActive(false);
    b->SetActive(false);
    EXPECT_EQ(pool.GetPooledObject("Spark"), b) << "the first free copy in list order";
    EXPECT_EQ(pool.GetPooledObject("Spark"), c);
    EXPECT_EQ(list.size(), 3u);
    testing_files::LogCapture log;
    EXPECT_EQ(pool.GetPooledObject("spark"), nullptr) << "names are case-sensitive";
}

TEST_F(PoolTest, DestroyedCopiesAreSkippedButKeptInTheList) {
    PoolScript& pool = Make();
    auto& list = pool.SpawnDetailsList[0].PooledObjects;
    Engine::Destroy(list[0].Get());
    EXPECT_EQ(pool.GetPooledObject("Spark"), list[1].Get()) << "marked this frame counts as gone";
    // The frame step completes the destruction, so slot 0 now reads as empty. Slot 1 is still lent
    // out, so the next request has to grow the list: one dead slot, one in use and one new make 3.
    world.StepFrames(1);
    EXPECT_FALSE(list[0]);
    EXPECT_NE(pool.GetPooledObject("Spark"), nullptr);
    EXPECT_EQ(list.size(), 3u);
}

TEST_F(PoolTest, AnUnknownNameLogsAndCreatesNothing) {
    PoolScript& pool = Make();
    testing_files::LogCapture log;
    // Counted after Make, so the pool's own copies are included and any object made by the failed
    // request would show.
    const std::size_t objects = world.scene().objectCount();
    EXPECT_EQ(pool.GetPooledObject("Smoke"), nullptr);
    EXPECT_EQ(world.scene().objectCount(), objects);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_NE(log.errors[0].find("Smoke"), std::string::npos);
}

TEST_F(PoolTest, AddedTemplatesGetInactiveCopiesUnderThePoolAndServeLater) {
    PoolScript& pool = Make();
    pool.AddObjectToPool(Named("Smoke"), 3);
    const auto& entry = pool.SpawnDetailsList.back();
    EXPECT_EQ(entry.Template.name, "Smoke");
    EXPECT_EQ(entry.Count, 3);
    ASSERT_EQ(entry.PooledObjects.size(), 3u);
    for (const auto& copy : entry.PooledObjects) {
        EXPECT_FALSE(copy->activeSelf());
        EXPECT_EQ(copy->transform().parent(), &pool.transform());
    }
    EXPECT_EQ(pool.GetPooledObject("Smoke"), entry.PooledObjects[0].Get());
}

TEST_F(PoolTest, InstanceIsFoundLazilyAndFoundAgainWhenItsObjectIsGone) {
    PoolScript& first = Make();
    EXPECT_EQ(PoolScript::Instance(), &first);
    Engine::Destroy(&first.gameObject());
    // The object is really gone only after this frame. The lookup must then give null rather than
    // the old pointer, and the next pool created is picked up without registering itself here.
    world.StepFrames(1);
    EXPECT_EQ(PoolScript::Instance(), nullptr);
    PoolScript& second = world.scene().CreateGameObject("Pool2").AddComponent<PoolScript>();
    EXPECT_EQ(PoolScript::Instance(), &second);
}

}  // namespace
