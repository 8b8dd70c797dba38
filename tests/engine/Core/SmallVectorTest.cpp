/*
 * Exercises a vector that keeps up to two elements inside itself and moves to the heap beyond
 * that. The element type counts its live instances, and the fixture sets the count to zero before
 * each test and expects zero afterwards, so every test also checks construction against
 * destruction. Contents are compared as one joined string, which shows order and length at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/Core/SmallVector.h"

using namespace Engine;

namespace {

// Counts the live instances, so a leak or a double destruction shows as a count that is off.
struct Tracked {
    // Every constructor, copying and moving ones included, adds one and the destructor takes one
    // away. Assignments leave it alone, since both objects already exist.
    static inline int live = 0;
    std::string text;
    explicit Tracked(std::string t = {}) : text(std::move(t)) { ++live; }
    Tracked(const Tracked& o) : text(o.text) { ++live; }
    Tracked(Tracked&& o) noexcept : text(std::move(o.text)) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    Tracked& operator=(Tracked&&) noexcept = default;
    ~Tracked() { --live; }
    bool operator==(const Tracked& o) const { return text == o.text; }
};

using List = SmallVector<Tracked, 2>;

// An empty element is written as "_", so default elements added by resize stay visible: two texts
// and two empty ones give "xy__".
std::string Join(const List& l) {
    std::string out;
    for (const Tracked& t : l) out += t.text.empty() ? "_" : t.text;
    return out;
}

class SmallVectorTest : public ::testing::Test {
protected:
    void SetUp() override { Tracked::live = 0; }
    // Lists local to a test body are gone by now, so any other number means an unbalanced
    // construction or destruction.
    void TearDown() override { EXPECT_EQ(Tracked::live, 0); }
};

TEST_F(SmallVectorTest, StaysInsideUntilFullThenMovesToTheHeapKeepingOrder) {
    List l;
    EXPECT_TRUE(l.isInline());
    l.emplace_back("a");
    l.push_back(Tracked("b"));
    EXPECT_TRUE(l.isInline());
    EXPECT_EQ(l.capacity(), 2u);
    l.emplace_back("c");
    EXPECT_FALSE(l.isInline());
    EXPECT_EQ(Join(l), "abc");
    // An element of the list itself pushed at the moment it grows.
    while (l.size() < l.capacity()) l.emplace_back("x");
    // The list is full, so this push has to grow while its argument refers to an element in the
    // old storage. The value must be taken before that storage is given up.
    l.push_back(l.front());
    EXPECT_EQ(l.back().text, "a");
    EXPECT_EQ(Tracked::live, static_cast<int>(l.size()));
    l.clear();
    EXPECT_TRUE(l.empty());
    EXPECT_EQ(Tracked::live, 0);
}

TEST_F(SmallVectorTest, CopiesAndMovesFromInsideAndFromTheHeap) {
    // One and two letters stay inside, three and five go to the heap, so each step below runs for
    // both kinds of storage.
    for (const char* start : {"a", "ab", "abc", "abcde"}) {
        SCOPED_TRACE(start);
        List original;
        for (const char* c = start; *c; ++c) original.emplace_back(std::string(1, *c));
        const bool wasInline = original.isInline();

        List copy = original;
        EXPECT_EQ(copy, original);
        copy.front().text = "z";  // the copy owns its elements
        EXPECT_EQ(original.front().text, "a");

        // Noted before the move. Inside storage is part of the list object, so the moved list must
        // have another address; heap storage must keep this one.
        const Tracked* heap = original.data();
        List moved = std::move(original);
        EXPECT_EQ(Join(moved), start);
        EXPECT_TRUE(original.empty());  // NOLINT(bugprone-use-after-move): moved-from is empty
        EXPECT_TRUE(original.isInline());
        EXPECT_EQ(moved.data() == heap, !wasInline);  // heap storage is handed over, not copied

        List assigned{Tracked("q")};
        assigned = std::move(moved);
        EXPECT_EQ(Join(assigned), start);
        assigned = copy;  // element-wise, shrinking or growing
        EXPECT_EQ(assigned, copy);
        EXPECT_FALSE(assigned == List{Tracked("a")} && copy.size() != 1);
    }
}

TEST_F(SmallVectorTest, AssignResizeEraseAndEquality) {
    List l{Tracked("a"), Tracked("b"), Tracked("c")};
    const Tracked more[] = {Tracked("x"), Tracked("y")};
    l.assign(std::begin(more), std::end(more));
    EXPECT_EQ(Join(l), "xy");
    l.resize(4);
    EXPECT_EQ(Join(l), "xy__");
    l.erase(l.begin() + 1);
    EXPECT_EQ(Join(l), "x__");
    // The range stops before the last element, so "x__" becomes "_".
    l.erase(l.begin(), l.end() - 1);
    EXPECT_EQ(Join(l), "_");
    l.resize(0);
    EXPECT_TRUE(l.empty());

    EXPECT_EQ((List{Tracked("a"), Tracked("b")}), (List{Tracked("a"), Tracked("b")}));
    EXPECT_FALSE((List{Tracked("a"), Tracked("b")}) == (List{Tracked("b"), Tracked("a")}));
    // One list is a prefix of the other, so the lengths must be compared too.
    EXPECT_FALSE((List{Tracked("a")}) == (List{Tracked("a"), Tracked("a")}));
}

}  // namespace
