#pragma once
#include <string>

#include "engine/Audio/AudioClip.h"
#include "engine/Audio/SynthRecipe.h"

namespace Engine {

// Turns a SynthRecipe into an AudioClip, so the game ships recipes instead of audio files.
// Output is deterministic (noise uses a fixed seed per note) and passes a soft limiter, so no
// sample reaches 1.0 in magnitude whatever the gains add up to.
class Synth {
public:
    // Renders the recipe as a mono clip named `clipName`. A looping recipe is exactly `beats` long
    // and notes that ring past its end continue from its start, so the loop joins without a click.
    static AudioClip Render(const SynthRecipe& recipe, std::string clipName,
                            int frequency = AudioClip::kDefaultFrequency);
    // Seconds the rendered clip will last.
    static float Length(const SynthRecipe& recipe);
    // The soft limiter: identity below 0.8, then bending smoothly towards (never reaching) 0.99.
    static float SoftLimit(float x);
};

}  // namespace Engine
