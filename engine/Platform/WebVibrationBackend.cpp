#include "engine/Platform/WebVibrationBackend.h"

#include <emscripten/emscripten.h>

namespace Engine {

int WebVibrationBackend::DurationFor(HapticPreset preset) {
    // A phone motor has one strength: impacts differ by length, notifications last longer so
    // they read as messages rather than taps.
    switch (preset) {
        case HapticPreset::Selection:
            return 10;
        case HapticPreset::LightImpact:
            return 15;
        case HapticPreset::RigidImpact:
            return 20;
        case HapticPreset::MediumImpact:
            return 25;
        case HapticPreset::SoftImpact:
            return 30;
        case HapticPreset::HeavyImpact:
            return 40;
        case HapticPreset::Success:
            return 80;
        case HapticPreset::Warning:
            return 120;
        case HapticPreset::Failure:
            return 200;
    }
    return 0;
}

void WebVibrationBackend::Play(HapticPreset preset) {
    const int ms = DurationFor(preset);
    if (ms <= 0) return;
    // clang-format off
    EM_ASM({
        if (typeof navigator !== 'undefined' && navigator.vibrate) {
            try { navigator.vibrate($0); } catch (e) {}
        }
    }, ms);
    // clang-format on
}

}  // namespace Engine
