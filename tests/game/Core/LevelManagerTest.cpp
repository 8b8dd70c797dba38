/*
 * Drives a LevelManager in a real engine world against a small container of generated levels, and
 * checks which level copy is current after each load. The fixture points the manager at the
 * container by hand, and the tests then edit the container directly to add kept parts or to empty
 * it. A replaced copy lives on until the end of the frame, so tests that count objects or expect
 * one to be gone step the world first.
 */
#include <gtest/gtest.h>

#include "Core/LevelManager.h"
#include "CoreTestSupport.h"

using namespace core_test;

namespace {

class LevelManagerTest : public ::testing::Test {
protected:
    // TEST_F default-constructs the fixture, so each test starts with Level0 to Level2. The
    // template's name becomes the loaded object's name, which CurrentName relies on.
    explicit LevelManagerTest(int levelCount = 3) {
        for (int i = 0; i < levelCount; ++i)
            m_Container.m_Levels.emplace_back().m_LevelTemplate = Engine::Prefab{
                "Level" + std::to_string(i), [](Engine::GameObject& go) { go.AddComponent<LevelObject>(); }};
        m_Levels = &m_World.scene().CreateGameObject("LevelManager").AddComponent<LevelManager>();
        m_Levels->m_LevelContainer = &m_Container;
    }

    std::string CurrentName() const {
        const LevelObject* level = m_Levels->GetCurrentLevelObject();
        return level ? level->gameObject().name() : "(none)";
    }

    // Declared before the world, so it is destroyed after it: the manager in the scene holds a
    // pointer to this container.
    LevelContainer m_Container;
    Engine::World m_World;
    LevelManager* m_Levels = nullptr;
};

}  // namespace

TEST_F(LevelManagerTest, IndexesPastTheEndWrapAround) {
    // The index is taken modulo the three levels: 3 % 3 gives Level0 again and 7 % 3 gives Level1.
    const struct {
        int index;
        const char* loaded;
    } cases[] = {{0, "Level0"}, {2, "Level2"}, {3, "Level0"}, {7, "Level1"}};
    for (const auto& c : cases) {
        m_Levels->LoadLevel(c.index);
        EXPECT_EQ(CurrentName(), c.loaded) << "LoadLevel(" << c.index << ")";
        EXPECT_EQ(m_Levels->currentLevelIndex(), c.index % 3);
    }
    m_World.StepFrames(1);
    EXPECT_EQ(m_World.scene().FindAll<LevelObject>().size(), 1u);  // each load replaced the last copy
}

TEST_F(LevelManagerTest, LoadingTheSameLevelAgainMakesAFreshCopy) {
    EXPECT_EQ(m_Levels->GetCurrentLevelObject(), nullptr);
    m_Levels->LoadLevel(0);
    // A Ref turns false once its object is destroyed, so it can be tested after the frame in which
    // a raw pointer would dangle.
    const Engine::Ref<LevelObject> first = m_Levels->GetCurrentLevelObject();
    m_Levels->LoadLevel(0);
    LevelObject* second = m_Levels->GetCurrentLevelObject();
    EXPECT_NE(second, first.Get());
    EXPECT_TRUE(first);  // removed at the end of the frame

    m_World.StepFrames(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(m_Levels->GetCurrentLevelObject(), second);

    // No frame runs between the reload and the check, so second still exists and its address
    // cannot have been reused for the new copy.
    m_Levels->ReloadLevel();
    EXPECT_NE(m_Levels->GetCurrentLevelObject(), second);
}

TEST_F(LevelManagerTest, AKeptPartIsBuiltOnceCarriedToEachNewCopyAndDroppedForAnotherLevel) {
    int built = 0, restored = 0;
    for (Quillmoor::Core::GameLevel& level : m_Container.m_Levels) {
        // built counts runs of this builder. The Part child lets the test see that a carried
        // object keeps its content and is not filled a second time.
        level.m_KeptTemplate = {"Kept", [&](Engine::GameObject& go) {
                                    ++built;
                                    m_World.scene().CreateGameObject("Part", &go.transform());
                                }};
        level.m_RestoreKept = [&](Engine::GameObject&) { ++restored; };
    }
    auto kept = [&]() -> Engine::GameObject* {
        // Needs a loaded level. The level template adds no children of its own, so the last child,
        // if there is one, is the kept part.
        const LevelObject* level = m_Levels->GetCurrentLevelObject();
        const Engine::Transform& root = level->transform();
        return root.childCount() ? &root.GetChild(root.childCount() - 1).gameObject() : nullptr;
    };
    m_Levels->LoadLevel(0);
    const Engine::Ref<Engine::GameObject> first = kept();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "Kept");
    // Two plain loads and one reload must all carry the same object over. Each carry calls
    // m_RestoreKept once, so restored ends at 3, while the first build did not call it.
    for (int i = 0; i < 3; ++i) {
        if (i == 2)
            m_Levels->ReloadLevel();
        else
            m_Levels->LoadLevel(0);
        m_World.StepFrames(1);  // the old copy is gone; its kept part is not
        ASSERT_TRUE(first);
        EXPECT_EQ(kept(), first.Get()) << "load " << i + 2;
        EXPECT_EQ(first->transform().childCount(), 1);
    }
    EXPECT_EQ(built, 1);
    EXPECT_EQ(restored, 3);

    // Another level builds its own; the first level's goes.
    m_Levels->LoadLevel(1);
    m_World.StepFrames(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(restored, 3);
    EXPECT_EQ(m_World.scene().FindAll<LevelObject>().size(), 1u);
    // A kept part destroyed with its copy from outside is built again at the next load.
    Engine::Destroy(&m_Levels->GetCurrentLevelObject()->gameObject());
    m_World.StepFrames(1);
    m_Levels->LoadLevel(1);
    EXPECT_EQ(built, 3);
    EXPECT_EQ(restored, 3);
}

TEST_F(LevelManagerTest, NothingToLoadIsReportedNotFatal) {
    LogCapture log;
    m_Levels->LoadLevel(-1);
    // The manager still points at the container, which is now empty, so the next two calls find no
    // level at all.
    m_Container.m_Levels.clear();
    m_Levels->LoadLevel(0);
    m_Levels->ReloadLevel();
    EXPECT_EQ(m_Levels->GetCurrentLevelObject(), nullptr);
    EXPECT_EQ(log.errors.size(), 2u);
    EXPECT_EQ(log.warnings.size(), 1u);
}
