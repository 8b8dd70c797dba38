#pragma once
#include "engine/Platform/HapticsBackend.h"
#include "engine/Platform/HapticsPreset.h"

namespace Engine {

// The browser backend: the page's vibration call (navigator.vibrate), which phones' browsers
// answer with the motor; where the browser has no such call (desktop, iPhone) nothing is felt.
// Only in the browser build.
class WebVibrationBackend final : public HapticsBackend {
public:
    void Play(HapticPreset preset) override;
    // How long the motor runs for a preset, in milliseconds.
    static int DurationFor(HapticPreset preset);
};

}  // namespace Engine
