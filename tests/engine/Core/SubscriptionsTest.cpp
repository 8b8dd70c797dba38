#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Subscriptions.h"
#include "engine/Core/World.h"

using namespace Engine;

namespace {

struct Listener {
    std::vector<std::string>* log;
    void OnA(int v) { log->push_back("a" + std::to_string(v)); }
    void OnB() { log->push_back("b"); }
};

// An event that belongs to a scene object, as a panel's button event does.
class Panel : public Component {
public:
    Event<> OnPressed;
};

TEST(SubscriptionsTest, RemovesItsOwnHandlersTogetherAndLeavesOthers) {
    std::vector<std::string> log;
    Event<int> a;
    Event<> b;
    Listener mine{&log};
    Listener other{&log};
    a.Add(&other, &Listener::OnA);  // before and after ours: both stay
    Subscriptions s;
    s.Connect(a, &mine, &Listener::OnA);
    s.Connect(b, &mine, &Listener::OnB);
    s.Connect(b, [&log] { log.push_back("lambda"); });
    b.Add(&other, &Listener::OnB);  // the same member of another object
    EXPECT_EQ(s.size(), 3u);
    a(1);
    b();
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a1", "b", "lambda", "b"}));

    log.clear();
    s.DisconnectAll();
    EXPECT_TRUE(s.empty());
    a(2);
    b();
    EXPECT_EQ(log, (std::vector<std::string>{"a2", "b"}));
    s.DisconnectAll();  // twice is harmless
    EXPECT_EQ(a.Count(), 1u);
    EXPECT_EQ(b.Count(), 1u);
}

// More handlers than a subscription list keeps inside: all come off, in order, and only they.
TEST(SubscriptionsTest, ManyHandlersComeOffTogether) {
    std::vector<std::string> log;
    Event<int> a;
    Listener other{&log};
    a.Add(&other, &Listener::OnA);
    {
        Subscriptions s;
        for (int i = 0; i < 7; ++i)
            s.Connect(a, [&log, i](int v) { log.push_back(std::to_string(i) + ":" + std::to_string(v)); });
        EXPECT_EQ(s.size(), 7u);
        a(1);
        EXPECT_EQ(log.size(), 8u);
        EXPECT_EQ(log[7], "6:1");
    }  // gone with the list
    log.clear();
    a(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2"}));
}

TEST(SubscriptionsTest, AHandlerOnAnEventWhoseObjectIsGoneIsLeftAlone) {
    World world;
    GameObject& go = world.scene().CreateGameObject("Panel");
    Panel& panel = go.AddComponent<Panel>();
    int presses = 0;
    Subscriptions s;
    s.Connect(
        panel.OnPressed, [&presses] { ++presses; }, &panel);
    panel.OnPressed();
    EXPECT_EQ(presses, 1);
    Destroy(&go);
    world.StepFrames(1);
    s.DisconnectAll();  // the panel and its event are freed: nothing to touch (the sanitizers would see it)
    EXPECT_TRUE(s.empty());
}

TEST(SubscriptionsTest, ACopyStartsWithNothingConnected) {
    Event<> e;
    int calls = 0;
    Subscriptions s;
    s.Connect(e, [&calls] { ++calls; });
    const Subscriptions copy(s);
    EXPECT_TRUE(copy.empty());
    e();
    EXPECT_EQ(calls, 1);
}

TEST(SubscriptionsTest, ResultEventsComeOffByToken) {
    ResultEvent<int()> ask;
    struct Answer {
        int Give() { return 7; }
    } answer;
    Subscriptions s;
    s.Connect(ask, &answer, &Answer::Give);
    EXPECT_TRUE(ask.HasHandler());
    s.DisconnectAll();
    EXPECT_FALSE(ask.HasHandler());
}

}  // namespace
