/*
 * Play has EnsureController find a usable controller, looks up the pulse with RumbleFor and hands
 * it to SDL, and each outcome ends in a log line. The search runs again on each request while no
 * controller is open, so one plugged in later can be picked up. The constructor and destructor
 * pair the start and stop of SDL's controller subsystem around all of this.
 */
#include "engine/Platform/HapticsControllerBackend.h"

#include <SDL.h>

#include <string>

#include "engine/Core/Debug.h"

namespace Engine {

namespace {
SDL_GameController* AsController(void* handle) { return static_cast<SDL_GameController*>(handle); }
}  // namespace

HapticsControllerBackend::HapticsControllerBackend() {
    // SDL counts subsystem initialisations, so this coexists with the window's own SDL_Init.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        // Remembered so that the destructor quits only what was started; an extra quit would take
        // away a count held elsewhere.
        m_SubsystemReady = true;
    } else {
        Debug::LogWarning(std::string("haptics: no game controller support: ") + SDL_GetError());
    }
}

HapticsControllerBackend::~HapticsControllerBackend() {
    // Closed first, while the subsystem that the handle belongs to is still running.
    if (m_Controller) SDL_GameControllerClose(AsController(m_Controller));
    if (m_SubsystemReady) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Each row is low motor, high motor, milliseconds. RigidImpact's {0x3000, 0xFFFF, 25} runs the
// high motor at its full 65535 and the low one at 12288, under a fifth, for 25 ms.
HapticsControllerBackend::Rumble HapticsControllerBackend::RumbleFor(HapticPreset preset) {
    // Impacts are short; Rigid is sharp (high-frequency motor), Soft is dull (low-frequency motor);
    // the notification patterns last longer so that they read as messages rather than taps.
    switch (preset) {
        case HapticPreset::Selection:
            return {0x0000, 0x2800, 20};
        case HapticPreset::LightImpact:
            return {0x2000, 0x4000, 30};
        case HapticPreset::MediumImpact:
            return {0x5000, 0x7000, 45};
        case HapticPreset::HeavyImpact:
            return {0xA000, 0xC000, 60};
        case HapticPreset::RigidImpact:
            return {0x3000, 0xFFFF, 25};
        case HapticPreset::SoftImpact:
            return {0x6000, 0x2000, 50};
        case HapticPreset::Success:
            return {0x4000, 0x8000, 120};
        case HapticPreset::Warning:
            return {0x8000, 0x8000, 160};
        case HapticPreset::Failure:
            return {0xC000, 0xA000, 250};
    }
    // A value outside the enum gets zero strength, which SDL takes as stopping the rumble.
    return {};
}

bool HapticsControllerBackend::EnsureController() {
    if (!m_SubsystemReady) return false;
    if (m_Controller) {
        // The handle outlives an unplugged device, so it is checked on each call and closed before
        // searching again.
        if (SDL_GameControllerGetAttached(AsController(m_Controller))) return true;
        SDL_GameControllerClose(AsController(m_Controller));
        m_Controller = nullptr;
    }
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        if (!SDL_IsGameController(i)) continue;
        // A controller that fails to open is passed over and the next one is tried.
        if (SDL_GameController* controller = SDL_GameControllerOpen(i)) {
            m_Controller = controller;
            // SDL may return null here, which must not reach std::string.
            const char* name = SDL_GameControllerName(controller);
            Debug::Log(std::string("haptics: using controller ") + (name ? name : "(unnamed)"));
            return true;
        }
    }
    return false;
}

void HapticsControllerBackend::Play(HapticPreset preset) {
    const std::string name(HapticPresetName(preset));
    if (!EnsureController()) {
        Debug::Log("haptics: " + name + " not felt (no controller)");
        return;
    }
    const Rumble rumble = RumbleFor(preset);
    // Returns without waiting for the pulse to end; a new call replaces one still running.
    if (SDL_GameControllerRumble(AsController(m_Controller), rumble.lowFrequency, rumble.highFrequency,
                                 rumble.durationMs) != 0) {
        Debug::Log("haptics: " + name + " not felt (controller cannot rumble)");
        return;
    }
    Debug::Log("haptics: rumble " + name + " for " + std::to_string(rumble.durationMs) + " ms");
}

}  // namespace Engine
