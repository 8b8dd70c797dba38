/*
 * Checks the prime sizes used for hash arrays: the lookup of a size, the growth step, the
 * primality test, the table itself and the error texts. The tests are independent and drive static
 * functions from small tables of cases.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "Utilities/PrimeHelper.h"

namespace {

TEST(PrimeHelper, GetPrimeTakesTheFirstSizeAtLeastMin) {
    const struct {
        int min;
        int expected;
    } cases[] = {
        {0, 3},
        {3, 3},
        {4, 7},
        {8, 11},
        {7199369, 7199369},
        {7199370, 7199371},  // beyond the table: searched
        {7200493, 7200511},  // 7200493 is prime, but 7200492 is a multiple of 101
    };
    for (const auto& c : cases) EXPECT_EQ(PrimeHelper::GetPrime(c.min), c.expected) << "min " << c.min;
}

// Doubles, then takes the next size: 3 gives 6 and so 7, 17 gives 34 and so 37. Doubling
// 1100000000 goes past the largest int, 2147483647, so the result is the cap.
TEST(PrimeHelper, ExpandPrimeDoublesToTheNextSizeAndStopsAtTheCap) {
    const struct {
        int oldSize;
        int expected;
    } cases[] = {
        {3, 7}, {7, 17}, {17, 37}, {37, 89}, {1100000000, PrimeHelper::MaxPrimeArrayLength},
    };
    for (const auto& c : cases) EXPECT_EQ(PrimeHelper::ExpandPrime(c.oldSize), c.expected) << "old size " << c.oldSize;
}

// 9 and 25 are squares of primes, which a divisor loop must reach the root to reject. 2147483647
// is prime and the largest int.
TEST(PrimeHelper, IsPrime) {
    const struct {
        int n;
        bool prime;
    } cases[] = {
        {-7, false},     {0, false},       {1, false},         {2, true},
        {3, true},       {4, false},       {9, false},         {25, false},
        {7199369, true}, {7199367, false}, {2147483647, true}, {PrimeHelper::MaxPrimeArrayLength, true},
    };
    for (const auto& c : cases) EXPECT_EQ(PrimeHelper::IsPrime(c.n), c.prime) << c.n;
}

// The order matters because GetPrime takes the first entry that is at least min.
TEST(PrimeHelper, TableIsAscendingPrimes) {
    for (int i = 0; i < PrimeHelper::PrimeCount; ++i) {
        EXPECT_TRUE(PrimeHelper::IsPrime(PrimeHelper::Primes[i])) << PrimeHelper::Primes[i];
        if (i > 0) {
            EXPECT_LT(PrimeHelper::Primes[i - 1], PrimeHelper::Primes[i]);
        }
    }
}

TEST(PrimeHelper, BadSizesFailWithTheirText) {
    const struct {
        int (*call)(int);
        int argument;
        const char* text;
    } cases[] = {
        {&PrimeHelper::GetPrime, -1, "min < 0"},
        {&PrimeHelper::ExpandPrime, -1, "oldSize < 0"},
        // Nothing larger than the cap fits an int.
        {&PrimeHelper::ExpandPrime, PrimeHelper::MaxPrimeArrayLength, "min < 0"},
    };
    for (const auto& c : cases) {
        try {
            c.call(c.argument);
            ADD_FAILURE() << "no error for " << c.argument;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), c.text);
        }
    }
}

}  // namespace
