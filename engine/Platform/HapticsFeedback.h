#pragma once
#include <memory>

#include "engine/Platform/HapticsBackend.h"
#include "engine/Platform/HapticsPreset.h"

namespace Engine {

// The haptics library the game talks to: plays preset patterns through the installed backend,
// behind one global enable switch. Main thread only.
class HapticsFeedback {
public:
    // Plays the preset unless haptics are disabled; every request is logged. No backend: nothing felt.
    static void Play(HapticPreset preset);

    // The global switch (on at start-up). While off, Play does nothing.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    // Installs the backend (owned from now on); returns the previous one. Pass nullptr to remove.
    static std::unique_ptr<HapticsBackend> SetBackend(std::unique_ptr<HapticsBackend> backend);
    // The installed backend or nullptr; valid until the next SetBackend or Reset.
    static HapticsBackend* Backend();

    // Back to start-up state: enabled, no backend. For tests.
    static void Reset();
};

}  // namespace Engine
