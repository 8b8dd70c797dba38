#include <gtest/gtest.h>

#include <span>

#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Ref.h"
#include "engine/Core/Scene.h"
#include "engine/Core/TreePool.h"
#include "engine/Core/World.h"

using namespace Engine;

namespace {

struct Counter : Component {
    int value = 0;
    Ref<GameObject> child;
    int enables = 0;
    void OnEnable() override { ++enables; }
};

// A root with a counter that knows its child: the kind puts the count back and points the
// handle at the renewed child.
struct CounterKind : TreePool::Kind {
    bool Capture(std::span<GameObject* const>) override { return true; }
    void Reset(std::span<GameObject* const> members) override {
        Counter& c = *members.front()->GetComponent<Counter>();
        c.value = 0;
        c.enables = 0;
        c.child.Rebind();
    }
};

const Prefab kTree{"Root", [](GameObject& go) {
                       GameObject& child = go.scene().CreateGameObject("Child", &go.transform());
                       child.transform().SetLocalPosition({0, 1, 0});
                       go.AddComponent<Counter>().child = &child;
                   }};

// A tree is handed out only once all of it has come back; what comes back is renewed and in its
// first shape, enabled as a new one is, and a scene that ends frees what its pool keeps.
TEST(TreePool, KeepsWholeTreesAndFreesThemWithTheScene) {
    const std::size_t liveBefore = Object::poolStats().live;
    {
        World world;
        CounterKind kind;
        TreePool& pool = world.scene().pool();
        GameObject& a = pool.Instantiate(kind, kTree);
        Counter& counter = *a.GetComponent<Counter>();
        GameObject* child = counter.child.Get();
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(counter.enables, 1);
        counter.value = 7;
        child->transform().SetParent(nullptr, true);  // its child wanders off, then both go
        child->transform().SetLocalPosition({4, 4, 4});
        child->SetActive(false);
        Destroy(&a);
        world.StepFrames(1);
        EXPECT_EQ(pool.keptCount(kind), 0u) << "a tree with a part still in the scene is not kept yet";
        Destroy(child);
        world.StepFrames(1);
        EXPECT_EQ(pool.keptCount(kind), 1u);

        GameObject& b = pool.Instantiate(kind, kTree);
        EXPECT_EQ(&b, &a);
        EXPECT_EQ(pool.keptCount(kind), 0u);
        Counter& again = *b.GetComponent<Counter>();
        EXPECT_EQ(again.value, 0);
        EXPECT_EQ(again.enables, 1);
        ASSERT_EQ(again.child.Get(), child);
        EXPECT_EQ(&child->transform().parent()->gameObject(), &b);
        EXPECT_EQ(child->transform().localPosition(), Vector3(0, 1, 0));
        EXPECT_TRUE(child->activeInHierarchy());
        EXPECT_EQ(world.scene().objects().back().get(), child) << "at the end of the scene, as new ones are";

        for (int i = 0; i < 3; ++i) Destroy(&pool.Instantiate(kind, kTree));
        world.StepFrames(1);
        EXPECT_EQ(pool.keptCount(), 3u);
        pool.Instantiate(kind, kTree);  // one stays in the scene
    }
    EXPECT_EQ(Object::poolStats().live, liveBefore);
}

// The pool keeps at most a kind's share of its trees; the rest are freed as usual.
TEST(TreePool, KeepsNoMoreThanTheKindAllows) {
    struct OneKind : CounterKind {
        std::size_t MaxKept() const override { return 1; }
    };
    World world;
    OneKind kind;
    GameObject& a = world.scene().pool().Instantiate(kind, kTree);
    GameObject& b = world.scene().pool().Instantiate(kind, kTree);
    const Ref<GameObject> refA(a), refB(b);
    Destroy(&a);
    Destroy(&b);
    world.StepFrames(1);
    EXPECT_FALSE(refA);
    EXPECT_FALSE(refB);
    EXPECT_EQ(world.scene().pool().keptCount(kind), 1u);
}

}  // namespace
