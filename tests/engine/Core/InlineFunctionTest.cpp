#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "engine/Core/InlineFunction.h"

using Engine::InlineFunction;

// Captures go where they fit and come back exactly once: a shared_ptr captured by small and by
// large callables counts every copy, move and destruction.
TEST(InlineFunction, CapturesLiveAsLongAsTheirCallable) {
    auto token = std::make_shared<int>(7);
    std::array<char, 200> big{};  // too large for the inline room: held on the heap
    big[0] = 1;
    {
        InlineFunction<int()> small = [token] { return *token; };
        InlineFunction<int()> large = [token, big] { return *token + big[0]; };
        EXPECT_EQ(token.use_count(), 3);
        InlineFunction<int()> smallCopy = small;
        InlineFunction<int()> largeCopy = large;
        EXPECT_EQ(token.use_count(), 5);
        InlineFunction<int()> moved = std::move(small);
        EXPECT_FALSE(small);
        EXPECT_EQ(token.use_count(), 5);
        EXPECT_EQ(moved(), 7);
        EXPECT_EQ(largeCopy(), 8);
        largeCopy = moved;  // replaces the heap one
        EXPECT_EQ(token.use_count(), 5);
        largeCopy = nullptr;
        EXPECT_EQ(token.use_count(), 4);
        moved = std::move(large);
        EXPECT_EQ(moved(), 8);
        EXPECT_EQ(token.use_count(), 3);
    }
    EXPECT_EQ(token.use_count(), 1);
}

// Empty stays empty: a default one, an empty std::function and a null function pointer.
TEST(InlineFunction, EmptySourcesMakeAnEmptyCallable) {
    InlineFunction<void()> none;
    InlineFunction<void()> fromEmpty = std::function<void()>{};
    void (*nullPointer)() = nullptr;
    InlineFunction<void()> fromNull = nullPointer;
    EXPECT_FALSE(none);
    EXPECT_FALSE(fromEmpty);
    EXPECT_FALSE(fromNull);
    EXPECT_TRUE(none == nullptr);
    EXPECT_THROW(none(), std::bad_function_call);
    int calls = 0;
    InlineFunction<void(int)> add = [&calls](int n) { calls += n; };
    InlineFunction<void(int)> wrapped = std::function<void(int)>(add);
    wrapped(2);
    add(3);
    EXPECT_EQ(calls, 5);
}
