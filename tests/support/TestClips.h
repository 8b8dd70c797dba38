#pragma once
// A clip of steady level for the audio suites: `seconds` long at `sampleRate` samples a second.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/Audio/AudioClip.h"

namespace testing_support {

inline std::shared_ptr<const Engine::AudioClip> Clip(const char* name, float seconds, int sampleRate = 1000,
                                                     float level = 0.1f) {
    return std::make_shared<const Engine::AudioClip>(
        name, std::vector<float>(static_cast<std::size_t>(seconds * static_cast<float>(sampleRate)), level),
        sampleRate);
}

}  // namespace testing_support
