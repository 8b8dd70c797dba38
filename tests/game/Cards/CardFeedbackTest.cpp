/*
 * Plays card gestures and checks which of them click and which are felt. Clicks are read from the
 * last play time of the "UIClick" source, haptics from the list a recording backend keeps. Both go
 * through state that outlives a single test, so the fixture resets the haptics before and after
 * each one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Core/AudioManager.h"
#include "Core/HapticManager.h"
#include "Game/Cards/Card.h"
#include "engine/Audio/AudioClip.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Scene.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/HapticsFeedback.h"
#include "engine/Platform/HapticsRecordingBackend.h"
#include "engine/Time/Time.h"
#include "support/CardsFixture.h"

using Quillmoor::Core::AudioManager;
using Quillmoor::Core::HapticManager;
using Quillmoor::Core::Haptics;

namespace {

// The hand with a sound table holding "UIClick" and a haptics backend that remembers.
class CardFeedback : public ::testing::Test {
protected:
    CardFeedback() {
        Engine::HapticsFeedback::Reset();
        auto backend = std::make_unique<Engine::HapticsRecordingBackend>();
        // Taken before the move below, which hands ownership to HapticsFeedback and leaves
        // `backend` null. The raw pointer only observes.
        haptics = backend.get();
        Engine::HapticsFeedback::SetBackend(std::move(backend));
        // Static, so a value left by an earlier test would carry over into this one.
        HapticManager::s_InitialTime = -1.0f;
        Engine::Instantiate(Engine::Prefab{"Audio", [](Engine::GameObject& go) {
                                               Quillmoor::Core::AudioClipData click;
                                               click.Name = "UIClick";
                                               click.Clip = std::make_shared<Engine::AudioClip>(
                                                   "UIClick", std::vector<float>(64, 0.1f));
                                               go.AddComponent<AudioManager>().m_AudioClips = {click};
                                           }});
    }
    ~CardFeedback() override { Engine::HapticsFeedback::Reset(); }

    float LastClick() const { return AudioManager::Instance()->FindExistingSource("UIClick")->lastPlayTime; }
    std::vector<Engine::HapticPreset> Felt() const {
        std::vector<Engine::HapticPreset> out;
        for (const auto& e : haptics->Played()) out.push_back(e.preset);
        return out;
    }
    // The preset depends on the platform, so the expected value is looked up for the running one
    // instead of being written out.
    static Engine::HapticPreset Rigid() {
        return *HapticManager::PresetFor(Haptics::RigidImpact, Engine::Application::platform());
    }

    // Built before the constructor's body runs, so its world is there when the body instantiates
    // the audio object.
    testing_cards::CardsFixture f;
    Engine::HapticsRecordingBackend* haptics = nullptr;
};

TEST_F(CardFeedback, PickUpAndDropClickAndADropOnTheBoardIsFelt) {
    Card* card = f.Deal({{{BlockType::Wood, 0}}, {{BlockType::Wood, 0}}})[0];
    f.PickUp(*card);
    const float pickedAt = LastClick();
    EXPECT_GT(pickedAt, 0.0f);
    EXPECT_TRUE(Felt().empty()) << "a pick-up asks for the soft kind, which plays nothing";
    // Moves the clock on, since the drop's click must have a strictly later time than the
    // pick-up's.
    f.world().Step(0.2f);
    f.Move(f.PointerFor({1, 0, 2}));
    f.Release(f.PointerFor({1, 0, 2}));
    EXPECT_GT(LastClick(), pickedAt);
    // The list covers the whole gesture: exactly one entry means that only the drop was felt.
    EXPECT_EQ(Felt(), (std::vector<Engine::HapticPreset>{Rigid()}));
}

TEST_F(CardFeedback, ATurnClicksAndIsFelt) {
    Card* card = f.Deal({{{BlockType::Wood, 0}, {BlockType::Wood, 1}}})[0];
    f.world().Step(0.1f);
    card->Rotate();
    EXPECT_FLOAT_EQ(LastClick(), Engine::Time::time);
    EXPECT_EQ(Felt(), (std::vector<Engine::HapticPreset>{Rigid()}));
}

}  // namespace
