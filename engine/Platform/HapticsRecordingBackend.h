#pragma once
#include <vector>

#include "engine/Platform/HapticsBackend.h"
#include "engine/Platform/HapticsPreset.h"

namespace Engine {

// A backend that feels nothing and remembers every preset it was asked to play, with the game time.
class HapticsRecordingBackend final : public HapticsBackend {
public:
    struct Entry {
        HapticPreset preset = HapticPreset::Selection;
        float time = 0.0f;  // Time::time when it played
        bool operator==(const Entry&) const = default;
    };

    void Play(HapticPreset preset) override;

    // Everything played so far, oldest first.
    const std::vector<Entry>& Played() const { return m_Played; }
    void Clear() { m_Played.clear(); }

private:
    std::vector<Entry> m_Played;
};

}  // namespace Engine
