#pragma once
#include "engine/Platform/HapticsBackend.h"
#include "engine/Platform/HapticsPreset.h"

namespace Engine {

// The desktop backend: rumbles the first connected game controller, one short pulse per preset
// whose strength and length follow the preset. With no controller (or no controller support)
// requests are only logged.
class HapticsControllerBackend final : public HapticsBackend {
public:
    // Strength of the two rumble motors (0..65535) and how long they run.
    struct Rumble {
        unsigned short lowFrequency = 0;
        unsigned short highFrequency = 0;
        unsigned int durationMs = 0;
    };

    HapticsControllerBackend();
    ~HapticsControllerBackend() override;
    HapticsControllerBackend(const HapticsControllerBackend&) = delete;
    HapticsControllerBackend& operator=(const HapticsControllerBackend&) = delete;

    void Play(HapticPreset preset) override;

    // The pulse a preset is played as.
    static Rumble RumbleFor(HapticPreset preset);

private:
    // Opens a controller if none is open or the open one was unplugged; false when there is none.
    bool EnsureController();

    bool m_SubsystemReady = false;
    void* m_Controller = nullptr;  // SDL_GameController*, opened lazily
};

}  // namespace Engine
