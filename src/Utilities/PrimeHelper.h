#pragma once

// Prime table sizes for SerializableDictionary: the arrays always have one of these lengths,
// so growth walks 3 -> 7 -> 17 -> 37 ... and bucket indices spread well under "hash mod size".
class PrimeHelper {
public:
    static constexpr int PrimeCount = 72;
    // Largest array length the dictionary grows to on its own.
    static constexpr int MaxPrimeArrayLength = 2146435069;

    // The sizes used before falling back to searching for a prime.
    static const int Primes[PrimeCount];

    // Smallest table size >= min. Throws std::invalid_argument("min < 0") for negative min.
    static int GetPrime(int min);
    // Whether n is prime; numbers below 2 are not.
    static bool IsPrime(int n);
    // Next size after oldSize: about double, capped at MaxPrimeArrayLength.
    // Throws std::invalid_argument for a negative oldSize or when nothing larger fits an int.
    static int ExpandPrime(int oldSize);
};
