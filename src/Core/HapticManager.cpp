/*
 * Turns a kind of feedback into a preset and plays it, at a limited rate. The time test comes
 * first, then the lookup for the running platform; a kind without a preset ends there silently.
 */
#include "Core/HapticManager.h"

#include <string>

#include "engine/Platform/Application.h"
#include "engine/Platform/HapticsFeedback.h"
#include "engine/Time/Time.h"

namespace Quillmoor::Core {

std::optional<Engine::HapticPreset> HapticManager::PresetFor(Haptics _HapticType, std::string_view platform) {
    using Engine::HapticPreset;
    switch (_HapticType) {
        case Haptics::Success:
            return HapticPreset::Success;
        case Haptics::LightImpact:
            return HapticPreset::LightImpact;
        case Haptics::MediumImpact:
            return HapticPreset::MediumImpact;
        case Haptics::HeavyImpact:
            return HapticPreset::HeavyImpact;
        // Android motors have no rigid pattern; the medium one is the closest.
        case Haptics::RigidImpact:
            return platform == "Android" ? HapticPreset::MediumImpact : HapticPreset::RigidImpact;
        case Haptics::Selection:
        case Haptics::Warning:
        case Haptics::Failure:
        case Haptics::SoftImpact:
        case Haptics::None:
            return std::nullopt;
    }
    // Reached only by a number cast to Haptics that matches no enumerator.
    return std::nullopt;
}

void HapticManager::SetVibration(Haptics _HapticType) {
    const float now = Engine::Time::time;
    // After a request accepted at 10.00, one at 10.03 is dropped and one at 10.06 goes through.
    // Dropped requests leave the stored time alone, so a steady stream still plays.
    if (now < s_InitialTime + s_HapticInterval) return;
    s_InitialTime = now;
    if (const auto preset = PresetFor(_HapticType, Engine::Application::platform()))
        Engine::HapticsFeedback::Play(*preset);
}

}  // namespace Quillmoor::Core
