#include "Utilities/PrimeHelper.h"

#include <climits>
#include <cmath>
#include <stdexcept>

const int PrimeHelper::Primes[PrimeHelper::PrimeCount] = {
    3,      7,       11,      17,      23,      29,      37,      47,      59,      71,      89,      107,
    131,    163,     197,     239,     293,     353,     431,     521,     631,     761,     919,     1103,
    1327,   1597,    1931,    2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
    12143,  14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,   62851,   75431,   90523,
    108631, 130363,  156437,  187751,  225307,  270371,  324449,  389357,  467237,  560689,  672827,  807403,
    968897, 1162687, 1395263, 1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};

int PrimeHelper::GetPrime(const int min) {
    if (min < 0) throw std::invalid_argument("min < 0");
    for (const int prime : Primes) {
        if (prime >= min) return prime;
    }
    // Beyond the table. Sizes with (size - 1) divisible by 101 are skipped: they hash poorly
    // with the default hash of small consecutive keys.
    for (int candidate = min | 1; candidate < INT_MAX; candidate += 2) {
        if (IsPrime(candidate) && (candidate - 1) % 101 != 0) return candidate;
    }
    return min;
}

bool PrimeHelper::IsPrime(const int n) {
    // Below 2 nothing is prime; this also keeps negative numbers away from the square root.
    if (n < 2) return false;
    if ((n & 1) == 0) return n == 2;
    long long limit = static_cast<long long>(std::sqrt(static_cast<double>(n)));
    while (limit * limit > n) --limit;
    while ((limit + 1) * (limit + 1) <= n) ++limit;
    for (long long divisor = 3; divisor <= limit; divisor += 2) {
        if (n % divisor == 0) return false;
    }
    return true;
}

int PrimeHelper::ExpandPrime(const int oldSize) {
    if (oldSize < 0) throw std::invalid_argument("oldSize < 0");
    // Doubling in unsigned arithmetic cannot overflow; a doubled size past the cap clamps to it,
    // and a size already at the cap becomes negative here, which GetPrime rejects.
    const unsigned doubled = 2u * static_cast<unsigned>(oldSize);
    if (doubled > static_cast<unsigned>(MaxPrimeArrayLength) && oldSize < MaxPrimeArrayLength)
        return MaxPrimeArrayLength;
    return GetPrime(static_cast<int>(doubled));
}
