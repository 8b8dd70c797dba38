#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Event.h"

using namespace Engine;

namespace {

struct Listener {
    std::vector<std::string>* log;
    std::string name;
    void OnHit(int v) { log->push_back(name + std::to_string(v)); }
    void OnOther(int v) { log->push_back(name + "o" + std::to_string(v)); }
};

TEST(EventTest, HandlersRunInAddOrderAndAreRemovedByIdentity) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    Event<int> e;
    e(0);  // nobody listens: nothing happens
    e.Add(&a, &Listener::OnHit);
    e.Add(&b, &Listener::OnHit);
    e.Add(&a, &Listener::OnOther);
    e(1);
    e.Remove(&a, &Listener::OnHit);  // same object, other method stays
    e(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "ao1", "b2", "ao2"}));
}

TEST(EventTest, HandlerRemovedDuringRaiseIsNotCalledAndAddedOneWaits) {
    std::vector<std::string> log;
    Event<> e;
    EventToken second;
    e.Add([&] {
        log.push_back("first");
        e.Remove(second);
        e.Add([&] { log.push_back("late"); });
    });
    second = e.Add([&] { log.push_back("second"); });
    e();
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));
    log.clear();
    e.Clear();
    e();
    EXPECT_TRUE(log.empty());
}

// Removed handlers are reused by later adds: a reused one runs only what it was given last, and
// what a removed function captured is released when it is removed, not when the slot is reused.
TEST(EventTest, ReusedHandlersCarryNothingOfTheirLastUse) {
    std::vector<std::string> log;
    Listener a{&log, "a"}, b{&log, "b"};
    Event<int> e;
    auto held = std::make_shared<int>(0);
    e.Add(&a, &Listener::OnHit);
    const EventToken lambda = e.Add([held, &log](int v) { log.push_back("f" + std::to_string(v)); });
    e.Remove(lambda);
    EXPECT_EQ(held.use_count(), 1) << "the removed function's captures are gone";
    e.Remove(&a, &Listener::OnHit);
    EXPECT_TRUE(e.empty());

    // The freed slots are taken again, the member's by a function and the function's by a member.
    e.Add([&log](int v) { log.push_back("g" + std::to_string(v)); });
    e.Add(&b, &Listener::OnOther);
    e.Remove(&a, &Listener::OnHit);  // no longer there: the function in its old slot stays
    e(1);
    EXPECT_EQ(log, (std::vector<std::string>{"g1", "bo1"}));
    for (int round = 0; round < 3; ++round) {  // a component switched off and on again
        e.Remove(&b, &Listener::OnOther);
        e.Add(&b, &Listener::OnOther);
    }
    log.clear();
    e(2);
    EXPECT_EQ(log, (std::vector<std::string>{"g2", "bo2"}));
}

// Past the few handlers an event keeps inside itself, and with its list growing while it is
// raised: the running handler and its captures stay where they are, order and removal hold.
TEST(EventTest, ManyHandlersAndGrowthDuringARaiseKeepOrderAndRemoval) {
    std::vector<std::string> log;
    Event<int> e;
    std::vector<EventToken> tokens;
    for (int i = 0; i < 6; ++i)
        tokens.push_back(
            e.Add([&log, i, tag = std::string("h")](int v) { log.push_back(tag + std::to_string(i * 10 + v)); }));
    e.Remove(tokens[1]);
    e.Remove(tokens[4]);
    EXPECT_EQ(e.Count(), 4u);
    e(1);
    EXPECT_EQ(log, (std::vector<std::string>{"h1", "h21", "h31", "h51"}));

    log.clear();
    Event<> grow;
    const std::string mine = "grower";
    grow.Add([&, mine] {
        for (int i = 0; i < 20; ++i) grow.Add([&log] { log.push_back("late"); });
        log.push_back(mine);  // its own capture, read after the list has moved
    });
    grow();
    EXPECT_EQ(log, (std::vector<std::string>{"grower"}));
    EXPECT_EQ(grow.Count(), 21u);

    // A moved event carries its handlers; the one moved from has none.
    Event<int> moved = std::move(e);
    EXPECT_EQ(moved.Count(), 4u);
    EXPECT_TRUE(e.empty());  // NOLINT(bugprone-use-after-move)
    log.clear();
    moved(2);
    EXPECT_EQ(log.size(), 4u);
}

TEST(EventTest, ResultEventHasOneHandler) {
    struct Provider {
        int base;
        int Get(int x) { return base + x; }
    } p{10}, q{20};
    ResultEvent<int(int)> e;
    EXPECT_FALSE(e.HasHandler());
    e.Add(&p, &Provider::Get);
    EXPECT_EQ(e(1), 11);
    e.Remove(&q, &Provider::Get);  // not the subscriber: no effect
    EXPECT_TRUE(e.HasHandler());
    e.Remove(&p, &Provider::Get);
    EXPECT_FALSE(e.HasHandler());
}

#ifndef NDEBUG
TEST(EventDeathTest, ResultEventWithoutHandlerSaysSo) {
    ResultEvent<int()> e;
    EXPECT_DEATH(e(), "exactly one handler");
}
#endif

}  // namespace
