#pragma once
#include <cstdint>

#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"

namespace Engine {

// The game's one random number generator (PCG32), shared by everything that draws. It starts from
// DefaultSeed, so a run that never reseeds is the same run every time; InitState(seed) puts it back
// to the exact state that seed gives, so a seeded replay draws the same numbers again.
// Not thread-safe: draw from the game thread only.
class Random {
public:
    Random() = delete;

    // The seed the generator holds at program start.
    static constexpr std::uint32_t DefaultSeed = 0x5EEDu;

    // The generator's full state, for saving and restoring a stream mid-way.
    struct State {
        std::uint64_t s = 0;
        constexpr bool operator==(const State&) const = default;
    };

    // Reseeds: after InitState(n) the draws are always the same sequence.
    static void InitState(std::uint32_t seed);
    static State GetState();
    static void SetState(State state);

    // Uniform integer in [a, b): b itself is never returned. With a == b, returns a. With b < a the
    // range is read the other way round, (b, a]: a can come up, b cannot.
    static int Range(int a, int b);
    // Uniform float in [a, b], both ends included (a > b works too: [b, a]).
    static float Range(float a, float b);
    // Uniform float in [0, 1], both ends included.
    static float value();
    // Uniform point in the ball of radius 1 (surface included).
    static Vector3 insideUnitSphere();
    // Uniform point in the disc of radius 1 (edge included).
    static Vector2 insideUnitCircle();
};

}  // namespace Engine
