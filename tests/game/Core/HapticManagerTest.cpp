/*
 * Checks which haptic requests are felt and as which preset. Feel() plays a timed list of requests
 * against a recording backend and returns what reached it, so the timing tests compare plain
 * lists. The platform, the backend and the manager's last request time are shared statics, so each
 * run sets them up afresh and resets the backend and platform when done.
 */
#include <gtest/gtest.h>

#include "Core/HapticManager.h"
#include "engine/Core/World.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/HapticsFeedback.h"
#include "engine/Platform/HapticsRecordingBackend.h"

using Engine::HapticPreset;
using Quillmoor::Core::HapticManager;
using Quillmoor::Core::Haptics;

namespace {

struct Request {
    int frame;  // frames of 1/75 s since the start
    Haptics kind;
};

// Plays the requests at their frames and returns the presets felt.
std::vector<HapticPreset> Feel(const std::vector<Request>& requests, const char* platform = "Linux") {
    Engine::World world;
    Engine::Application::SetPlatformOverride(platform);
    Engine::HapticsFeedback::Reset();
    auto backend = std::make_unique<Engine::HapticsRecordingBackend>();
    // Ownership moves to HapticsFeedback below, so this pointer is kept to read the recording, and
    // it's read before the closing Reset.
    const auto* recorder = backend.get();
    Engine::HapticsFeedback::SetBackend(std::move(backend));
    // This static outlives a run; left over from an earlier one, it could block the first request.
    HapticManager::s_InitialTime = 0.0f;

    int frame = 0;
    for (const Request& r : requests) {
        // Frames are counted from the start, so only the difference is stepped: 75, then 77, steps
        // 75 and 2. Requests must be listed in rising order.
        world.StepFrames(r.frame - frame);
        frame = r.frame;
        HapticManager::SetVibration(r.kind);
    }
    std::vector<HapticPreset> felt;
    for (const auto& entry : recorder->Played()) felt.push_back(entry.preset);
    Engine::HapticsFeedback::Reset();
    Engine::Application::Reset();
    return felt;
}

}  // namespace

TEST(HapticManager, RequestsCloserThanTheIntervalAreDropped) {
    using enum Haptics;
    using P = std::vector<HapticPreset>;
    // At 75 frames a second 0.05 s is 3.75 frames, so a gap of 3 is dropped and 4 passes. In the
    // last case frame 79 is 4 after the accepted 75, though only 2 after the dropped 77.
    const struct {
        const char* what;
        std::vector<Request> requests;
        P felt;
    } cases[] = {
        {"two rigid 0.027 s apart", {{75, RigidImpact}, {77, RigidImpact}}, P{HapticPreset::RigidImpact}},
        {"two rigid 0.067 s apart",
         {{75, RigidImpact}, {80, RigidImpact}},
         P{HapticPreset::RigidImpact, HapticPreset::RigidImpact}},
        {"soft plays nothing yet blocks the next", {{75, SoftImpact}, {76, MediumImpact}}, P{}},
        {"the first request within 0.05 s of the start", {{3, HeavyImpact}}, P{}},
        {"just after 0.05 s from the start", {{4, HeavyImpact}}, P{HapticPreset::HeavyImpact}},
        {"a dropped request does not move the window",
         {{75, LightImpact}, {77, LightImpact}, {79, Success}},
         P{HapticPreset::LightImpact, HapticPreset::Success}},
    };
    for (const auto& c : cases) EXPECT_EQ(Feel(c.requests), c.felt) << c.what;
}

TEST(HapticManager, RigidImpactIsMediumOnAndroid) {
    // Only Android swaps the rigid preset for the medium one; iOS keeps it.
    EXPECT_EQ(Feel({{75, Haptics::RigidImpact}}, "Android"), std::vector<HapticPreset>{HapticPreset::MediumImpact});
    EXPECT_EQ(Feel({{75, Haptics::RigidImpact}}, "iOS"), std::vector<HapticPreset>{HapticPreset::RigidImpact});
}

TEST(HapticManager, KindsToPresets) {
    using enum Haptics;
    // An empty preset means the kind plays nothing.
    const std::pair<Haptics, std::optional<HapticPreset>> table[] = {
        {Selection, std::nullopt},
        {Success, HapticPreset::Success},
        {Warning, std::nullopt},
        {Failure, std::nullopt},
        {LightImpact, HapticPreset::LightImpact},
        {MediumImpact, HapticPreset::MediumImpact},
        {HeavyImpact, HapticPreset::HeavyImpact},
        {RigidImpact, HapticPreset::RigidImpact},
        {SoftImpact, std::nullopt},
        {None, std::nullopt},
    };
    // Looked up for iOS, where RigidImpact keeps its own preset.
    for (const auto& [kind, preset] : table)
        EXPECT_EQ(HapticManager::PresetFor(kind, "iOS"), preset) << static_cast<int>(kind);
    // Holds the number itself, so a reordering that moves None fails here.
    EXPECT_EQ(static_cast<int>(None), 9);
}
