#include "engine/Platform/HapticsFeedback.h"

#include <string>
#include <utility>

#include "engine/Core/Debug.h"

namespace Engine {

namespace {
bool g_Enabled = true;
std::unique_ptr<HapticsBackend> g_Backend;
}  // namespace

void HapticsFeedback::Play(HapticPreset preset) {
    const std::string name(HapticPresetName(preset));
    if (!g_Enabled) {
        Debug::Log("haptics: " + name + " skipped (disabled)");
        return;
    }
    Debug::Log("haptics: play " + name);
    if (g_Backend) g_Backend->Play(preset);
}

void HapticsFeedback::SetEnabled(bool enabled) {
    if (enabled != g_Enabled) Debug::Log(enabled ? "haptics: enabled" : "haptics: disabled");
    g_Enabled = enabled;
}

bool HapticsFeedback::IsEnabled() { return g_Enabled; }

std::unique_ptr<HapticsBackend> HapticsFeedback::SetBackend(std::unique_ptr<HapticsBackend> backend) {
    return std::exchange(g_Backend, std::move(backend));
}

HapticsBackend* HapticsFeedback::Backend() { return g_Backend.get(); }

void HapticsFeedback::Reset() {
    g_Enabled = true;
    g_Backend.reset();
}

}  // namespace Engine
