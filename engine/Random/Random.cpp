#include "engine/Random/Random.h"

namespace Engine {

namespace {

// PCG32 (XSH RR output) on one fixed stream: 64 bits of state, small, fast and well distributed,
// and its state is one integer, so saving it is trivial.
constexpr std::uint64_t kMultiplier = 6364136223846793005ull;
constexpr std::uint64_t kIncrement = 1442695040888963407ull;

constexpr std::uint64_t Advance(std::uint64_t s) { return s * kMultiplier + kIncrement; }

constexpr std::uint64_t Seeded(std::uint32_t seed) { return Advance(Advance(0) + seed); }

std::uint64_t s_State = Seeded(Random::DefaultSeed);

std::uint32_t Next() {
    const std::uint64_t old = s_State;
    s_State = Advance(old);
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// Uniform in [0, span) for span >= 1, without modulo bias (Lemire's multiply-and-reject).
std::uint32_t Below(std::uint32_t span) {
    std::uint64_t m = static_cast<std::uint64_t>(Next()) * span;
    auto low = static_cast<std::uint32_t>(m);
    if (low < span) {
        const std::uint32_t threshold = (0u - span) % span;
        while (low < threshold) {
            m = static_cast<std::uint64_t>(Next()) * span;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<std::uint32_t>(m >> 32u);
}

// [-1, 1] inclusive, on the same even grid as value().
float Signed() { return Random::value() * 2.0f - 1.0f; }

}  // namespace

void Random::InitState(std::uint32_t seed) { s_State = Seeded(seed); }

Random::State Random::GetState() { return State{s_State}; }

void Random::SetState(State state) { s_State = state.s; }

int Random::Range(int a, int b) {
    if (a == b) return a;
    // Differences go through 64 bits: the span of [INT_MIN, INT_MAX) does not fit an int.
    const std::int64_t lo = a, hi = b;
    if (a < b) return static_cast<int>(lo + Below(static_cast<std::uint32_t>(hi - lo)));
    return static_cast<int>(lo - Below(static_cast<std::uint32_t>(lo - hi)));
}

float Random::Range(float a, float b) {
    const float v = value();
    // This form hits both ends exactly and cannot overflow for ends of opposite sign; the clamp
    // catches the last ulp of rounding in between.
    const float r = a * (1.0f - v) + b * v;
    const float lo = a < b ? a : b, hi = a < b ? b : a;
    return r < lo ? lo : (r > hi ? hi : r);
}

float Random::value() {
    // 24 bits fill a float's mantissa; dividing by 2^24 - 1 (not 2^24) lets 1 itself come up.
    return static_cast<float>(Next() >> 8u) / 16777215.0f;
}

Vector3 Random::insideUnitSphere() {
    // Rejection from the cube keeps the density even; about half the tries are kept.
    for (;;) {
        const Vector3 p(Signed(), Signed(), Signed());
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        const float x = Signed(), y = Signed();
        if (x * x + y * y <= 1.0f) return {x, y};
    }
}

}  // namespace Engine
