/*
 * The static methods share one switch and one owned backend, both kept at file level. Play logs
 * the request first and then forwards it, so a request leaves its line even when no backend is
 * installed.
 */
#include "engine/Platform/HapticsFeedback.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "engine/Core/Debug.h"

namespace Engine {

namespace {
bool g_Enabled = true;
std::unique_ptr<HapticsBackend> g_Backend;
}  // namespace

namespace {
// Every drop and tap vibrates: its log line is put together on the stack, not in a new string.
void LogRequest(std::string_view head, std::string_view name, std::string_view tail) {
    char line[96];
    std::size_t n = 0;
    for (const std::string_view part : {head, name, tail}) {
        // Takes only what still fits, so a text past 96 bytes is cut off. "haptics: play " and
        // "RigidImpact" use 14 + 11 = 25.
        const std::size_t take = std::min(part.size(), sizeof line - n);
        std::memcpy(line + n, part.data(), take);
        n += take;
    }
    // The length goes along because the buffer has no terminating zero.
    Debug::Log(std::string_view(line, n));
}
}  // namespace

void HapticsFeedback::Play(HapticPreset preset) {
    const std::string_view name = HapticPresetName(preset);
    if (!g_Enabled) {
        LogRequest("haptics: ", name, " skipped (disabled)");
        return;
    }
    LogRequest("haptics: play ", name, "");
    if (g_Backend) g_Backend->Play(preset);
}

void HapticsFeedback::SetEnabled(bool enabled) {
    // Compared before the assignment, so setting the same state again logs nothing.
    if (enabled != g_Enabled) Debug::Log(enabled ? "haptics: enabled" : "haptics: disabled");
    g_Enabled = enabled;
}

bool HapticsFeedback::IsEnabled() { return g_Enabled; }

std::unique_ptr<HapticsBackend> HapticsFeedback::SetBackend(std::unique_ptr<HapticsBackend> backend) {
    // A caller that ignores the result destroys the previous backend right there.
    return std::exchange(g_Backend, std::move(backend));
}

HapticsBackend* HapticsFeedback::Backend() { return g_Backend.get(); }

void HapticsFeedback::Reset() {
    g_Enabled = true;
    g_Backend.reset();
}

}  // namespace Engine
