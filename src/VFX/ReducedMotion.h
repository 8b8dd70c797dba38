#pragma once

// Calmer motion for players who are bothered by it: camera jumps become straight glides, and
// confetti, sparks, trails and sprayed pieces come out thinner. One choice for the whole game,
// read when each move or effect starts, so a change shows from the next one on.
class ReducedMotion {
public:
    // The share of particles and sprayed pieces kept while it is on.
    static constexpr float kEffectShare = 0.3f;

    static bool IsEnabled() { return s_Enabled; }
    // Also thins every particle emitter of the engine at once.
    static void SetEnabled(bool _Enabled);
    // How many of an effect's `_Authored` pieces to make now: all of them, or the lighter share
    // (at least one of an effect that has any).
    static int Count(int _Authored);

private:
    static bool s_Enabled;
};
