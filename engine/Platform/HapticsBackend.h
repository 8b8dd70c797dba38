#pragma once
#include "engine/Platform/HapticsPreset.h"

namespace Engine {

// Something that can make the device vibrate: a motor, a game controller, or a recorder in tests.
// The enable switch is checked before a backend is asked, so a backend always plays.
class HapticsBackend {
public:
    virtual ~HapticsBackend() = default;
    virtual void Play(HapticPreset preset) = 0;
};

}  // namespace Engine
