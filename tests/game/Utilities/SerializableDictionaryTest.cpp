/*
 * Exercises the dictionary through its public calls: growth, slot reuse, enumeration, errors,
 * copies, moves and stored state. Three things run through the tests. Entries live in numbered
 * slots and are enumerated in slot order, so a key added after a removal may appear in the middle.
 * A version number rises with each successful change, and enumerators compare it with the one they
 * started from. Array sizes come from a series of primes beginning 3, 7, 17, 37. ExpectError
 * checks failures by exact type and text, and WithKeys builds the usual test data.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Utilities/SerializableDictionary.h"

namespace {

using IntDictionary = SerializableDictionary<int, int>;

// Every key lands in the same bucket, so every operation walks one long chain.
struct OneBucket {
    // A constant, so the keys share a bucket whatever the array size is, and key equality alone
    // tells them apart.
    std::size_t operator()(int) const { return 5; }
};
using CollidingDictionary = SerializableDictionary<int, std::string, OneBucket>;

// Checks the exact exception type, not just a base of it, and its text.
template <class Expected, class Call>
void ExpectError(Call&& call, const std::string& text) {
    try {
        call();
        ADD_FAILURE() << "no error, expected: " << text;
    } catch (const std::exception& e) {
        // typeid of a reference to a polymorphic object gives the thrown type. Comparing it keeps
        // an invalid_argument from passing as the logic_error it derives from.
        EXPECT_TRUE(typeid(e) == typeid(Expected)) << "thrown " << typeid(e).name() << " for: " << text;
        EXPECT_EQ(std::string(e.what()), text);
    }
}

// Gives key k the value 10k. Each Add raises the version by one, so a dictionary built from three
// keys stands at version 3, a number that the enumerator tests expect in their texts.
IntDictionary WithKeys(const std::vector<int>& keys) {
    IntDictionary dictionary;
    for (const int key : keys) dictionary.Add(key, key * 10);
    return dictionary;
}

// Growth happens when an entry is added to full arrays: the 4th add goes from 3 to 7, the 8th from
// 7 to 17 and the 18th from 17 to 37. Exactly 3, 7 or 17 entries still fit without growing.
TEST(SerializableDictionary, ArraysGrowThroughThePrimeSizes) {
    const struct {
        int adds;
        int capacity;
    } cases[] = {{0, 3}, {3, 3}, {4, 7}, {7, 7}, {8, 17}, {17, 17}, {18, 37}};
    for (const auto& c : cases) {
        IntDictionary dictionary;
        for (int key = 0; key < c.adds; ++key) dictionary.Add(key, key);
        EXPECT_EQ(dictionary.Capacity(), c.capacity) << c.adds << " adds";
        EXPECT_EQ(dictionary.Count(), c.adds);
        // A larger array changes the bucket of a key, so these reads fail if growing does not link
        // the entries again.
        for (int key = 0; key < c.adds; ++key) EXPECT_EQ(dictionary[key], key) << "after growth";
    }
}

TEST(SerializableDictionary, InitialCapacityIsTheNextPrimeSize) {
    const struct {
        int capacity;
        int arrays;
    } cases[] = {{0, 3}, {3, 3}, {4, 7}, {100, 107}};
    for (const auto& c : cases) EXPECT_EQ(IntDictionary(c.capacity).Capacity(), c.arrays) << c.capacity;
}

TEST(SerializableDictionary, RemovedSlotsAreReusedLastFreedFirst) {
    // Keys 1, 2 and 3 sit in slots 0, 1 and 2. Removing 1 and then 3 frees slot 0 and then slot 2.
    IntDictionary dictionary = WithKeys({1, 2, 3});
    ASSERT_TRUE(dictionary.Remove(1));
    EXPECT_EQ(dictionary.Keys(), (std::vector<int>{2, 3})) << "enumeration skips the freed slot";
    ASSERT_TRUE(dictionary.Remove(3));
    EXPECT_EQ(dictionary.Count(), 1);

    dictionary.Add(5, 50);  // takes slot 2, freed last
    dictionary.Add(6, 60);  // takes slot 0
    // Slot order, not the order of adding: 6 is in slot 0, 2 in slot 1 and 5 in slot 2.
    EXPECT_EQ(dictionary.Keys(), (std::vector<int>{6, 2, 5}));
    EXPECT_EQ(dictionary.Values(), (std::vector<int>{60, 20, 50}));
    EXPECT_EQ(dictionary.Count(), 3);
    EXPECT_EQ(dictionary.Capacity(), 3) << "free slots are used before growing";

    dictionary.Add(7, 70);  // no free slot left: grows and appends
    EXPECT_EQ(dictionary.Keys(), (std::vector<int>{6, 2, 5, 7}));
    EXPECT_EQ(dictionary.Capacity(), 7);
}

TEST(SerializableDictionary, ChangesInvalidateEnumeratorsAndIterators) {
    // Each change moves the version from 3 to 4 exactly once. Clear counts as one change though it
    // drops three entries, and assignment counts on from the target's own version, not from that
    // of the one-entry source.
    const struct {
        const char* change;
        std::function<void(IntDictionary&)> apply;
    } cases[] = {
        {"replace through Set", [](IntDictionary& d) { d.Set(1, 99); }},
        {"add", [](IntDictionary& d) { d.Add(4, 40); }},
        {"remove", [](IntDictionary& d) { d.Remove(2); }},
        {"clear", [](IntDictionary& d) { d.Clear(); }},
        {"assign", [](IntDictionary& d) { d = WithKeys({8}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        IntDictionary dictionary = WithKeys({1, 2, 3});  // version 3
        IntDictionary::Enumerator enumerator = dictionary.GetEnumerator();
        ASSERT_TRUE(enumerator.MoveNext());
        // Taken before the change, like the enumerator, so both hold version 3. For the iterator,
        // stepping and reading are each checked.
        auto iterator = dictionary.begin();
        c.apply(dictionary);
        const std::string text = "Enumerator version 3 != Dictionary version 4";
        ExpectError<std::logic_error>([&] { enumerator.MoveNext(); }, text);
        ExpectError<std::logic_error>([&] { enumerator.Reset(); }, text);
        ExpectError<std::logic_error>([&] { ++iterator; }, text);
        ExpectError<std::logic_error>([&] { (void)*iterator; }, text);
    }
}

TEST(SerializableDictionary, ChangingInsideRangeForFailsAtTheNextStep) {
    IntDictionary dictionary = WithKeys({1, 2, 3});
    std::vector<int> seen;
    ExpectError<std::logic_error>(
        [&] {
            for (const auto& [key, value] : dictionary) {
                seen.push_back(key);
                // The Set itself succeeds and raises the version to 4. The loop holds version 3,
                // so its step to the second key throws and seen keeps just the first.
                dictionary.Set(key, value + 1);
            }
        },
        "Enumerator version 3 != Dictionary version 4");
    EXPECT_EQ(seen, std::vector<int>{1});
}

// The enumerator is created before three calls that find nothing or fail. None of them may raise
// the version, or the walk that follows would throw.
TEST(SerializableDictionary, ReadsAndFailedChangesKeepEnumeratorsValid) {
    IntDictionary dictionary = WithKeys({1, 2});
    IntDictionary::Enumerator enumerator = dictionary.GetEnumerator();
    int value = 0;
    EXPECT_FALSE(dictionary.Remove(9));
    EXPECT_FALSE(dictionary.TryGetValue(9, value));
    EXPECT_THROW(dictionary.Add(1, 0), std::invalid_argument);

    ASSERT_TRUE(enumerator.MoveNext());
    EXPECT_EQ(enumerator.Current(), (std::pair<int, int>(1, 10)));
    ASSERT_TRUE(enumerator.MoveNext());
    EXPECT_EQ(enumerator.Current(), (std::pair<int, int>(2, 20)));
    EXPECT_FALSE(enumerator.MoveNext());
    EXPECT_FALSE(enumerator.MoveNext()) << "stays at the end";
    // Past the end, Current gives a default pair and not the last entry.
    EXPECT_EQ(enumerator.Current(), (std::pair<int, int>(0, 0)));
    enumerator.Reset();
    ASSERT_TRUE(enumerator.MoveNext());
    EXPECT_EQ(enumerator.Current().first, 1);

    IntDictionary empty;
    IntDictionary::Enumerator onEmpty = empty.GetEnumerator();
    empty.Clear();  // nothing to clear: no change
    EXPECT_FALSE(onEmpty.MoveNext());
}

// Has no text form of its own, so an error shows the number: Metal is 2.
enum class Material { Wood, Stone, Metal };

struct Cell {
    int x = 0;
    int y = 0;
    // Lets the dictionary's default equality compare cells.
    bool operator==(const Cell&) const = default;
};
// Supplies the text for a cell key in error messages, such as (2, 3).
std::string ToString(const Cell& cell) { return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")"; }
struct CellHash {
    // Equal cells get equal hashes, as the dictionary needs. Different cells may share one: {0,
    // 31} and {1, 0} both give 31, and equality then separates them.
    std::size_t operator()(const Cell& cell) const { return std::hash<int>()(cell.x * 31 + cell.y); }
};

TEST(SerializableDictionary, ErrorsCarryTheirTexts) {
    IntDictionary numbers = WithKeys({1, 2, 3});
    SerializableDictionary<std::string, int> names;
    names.Add("wood", 1);
    SerializableDictionary<Material, int> materials;
    materials.Add(Material::Metal, 1);
    SerializableDictionary<Cell, int, CellHash> cells;
    cells.Add(Cell{2, 3}, 1);
    // Pointer keys can be null. The dictionary stays empty, so a null key has to be rejected
    // before the lookup; otherwise ContainsKey, TryGetValue and Remove would just report a missing
    // key.
    SerializableDictionary<const int*, int> pointers;
    int value = 0;
    std::pair<int, int> room[4];

    ExpectError<std::out_of_range>([] { IntDictionary(-1); }, "capacity");
    ExpectError<std::invalid_argument>([&] { numbers.Add(2, 0); }, "Key already exists: 2");
    ExpectError<std::invalid_argument>([&] { numbers.Add({3, 0}); }, "Key already exists: 3");
    ExpectError<std::invalid_argument>([&] { names.Add("wood", 2); }, "Key already exists: wood");
    ExpectError<std::invalid_argument>([&] { materials.Add(Material::Metal, 2); }, "Key already exists: 2");
    ExpectError<std::invalid_argument>([&] { cells.Add(Cell{2, 3}, 2); }, "Key already exists: (2, 3)");
    ExpectError<std::out_of_range>([&] { (void)numbers[42]; }, "42");
    ExpectError<std::out_of_range>([&] { (void)names["stone"]; }, "stone");
    ExpectError<std::out_of_range>([&] { (void)cells[Cell{0, 1}]; }, "(0, 1)");

    ExpectError<std::invalid_argument>([&] { pointers.Add(nullptr, 1); }, "key");
    ExpectError<std::invalid_argument>([&] { pointers.Set(nullptr, 1); }, "key");
    ExpectError<std::invalid_argument>([&] { (void)pointers[nullptr]; }, "key");
    ExpectError<std::invalid_argument>([&] { pointers.ContainsKey(nullptr); }, "key");
    ExpectError<std::invalid_argument>([&] { pointers.TryGetValue(nullptr, value); }, "key");
    ExpectError<std::invalid_argument>([&] { pointers.Remove(nullptr); }, "key");

    ExpectError<std::invalid_argument>([&] { numbers.CopyTo(nullptr, 4, 0); }, "array");
    // An index outside the array, here -1 or 5 for a length of 4, is an out_of_range. Index 2 is
    // inside it but leaves 2 places for 3 entries, which is an invalid_argument.
    ExpectError<std::out_of_range>([&] { numbers.CopyTo(room, 4, -1); }, "index = -1 array.Length = 4");
    ExpectError<std::out_of_range>([&] { numbers.CopyTo(room, 4, 5); }, "index = 5 array.Length = 4");
    ExpectError<std::invalid_argument>(
        [&] { numbers.CopyTo(room, 4, 2); },
        "The number of elements in the dictionary (3) is greater than the available space from index to the end "
        "of the destination array 2.");
}

TEST(SerializableDictionary, CollidingKeysRoundTrip) {
    CollidingDictionary dictionary;
    for (int key = 0; key < 10; ++key) dictionary.Add(key, std::to_string(key));
    EXPECT_EQ(dictionary.Capacity(), 17);
    for (int key = 0; key < 10; ++key) EXPECT_EQ(dictionary[key], std::to_string(key));

    // Chain head (last added), middle and tail (first added).
    for (const int key : {9, 4, 0}) EXPECT_TRUE(dictionary.Remove(key)) << key;
    // Removing 4 again finds nothing and must not lower the count, which stays at 10 - 3 = 7.
    EXPECT_FALSE(dictionary.Remove(4));
    EXPECT_EQ(dictionary.Count(), 7);
    for (int key = 0; key < 10; ++key) {
        const bool removed = key == 9 || key == 4 || key == 0;
        EXPECT_EQ(dictionary.ContainsKey(key), !removed) << key;
        EXPECT_EQ(dictionary.Get(key, "none"), removed ? "none" : std::to_string(key));
    }

    dictionary.Add(4, "four");
    // Replacing a value keeps the entry in its slot, so 5 does not move in the key order below,
    // and the count rises by one, for the key 4 alone.
    dictionary.Set(5, "five");
    std::string value;
    EXPECT_TRUE(dictionary.TryGetValue(4, value));
    EXPECT_EQ(value, "four");
    EXPECT_EQ(dictionary[5], "five");
    EXPECT_EQ(dictionary.Count(), 8);
    EXPECT_EQ(dictionary.Keys(), (std::vector<int>{4, 1, 2, 3, 5, 6, 7, 8})) << "4 took the slot freed last (0's)";
}

TEST(SerializableDictionary, LookupsAndRemovals) {
    SerializableDictionary<std::string, int> dictionary;
    dictionary.Add({"wood", 1});
    dictionary.Set("stone", 2);
    dictionary.Set("wood", 3);  // replaces
    // Not 0, so that the default written for a missing key can be seen.
    int value = -1;

    EXPECT_EQ(dictionary.Count(), 2);
    EXPECT_EQ(dictionary["wood"], 3);
    EXPECT_EQ(dictionary.Get("glass", 7), 7);
    EXPECT_FALSE(dictionary.TryGetValue("glass", value));
    EXPECT_EQ(value, 0) << "a missing key gives the default value";
    EXPECT_TRUE(dictionary.ContainsValue(2));
    EXPECT_FALSE(dictionary.ContainsValue(1));
    // A pair is contained only if its value matches too: 1 was replaced by 3, so the pair with 1
    // no longer counts.
    EXPECT_TRUE(dictionary.Contains({"wood", 3}));
    EXPECT_FALSE(dictionary.Contains({"wood", 1}));
    EXPECT_FALSE(dictionary.IsReadOnly());

    EXPECT_TRUE(dictionary.Remove(std::pair<std::string, int>("stone", 99))) << "removal by pair only looks at the key";
    EXPECT_FALSE(dictionary.ContainsKey("stone"));

    // Empties the entries but keeps the arrays, so the capacity stays at 3 and the next Add needs
    // no growth.
    dictionary.Clear();
    EXPECT_EQ(dictionary.Count(), 0);
    EXPECT_EQ(dictionary.Capacity(), 3);
    EXPECT_TRUE(dictionary.Keys().empty());
    dictionary.Add("metal", 4);
    EXPECT_EQ(dictionary.Keys(), std::vector<std::string>{"metal"});
}

TEST(SerializableDictionary, IterationVisitsLiveSlotsAndCanEditValues) {
    IntDictionary dictionary = WithKeys({1, 2, 3, 4});
    dictionary.Remove(2);
    // The binding is a copy of the element, yet the assignment reaches the dictionary, so the
    // element must refer to the stored value. Unlike Set, such an edit does not end the loop.
    for (auto [key, value] : dictionary) value = key + 100;

    std::vector<std::pair<int, int>> seen;
    // Reading through a const reference covers the const iterators too. Slot 1, freed by removing
    // 2, is skipped.
    const IntDictionary& view = dictionary;
    for (const auto& [key, value] : view) seen.emplace_back(key, value);
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{1, 101}, {3, 103}, {4, 104}}));
}

TEST(SerializableDictionary, CopiesAreCompactAndKeepTheOrder) {
    IntDictionary source = WithKeys({1, 2, 3, 4, 5, 6, 7, 8});  // 17 slots
    source.Remove(1);
    source.Remove(5);

    // The source keeps its 17 slots after the removals. The copy takes the 6 live entries alone,
    // for which the next size is 7, and leaves no gaps.
    const IntDictionary copy(source);
    EXPECT_EQ(copy.Capacity(), 7) << "sized for the 6 entries";
    EXPECT_EQ(copy.Keys(), (std::vector<int>{2, 3, 4, 6, 7, 8}));

    // The entries go to indices 1 to 6. The first and last elements keep the (0, 0) they were
    // created with, which shows that nothing is written outside that range.
    std::pair<int, int> pairs[8];
    copy.CopyTo(pairs, 8, 1);
    EXPECT_EQ(pairs[0], (std::pair<int, int>(0, 0)));
    EXPECT_EQ(pairs[1], (std::pair<int, int>(2, 20)));
    EXPECT_EQ(pairs[6], (std::pair<int, int>(8, 80)));
    EXPECT_EQ(pairs[7], (std::pair<int, int>(0, 0)));

    const auto map = copy.AsDictionary<std::map<int, int>>();
    EXPECT_EQ(map, (std::map<int, int>{{2, 20}, {3, 30}, {4, 40}, {6, 60}, {7, 70}, {8, 80}}));
}

// Keys that agree modulo m are the same key.
struct ModHash {
    // State held in the object, so two dictionaries of the same type can compare keys differently.
    // The hash and the equality need the same m, or equal keys could land in different buckets.
    int m = 1000;
    std::size_t operator()(int key) const { return static_cast<std::size_t>(key % m); }
};
struct ModEqual {
    int m = 1000;
    bool operator()(int a, int b) const { return a % m == b % m; }
};

TEST(SerializableDictionary, CopyWithAnotherComparerAddsEveryPairAgain) {
    using ModDictionary = SerializableDictionary<int, int, ModHash, ModEqual>;
    ModDictionary source;
    source.Add(1, 1);
    source.Add(11, 11);
    EXPECT_EQ(ModDictionary(source).Count(), 2);
    // 1 and 11 differ modulo 1000 but agree modulo 10. Under the new comparer, adding 11 therefore
    // meets the 1 that is already there.
    ExpectError<std::invalid_argument>([&] { ModDictionary(source, ModHash{10}, ModEqual{10}); },
                                       "Key already exists: 11");

    const ModDictionary byTen(ModHash{10}, ModEqual{10});
    ModDictionary tens = byTen;
    tens.Add(3, 3);
    // 13 and 3 agree modulo 10, so 13 is found only if the hash and equality objects were copied
    // along with the entries.
    EXPECT_TRUE(tens.ContainsKey(13)) << "the copy keeps the comparer";
}

TEST(SerializableDictionary, MovedFromDictionaryIsEmptyAndUsable) {
    IntDictionary source = WithKeys({1, 2});
    // An iterator on the source from before the move. The move counts as a change of the source,
    // so stepping it throws later.
    auto stale = source.begin();
    IntDictionary target(std::move(source));
    EXPECT_EQ(target.Keys(), (std::vector<int>{1, 2}));
    EXPECT_EQ(source.Count(), 0);  // NOLINT(bugprone-use-after-move): the moved-from state is defined
    EXPECT_THROW(++stale, std::logic_error);
    EXPECT_FALSE(source.ContainsKey(1));
    EXPECT_FALSE(source.Remove(1));
    // The emptied source gets arrays again on its first Add, at the smallest size, 3.
    source.Add(3, 30);
    EXPECT_EQ(source[3], 30);
    EXPECT_EQ(source.Capacity(), 3);
}

TEST(SerializableDictionary, StoredStateRestoresOrderAndFreeSlots) {
    IntDictionary original = WithKeys({1, 2, 3, 4});
    original.Remove(2);
    IntDictionary::State state = original.ToState();
    // freeList is the slot of the removed key 2. count is the number of slots in use so far, freed
    // ones included: 4 slots less 1 free leaves 3 entries.
    EXPECT_EQ(state.freeList, 1);
    EXPECT_EQ(state.freeCount, 1);
    EXPECT_EQ(state.count, 4);
    // Hash codes from another build need not match: they are recomputed.
    state.hashCodes[0] = 123;

    IntDictionary restored = IntDictionary::FromState(state);
    EXPECT_EQ(restored.Keys(), (std::vector<int>{1, 3, 4}));
    // Found in spite of the changed hash code, because the restored entry is linked by a fresh
    // one.
    EXPECT_EQ(restored[1], 10);
    restored.Add(9, 90);
    EXPECT_EQ(restored.Keys(), (std::vector<int>{1, 9, 3, 4})) << "the freed slot carried over";

    EXPECT_EQ(IntDictionary::FromState({}).Capacity(), 3) << "no arrays yet";
}

TEST(SerializableDictionary, VersionWrapsAround) {
    IntDictionary::State state = WithKeys({1}).ToState();
    // The largest int. The next change has to wrap to the smallest one, and since a plain
    // increment of a signed int would be undefined there, the step needs wrapping arithmetic.
    // Enumerators test for equality, so the jump is noticed like any other change.
    state.version = 2147483647;
    IntDictionary dictionary = IntDictionary::FromState(state);
    IntDictionary::Enumerator enumerator = dictionary.GetEnumerator();
    dictionary.Add(2, 20);
    ExpectError<std::logic_error>([&] { enumerator.MoveNext(); },
                                  "Enumerator version 2147483647 != Dictionary version -2147483648");
}

TEST(SerializableDictionary, BrokenStoredStateIsRejected) {
    IntDictionary source = WithKeys({1, 2, 3});
    source.Remove(2);
    // Arrays of length 3 with count 3, and slot 1 as the only free one. Against this, count 4
    // exceeds the arrays, freeList 2 names a live slot, 7 lies outside, next[1] = 1 links the free
    // slot to itself, and keys[2] = 1 repeats the key of slot 0.
    const IntDictionary::State good = source.ToState();
    const struct {
        const char* text;
        std::function<void(IntDictionary::State&)> corrupt;
    } cases[] = {
        {"Dictionary data: arrays differ in length", [](IntDictionary::State& s) { s.keys.pop_back(); }},
        {"Dictionary data: count out of range", [](IntDictionary::State& s) { s.count = 4; }},
        {"Dictionary data: count out of range", [](IntDictionary::State& s) { s.freeCount = -1; }},
        {"Dictionary data: broken free list", [](IntDictionary::State& s) { s.freeList = 2; }},
        {"Dictionary data: broken free list", [](IntDictionary::State& s) { s.freeList = 7; }},
        {"Dictionary data: broken free list", [](IntDictionary::State& s) { s.next[1] = 1; }},
        {"Dictionary data: broken free list", [](IntDictionary::State& s) { s.freeCount = 0; }},
        {"Dictionary data: duplicate key 1", [](IntDictionary::State& s) { s.keys[2] = 1; }},
    };
    for (const auto& c : cases) {
        // A new copy for each case, so one corruption does not carry over into the next.
        IntDictionary::State state = good;
        c.corrupt(state);
        ExpectError<std::invalid_argument>([&] { IntDictionary::FromState(state); }, c.text);
    }
}

}  // namespace
