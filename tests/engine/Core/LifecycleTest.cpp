/*
 * Runs small scenes frame by frame and compares the hook calls that components write to a shared
 * text log with an exact expected sequence. The fixture clears that log and owns a World, which
 * StepFrames advances; Start, Update and LateUpdate run inside those steps, and a requested
 * destroy takes effect there too. Instantiate, Destroy and FindFirst are given no world, so a
 * World has to exist before they are called. Other tests hold Ref handles or plain pointers across
 * a step to see when objects go away, what a clone carries and which objects a query finds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Ref.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Time/Coroutine.h"

using namespace Engine;

namespace {

// Every probe appends to this one list, so a single comparison also checks the order between
// different objects. It outlives each test, hence the clear in SetUp.
std::vector<std::string> g_Log;

struct Probe : Component {
    std::string tag = "p";
    Prefab spawn;  // instantiated once from Update when set
    void Awake() override { g_Log.push_back(tag + ":Awake"); }
    void OnEnable() override { g_Log.push_back(tag + ":OnEnable"); }
    void Start() override { g_Log.push_back(tag + ":Start"); }
    // Logs before it spawns, so the child's Awake lands after this object's Update entry. Emptying
    // spawn afterwards keeps later frames from making another child.
    void Update() override {
        g_Log.push_back(tag + ":Update");
        if (spawn) {
            Instantiate(spawn);
            spawn = {};
        }
    }
    void LateUpdate() override { g_Log.push_back(tag + ":LateUpdate"); }
    void OnDisable() override { g_Log.push_back(tag + ":OnDisable"); }
    void OnDestroy() override { g_Log.push_back(tag + ":OnDestroy"); }
};

// The tag is captured by value because the prefab is used after this call has returned. It is
// assigned after AddComponent, yet the log reads "a:Awake" and not "p:Awake": that holds only
// while Awake waits until the builder has finished.
Prefab ProbePrefab(const std::string& name, const std::string& tag) {
    return {name, [tag](GameObject& go) { go.AddComponent<Probe>().tag = tag; }};
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_Log.clear(); }
    World world;
};

TEST_F(LifecycleTest, HooksRunInOrderAcrossFramesAndDestroy) {
    GameObject& go = Instantiate(ProbePrefab("A", "a"));
    EXPECT_EQ(g_Log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
    world.StepFrames(2);
    Destroy(&go);
    // The destroy was requested before this frame, but the object still gets a full third Update
    // and LateUpdate; OnDisable and OnDestroy follow at the end. Start appears once, ahead of the
    // first Update only.
    world.StepFrames(1);
    EXPECT_EQ(g_Log,
              (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:LateUpdate", "a:Update",
                                        "a:LateUpdate", "a:Update", "a:LateUpdate", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(LifecycleTest, InstantiateDuringUpdateWakesAtOnceAndStartsNextFrame) {
    GameObject& spawner = Instantiate(ProbePrefab("S", "s"));
    spawner.GetComponent<Probe>()->spawn = ProbePrefab("Child", "c");
    g_Log.clear();
    world.StepFrames(1);
    // The child wakes inside the spawner's Update but gets no Start, Update or LateUpdate in the
    // frame that made it, not even the LateUpdate still to come.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"s:Start", "s:Update", "c:Awake", "c:OnEnable", "s:LateUpdate"}));
    g_Log.clear();
    world.StepFrames(1);
    // The phases run across the whole scene: the new child's Start precedes the Update of the
    // older object, and both Updates precede both LateUpdates.
    EXPECT_EQ(g_Log, (std::vector<std::string>{"c:Start", "s:Update", "c:Update", "s:LateUpdate", "c:LateUpdate"}));
    ASSERT_NE(world.scene().FindRoot("Child"), nullptr);  // named after its template
}

TEST_F(LifecycleTest, TemplateFieldsAreSetBeforeAwake) {
    struct Reader : Component {
        int value = 0;
        int seenInAwake = -1;
        void Awake() override { seenInAwake = value; }
    };
    // The value is written after AddComponent returns, so reading 7 instead of 0 or -1 shows that
    // Awake ran later than the whole builder.
    GameObject& go = Instantiate(Prefab{"R", [](GameObject& g) { g.AddComponent<Reader>().value = 7; }});
    EXPECT_EQ(go.GetComponent<Reader>()->seenInAwake, 7);
}

TEST_F(LifecycleTest, DestroyEmptiesRefsAtTheEndOfTheFrameNotBefore) {
    GameObject& parent = world.scene().CreateGameObject("parent");
    GameObject& child = world.scene().CreateGameObject("child", &parent.transform());
    Probe& probe = child.AddComponent<Probe>();
    Ref<GameObject> refParent(parent);
    Ref<Probe> refProbe(probe);
    Destroy(&parent);
    Destroy(&parent);  // twice is harmless
    EXPECT_TRUE(refParent);
    EXPECT_TRUE(refProbe);
    world.StepFrames(1);
    EXPECT_FALSE(refParent);
    EXPECT_FALSE(refProbe);
    // Only the parent was destroyed by name; a count of zero shows that its child went with it.
    EXPECT_EQ(world.scene().objectCount(), 0u);
}

TEST_F(LifecycleTest, DeactivationDisablesChildrenAndReactivationEnablesThem) {
    GameObject& parent = world.scene().CreateGameObject("parent");
    GameObject& child = world.scene().CreateGameObject("child", &parent.transform());
    child.AddComponent<Probe>().tag = "c";
    g_Log.clear();
    // Only the parent's own flag changes. The child keeps activeSelf true, yet its hooks run
    // because its state in the hierarchy changed. Awake is not repeated on the way back.
    parent.SetActive(false);
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    parent.SetActive(true);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"c:OnDisable", "c:OnEnable"}));
}

TEST_F(LifecycleTest, InactiveTemplateChildWakesOnlyWhenActivated) {
    GameObject& go = Instantiate(Prefab{"T", [](GameObject& g) {
                                            GameObject& c = g.scene().CreateGameObject("hidden", &g.transform());
                                            c.AddComponent<Probe>().tag = "h";
                                            // Switched off while the template is still being
                                            // built, so no hook has run yet. The first activation
                                            // then brings Awake and OnEnable together, and the log
                                            // stays empty until that moment.
                                            c.SetActive(false);
                                        }});
    EXPECT_TRUE(g_Log.empty());
    go.transform().GetChild(0).gameObject().SetActive(true);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"h:Awake", "h:OnEnable"}));
}

TEST_F(LifecycleTest, FindFirstAndComponentQueries) {
    GameObject& a = world.scene().CreateGameObject("a");
    GameObject& b = world.scene().CreateGameObject("b", &a.transform());
    GameObject& c = world.scene().CreateGameObject("c", &b.transform());
    Probe& pb = b.AddComponent<Probe>();
    Probe& pc = c.AddComponent<Probe>();
    EXPECT_EQ(FindFirst<Probe>(), &pb);
    // The search starts at the object itself: c has its own probe, so the result is pc and not the
    // parent's pb.
    EXPECT_EQ(c.GetComponentInParent<Probe>(), &pc);
    EXPECT_EQ(a.GetComponentsInChildren<Probe>(), (std::vector<Probe*>{&pb, &pc}));
    c.SetActive(false);
    // Inactive objects are left out by default; passing true, as below, brings c back into the
    // result.
    EXPECT_EQ(a.GetComponentsInChildren<Probe>(), (std::vector<Probe*>{&pb}));
    EXPECT_EQ(a.GetComponentsInChildren<Probe>(true).size(), 2u);
    // Takes c along as its child, so no probe is left for FindFirst.
    Destroy(&b);
    world.StepFrames(1);
    EXPECT_EQ(FindFirst<Probe>(), nullptr);
}

TEST_F(LifecycleTest, SceneTeardownDisablesAndDestroysEverything) {
    {
        World other;
        // Goes into the inner World, although the fixture's is still alive: the closing brace ends
        // only the inner one, and the disable and destroy entries are already there.
        Instantiate(ProbePrefab("X", "x"));
    }
    EXPECT_EQ(g_Log, (std::vector<std::string>{"x:Awake", "x:OnEnable", "x:OnDisable", "x:OnDestroy"}));
}

struct Cloneable : Component {
    int value = 0;
    ENGINE_CLONEABLE(Cloneable)
};

TEST_F(LifecycleTest, CloningCopiesTreeFieldsAndPlacement) {
    GameObject& a = world.scene().CreateGameObject("piece");
    a.AddComponent<Cloneable>().value = 5;
    a.transform().SetLocalPosition({1, 2, 3});
    world.scene().CreateGameObject("sub", &a.transform()).AddComponent<Cloneable>().value = 6;
    GameObject& copy = Instantiate(a);
    EXPECT_EQ(copy.name(), "piece");
    EXPECT_EQ(copy.GetComponent<Cloneable>()->value, 5);
    // Equal values alone would also pass if both objects shared one component, so the addresses
    // have to differ.
    EXPECT_NE(copy.GetComponent<Cloneable>(), a.GetComponent<Cloneable>());
    EXPECT_EQ(copy.transform().localPosition(), (Vector3{1, 2, 3}));
    ASSERT_EQ(copy.transform().childCount(), 1);
    EXPECT_EQ(copy.transform().GetChild(0).gameObject().GetComponent<Cloneable>()->value, 6);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsItsTime) {
    GameObject& go = world.scene().CreateGameObject("later");
    Ref<GameObject> ref(go);
    Destroy(&go, 1.0f);
    // The delay of 1.0 runs out during frame 75: after 74 frames the object is still there, one
    // more removes it. These counts depend on the step length that StepFrames uses.
    world.StepFrames(74);
    EXPECT_TRUE(ref);
    world.StepFrames(1);
    EXPECT_FALSE(ref);
}

}  // namespace

namespace {
// Requests another destroy from inside a destroy hook, while the scene is already working through
// its destroyed objects.
struct DestroysAnotherOnDestroy : Component {
    Ref<GameObject> other;
    void OnDestroy() override {
        g_Log.push_back("first:OnDestroy");
        if (other) Destroy(other.Get());
    }
};

TEST_F(LifecycleTest, ObjectsDestroyedByDestroyHooksGetTheirOwnHooks) {
    GameObject& a = world.scene().CreateGameObject("a");
    GameObject& b = world.scene().CreateGameObject("b");
    b.AddComponent<Probe>().tag = "b";
    a.AddComponent<DestroysAnotherOnDestroy>().other = &b;
    world.StepFrames(1);
    g_Log.clear();
    Destroy(&a);
    // One flush, without a frame step, must also handle b, which is queued only while a is being
    // destroyed. b still gets OnDisable before OnDestroy, and nothing remains for a later flush.
    world.scene().FlushDestroyed();
    EXPECT_EQ(g_Log, (std::vector<std::string>{"first:OnDestroy", "b:OnDisable", "b:OnDestroy"}));
    EXPECT_EQ(world.scene().objectCount(), 0u);
}
}  // namespace
