/*
 * Checks the global haptics switchboard and the controller backend's rumble table. The fixture
 * installs a recording backend and a log sink, so a test can play presets and then look at what
 * reached the backend and what was logged. HapticsFeedback, Time and Debug are global state, so
 * each fixture test starts from a reset and puts the sink back at the end. The controller backend
 * tests do without the fixture and call the backend directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Core/Debug.h"
#include "engine/Platform/HapticsControllerBackend.h"
#include "engine/Platform/HapticsFeedback.h"
#include "engine/Platform/HapticsRecordingBackend.h"
#include "engine/Time/Time.h"

namespace Engine {
namespace {

using Entry = HapticsRecordingBackend::Entry;

class HapticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        HapticsFeedback::Reset();
        Time::Reset();
        Debug::SetQuiet(true);
        // The sink writes into this fixture, so it must not outlive it. The previous sink is kept
        // here for TearDown to restore.
        m_PreviousSink = Debug::SetSink([this](Debug::Level, std::string_view line) { m_Log.emplace_back(line); });
        auto recorder = std::make_unique<HapticsRecordingBackend>();
        // Taken before the move, because HapticsFeedback owns the recorder afterwards.
        m_Recorder = recorder.get();
        HapticsFeedback::SetBackend(std::move(recorder));
    }
    void TearDown() override {
        HapticsFeedback::Reset();
        Time::Reset();
        // Restored after the resets, so that anything they log still goes to a living m_Log.
        Debug::SetSink(std::move(m_PreviousSink));
        Debug::SetQuiet(false);
    }

    // Not owned. It is valid only while the recorder is installed, or while a test holds the
    // backend that SetBackend returned.
    HapticsRecordingBackend* m_Recorder = nullptr;
    std::vector<std::string> m_Log;
    Debug::Sink m_PreviousSink;
};

TEST_F(HapticsTest, RecordsPresetsInOrderWithGameTime) {
    HapticsFeedback::Play(HapticPreset::RigidImpact);
    // The first preset was stamped 0 and the next two share 0.5, so the order must come from the
    // calls and not from the times.
    Time::time = 0.5f;
    HapticsFeedback::Play(HapticPreset::SoftImpact);
    HapticsFeedback::Play(HapticPreset::RigidImpact);

    const std::vector<Entry> expected = {
        {HapticPreset::RigidImpact, 0.0f}, {HapticPreset::SoftImpact, 0.5f}, {HapticPreset::RigidImpact, 0.5f}};
    EXPECT_EQ(m_Recorder->Played(), expected);
}

TEST_F(HapticsTest, DisabledSwitchPlaysNothingUntilEnabledAgain) {
    EXPECT_TRUE(HapticsFeedback::IsEnabled());
    HapticsFeedback::SetEnabled(false);
    EXPECT_FALSE(HapticsFeedback::IsEnabled());
    HapticsFeedback::Play(HapticPreset::Success);
    HapticsFeedback::Play(HapticPreset::HeavyImpact);
    EXPECT_TRUE(m_Recorder->Played().empty());

    HapticsFeedback::SetEnabled(true);
    HapticsFeedback::Play(HapticPreset::Success);
    // One entry, not three: presets played while disabled are dropped, not queued for later.
    ASSERT_EQ(m_Recorder->Played().size(), 1u);
    EXPECT_EQ(m_Recorder->Played()[0].preset, HapticPreset::Success);
}

// The settings panel plays Warning and only then switches haptics off, so the warning is felt.
TEST_F(HapticsTest, WarningBeforeDisablingIsStillPlayed) {
    HapticsFeedback::Play(HapticPreset::Warning);
    HapticsFeedback::SetEnabled(false);
    HapticsFeedback::Play(HapticPreset::Success);
    ASSERT_EQ(m_Recorder->Played().size(), 1u);
    EXPECT_EQ(m_Recorder->Played()[0].preset, HapticPreset::Warning);
}

TEST_F(HapticsTest, EveryRequestIsLoggedEvenWhenDisabled) {
    HapticsFeedback::Play(HapticPreset::MediumImpact);
    HapticsFeedback::SetEnabled(false);
    HapticsFeedback::Play(HapticPreset::LightImpact);

    // Matches whole lines, so the wording of the log messages is part of what is tested.
    auto logged = [this](const std::string& whole) {
        return std::find(m_Log.begin(), m_Log.end(), whole) != m_Log.end();
    };
    EXPECT_TRUE(logged("haptics: play MediumImpact"));
    EXPECT_TRUE(logged("haptics: LightImpact skipped (disabled)"));
}

TEST_F(HapticsTest, NoBackendAndResetAreHarmless) {
    // The returned recorder is discarded and destroyed here, so m_Recorder must not be used in the
    // rest of this test.
    HapticsFeedback::SetBackend(nullptr);
    EXPECT_EQ(HapticsFeedback::Backend(), nullptr);
    HapticsFeedback::Play(HapticPreset::Failure);

    HapticsFeedback::SetEnabled(false);
    // Reset also restores the switch: it was off and is on again afterwards.
    HapticsFeedback::Reset();
    EXPECT_TRUE(HapticsFeedback::IsEnabled());
}

TEST_F(HapticsTest, SetBackendHandsBackThePreviousOne) {
    std::unique_ptr<HapticsBackend> previous = HapticsFeedback::SetBackend(std::make_unique<HapticsRecordingBackend>());
    // The old backend is handed over alive, not destroyed, so the pointer can still be compared.
    EXPECT_EQ(previous.get(), m_Recorder);
    EXPECT_NE(HapticsFeedback::Backend(), m_Recorder);
}

TEST(HapticsControllerBackendTest, EveryPresetHasAPulseAndNoControllerIsFine) {
    // Written out by hand, so a new preset is covered only once it is added here.
    const HapticPreset presets[] = {HapticPreset::Selection,   HapticPreset::Success,     HapticPreset::Warning,
                                    HapticPreset::Failure,     HapticPreset::LightImpact, HapticPreset::MediumImpact,
                                    HapticPreset::HeavyImpact, HapticPreset::RigidImpact, HapticPreset::SoftImpact};
    Debug::SetQuiet(true);
    HapticsControllerBackend backend;
    for (const HapticPreset preset : presets) {
        const HapticsControllerBackend::Rumble rumble = HapticsControllerBackend::RumbleFor(preset);
        EXPECT_GT(rumble.durationMs, 0u) << HapticPresetName(preset);
        // The sum is tested because a preset may use just one of the two motors.
        EXPECT_GT(rumble.lowFrequency + rumble.highFrequency, 0) << HapticPresetName(preset);
        backend.Play(preset);  // with or without a controller attached, never fails
    }
    Debug::SetQuiet(false);
}

TEST(HapticsControllerBackendTest, HeavierImpactsRumbleHarder) {
    auto strength = [](HapticPreset preset) {
        const auto rumble = HapticsControllerBackend::RumbleFor(preset);
        return rumble.lowFrequency + rumble.highFrequency;
    };
    // Strictly rising from light through medium to heavy, so equal strengths fail too. Soft and
    // rigid impacts are not ranked.
    EXPECT_LT(strength(HapticPreset::LightImpact), strength(HapticPreset::MediumImpact));
    EXPECT_LT(strength(HapticPreset::MediumImpact), strength(HapticPreset::HeavyImpact));
}

}  // namespace
}  // namespace Engine
