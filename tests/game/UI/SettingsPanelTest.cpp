/*
 * Exercises the settings window on the screen built from data/ui.json: opening and closing it, its
 * levers, its layout, restart and the version line. Taps go through real UI objects, and the
 * effects are read back from the lever graphics, the audio and haptics services, the badge layer
 * and the settings record. The record is shared by pointer between the fixture's game data and the
 * UI hub, so a change made by a lever shows up in the fixture's own copy of that pointer. Audio
 * and haptics are reached through static calls, which is why the fixture resets them before and
 * after a test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/AudioManager.h"
#include "Core/GameData.h"
#include "Core/UIManager.h"
#include "Scene/UIScene.h"
#include "UI/SettingsPanel.h"
#include "UI/UIButton.h"
#include "UI/UILever.h"
#include "UI/UIPanel.h"
#include "UiWorld.h"
#include "VFX/LevelBadgeLayer.h"
#include "engine/Audio/Audio.h"
#include "engine/Audio/AudioClip.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/HapticsFeedback.h"
#include "engine/Platform/HapticsRecordingBackend.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"

using namespace Engine;
using namespace Quillmoor;

namespace {

// Makes a clip row from a generated buffer of 500 equal samples, so the tests need no sound files.
// The name matters: IsPlaying looks clips up by it.
Core::AudioClipData Row(const char* name, bool isMusic) {
    Core::AudioClipData row;
    row.Name = name;
    row.Clip = std::make_shared<const AudioClip>(name, std::vector<float>(500, 0.1f), 1000);
    row.isMusic = isMusic;
    return row;
}

// The real screen from data/ui.json with an audio manager and the record's settings handed to
// the hub, as the game manager does at start-up.
class SettingsPanelTest : public UiWorld {
protected:
    SettingsPanelTest() {
        // Audio and haptics are reset first, before the audio manager and the screen are created,
        // so the levers do not start from what an earlier test left behind.
        Audio::ResetForTests();
        HapticsFeedback::Reset();
        auto& audio = scene().CreateGameObject("AudioManager").AddComponent<Core::AudioManager>();
        audio.m_AudioClips = {Row("ButtonTap", false), Row("MainMusic", true)};
        content = LoadUIContent(std::string(BRICKWISE_SOURCE_DIR) + "/data/ui.json");
        objects = BuildUIScene(scene(), content);
        ui = objects.uiManager.Get();
        settings = objects.settingsPanel.Get();
        // The settings are handed over before Initialize, in the same order as in the hub's own
        // tests. The pointer is passed, not the values, which is what lets the tests compare it
        // later with the object given to OnSettignsChanged.
        ui->SetSettingsData(data.settingsData);
        ui->Initialize(false, data);
        // The listener is added after Initialize, so panelActive holds just the changes that
        // follow start-up.
        settings->OnPanelActive.Add([this](bool a) { panelActive.push_back(a); });
        world.Step(0.5f);
    }
    // An earlier ASSERT can end a test with haptics or sound switched off, so the clean-up sits in
    // the destructor, which still runs then.
    ~SettingsPanelTest() override {
        HapticsFeedback::Reset();
        Audio::Shutdown();
    }

    bool WindowOpen() const { return settings->m_SettingsWindow->gameObject().activeSelf(); }
    // The lever's state as the player sees it: knob side and track colour agree.
    static bool LeverOn(const UI::UILever& lever) {
        // A knob exactly in the middle, at x = 0, counts as off.
        const bool positive = lever.m_ToggleLever->anchoredPosition().x > 0.0f;
        // The colour check sits inside the helper, so a knob and track that disagree fail the
        // calling test even when the returned side is the expected one. It is an EXPECT, so the
        // value is still returned afterwards.
        EXPECT_EQ(lever.m_ToggleBackground->color, positive ? lever.m_ActiveColor : lever.m_DeActiveColor);
        return positive;
    }
    void OpenByGear() {
        Tap(settings->m_SettingsButton->gameObject());
        // The wait lets the opening animation finish before the caller taps anything in the
        // window.
        world.Step(0.4f);
    }

    UIContent content;
    UISceneObjects objects;
    Core::UIManager* ui = nullptr;
    UI::SettingsPanel* settings = nullptr;
    Core::GameData data;
    std::vector<bool> panelActive;
};

TEST_F(SettingsPanelTest, GearOpensAndCloseButtonClosesTheWindow) {
    EXPECT_FALSE(WindowOpen());
    EXPECT_FALSE(settings->m_CloseButton->m_Button->interactable);
    OpenByGear();
    EXPECT_TRUE(WindowOpen());
    EXPECT_FALSE(settings->m_SettingsButton->gameObject().activeSelf()) << "the gear hides while open";
    EXPECT_TRUE(settings->m_CloseButton->m_Button->interactable);

    Tap(settings->m_CloseButton->gameObject());
    world.Step(0.4f);
    EXPECT_FALSE(WindowOpen());
    EXPECT_TRUE(settings->m_SettingsButton->gameObject().activeSelf());
    EXPECT_FALSE(settings->m_CloseButton->m_Button->interactable);
    // One opening and one closing must give exactly one event each, in that order.
    EXPECT_EQ(panelActive, (std::vector<bool>{true, false}));
}

TEST_F(SettingsPanelTest, ATapOnTheBackdropClosesTheWindow) {
    OpenByGear();
    world.Step(0.2f);  // the backdrop takes taps once it is fully shown
    const GameObject& backdrop =
        settings->m_SettingsWindow->GetTransparentBackgroundController()->m_Background->gameObject();
    // A corner of the screen, outside the window.
    InputSource::PointerDown(20, 20);
    world.StepFrames(1);
    InputSource::PointerUp(20, 20);
    world.Step(0.4f);
    EXPECT_FALSE(WindowOpen());
    EXPECT_FALSE(backdrop.activeSelf());
    EXPECT_EQ(panelActive, (std::vector<bool>{true, false}));
}

TEST_F(SettingsPanelTest, ForceCloseOfAClosedWindowReportsItOpening) {
    // The reported value is worked out from the window's state, not from the request: a closed
    // window reports true although it stays closed. An open one reports false, as the restart test
    // shows.
    settings->ForceClosePanel();
    EXPECT_EQ(panelActive, std::vector<bool>{true}) << "always the negation of the window's state";
    settings->ActivateSettingsPanel(false);
    EXPECT_FALSE(settings->gameObject().activeSelf());
    EXPECT_FALSE(WindowOpen());
}

TEST_F(SettingsPanelTest, SoundAndMusicLeversSwitchTheAudioRoots) {
    std::vector<bool> sound, music;
    settings->OnSoundSet.Add([&](bool on) { sound.push_back(on); });
    settings->OnMusicSet.Add([&](bool on) { music.push_back(on); });
    ASSERT_TRUE(Core::AudioManager::SoundOn());
    EXPECT_TRUE(LeverOn(*settings->m_SoundLever)) << "the levers start as the outputs are";
    OpenByGear();

    // The checks follow the tap without stepping the world, so the output, the knob and the track
    // colour must all change within the tap itself.
    Tap(settings->m_SoundLever->gameObject());
    EXPECT_FALSE(Core::AudioManager::SoundOn());
    EXPECT_FALSE(LeverOn(*settings->m_SoundLever));
    Tap(settings->m_SoundLever->gameObject());
    EXPECT_TRUE(Core::AudioManager::SoundOn());
    EXPECT_TRUE(LeverOn(*settings->m_SoundLever));
    EXPECT_EQ(sound, (std::vector<bool>{false, true}));

    Tap(settings->m_MusicLever->gameObject());
    EXPECT_FALSE(Core::AudioManager::MusicOn());
    // MainMusic is the row the fixture marked as music. Renaming it there would make this check
    // pass without proving anything and break the one after switching on.
    EXPECT_FALSE(Core::AudioManager::IsPlaying("MainMusic"));
    Tap(settings->m_MusicLever->gameObject());
    EXPECT_TRUE(Core::AudioManager::MusicOn());
    EXPECT_TRUE(Core::AudioManager::IsPlaying("MainMusic")) << "switching music on starts the main music";
    EXPECT_TRUE(LeverOn(*settings->m_MusicLever));
    EXPECT_EQ(music, (std::vector<bool>{false, true}));
}

TEST_F(SettingsPanelTest, HapticsLeverChangesTheRecordsSettingsAndTheLibrary) {
    std::shared_ptr<Core::SettingsData> heard;
    ui->OnSettignsChanged.Add([&](std::shared_ptr<Core::SettingsData> s) { heard = s; });
    ASSERT_TRUE(HapticsFeedback::IsEnabled());
    EXPECT_TRUE(LeverOn(*settings->m_HapticsLever));
    OpenByGear();

    Tap(settings->m_HapticsLever->gameObject());
    EXPECT_FALSE(HapticsFeedback::IsEnabled());
    EXPECT_FALSE(LeverOn(*settings->m_HapticsLever));
    EXPECT_FALSE(data.settingsData->hapticsEnabled);
    // Comparing two shared pointers compares addresses, so an equal copy of the settings would
    // fail here.
    EXPECT_EQ(heard, data.settingsData) << "the record's own object";

    Tap(settings->m_HapticsLever->gameObject());
    EXPECT_TRUE(HapticsFeedback::IsEnabled());
    EXPECT_TRUE(data.settingsData->hapticsEnabled);
}

TEST_F(SettingsPanelTest, LevelNumbersLeverHidesTheBadgesAndChangesTheRecord) {
    LevelBadgeLayer* badges = objects.levelBadges.Get();
    ASSERT_NE(badges, nullptr);
    EXPECT_TRUE(badges->shown()) << "on by default";
    EXPECT_TRUE(LeverOn(*settings->m_BadgesLever));
    std::shared_ptr<Core::SettingsData> heard;
    ui->OnSettignsChanged.Add([&](std::shared_ptr<Core::SettingsData> s) { heard = s; });
    OpenByGear();

    Tap(settings->m_BadgesLever->gameObject());
    EXPECT_FALSE(badges->shown());
    EXPECT_FALSE(LeverOn(*settings->m_BadgesLever));
    EXPECT_FALSE(data.settingsData->levelBadgesEnabled);
    EXPECT_EQ(heard, data.settingsData);

    Tap(settings->m_BadgesLever->gameObject());
    EXPECT_TRUE(badges->shown());
    EXPECT_TRUE(data.settingsData->levelBadgesEnabled);

    // A record saved with the badges off starts with them off.
    data.settingsData->levelBadgesEnabled = false;
    // The same pointer is handed over again after its field was edited directly. The hub must
    // therefore apply the values afresh and cannot skip the work because the object is already
    // known.
    ui->SetSettingsData(data.settingsData);
    EXPECT_FALSE(badges->shown());
    EXPECT_FALSE(LeverOn(*settings->m_BadgesLever));
}

TEST_F(SettingsPanelTest, ChoiceLeversFlipSaveAndFollowTheRecord) {
    // One row for each on/off choice: its lever, the record field it changes and the panel getter
    // that reports it. Member pointers let a single loop check them all, so a new choice needs a
    // new row and a higher expected number of changes.
    struct Choice {
        const char* name;
        UI::UILever* lever;
        bool Core::SettingsData::*field;
        bool (UI::SettingsPanel::*shown)() const;
    };
    const std::vector<Choice> choices = {
        {"colour-blind", settings->m_ColorBlindLever.Get(), &Core::SettingsData::colorBlindPalette,
         &UI::SettingsPanel::colorBlindPalette},
        {"left-handed", settings->m_LeftHandedLever.Get(), &Core::SettingsData::leftHanded,
         &UI::SettingsPanel::leftHanded},
        {"reduced motion", settings->m_ReducedMotionLever.Get(), &Core::SettingsData::reducedMotion,
         &UI::SettingsPanel::reducedMotion},
        {"larger text", settings->m_LargerTextLever.Get(), &Core::SettingsData::largerText,
         &UI::SettingsPanel::largerText},
    };
    int changes = 0;
    std::shared_ptr<Core::SettingsData> heard;
    ui->OnSettignsChanged.Add([&](std::shared_ptr<Core::SettingsData> s) {
        heard = s;
        ++changes;
    });
    OpenByGear();
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.lever, nullptr);
        EXPECT_FALSE(LeverOn(*c.lever)) << "off by default";
        // This copies the settings themselves, not the pointer, so the snapshot stays as it was
        // when the tap changes the record.
        const Core::SettingsData before = *data.settingsData;

        Tap(c.lever->gameObject());
        EXPECT_TRUE(LeverOn(*c.lever));
        EXPECT_TRUE((*data.settingsData).*c.field);
        EXPECT_TRUE((settings->*c.shown)());
        EXPECT_EQ(heard, data.settingsData) << "the record's own object is saved";
        Core::SettingsData others = *data.settingsData;
        // The tapped field is put back to false, its value in the snapshot, so any difference left
        // must come from another field. If leftHanded is tapped, for example, a change in
        // largerText would still show up.
        others.*c.field = false;
        EXPECT_TRUE(others == before) << "no other choice moves";

        Tap(c.lever->gameObject());
        EXPECT_FALSE(LeverOn(*c.lever));
        EXPECT_FALSE((*data.settingsData).*c.field);
    }
    // Four choices tapped twice each give 4 * 2 = 8 notifications.
    EXPECT_EQ(changes, 8);

    // A record saved with every choice on starts with every lever on, and raises nothing.
    for (const Choice& c : choices) (*data.settingsData).*c.field = true;
    ui->SetSettingsData(data.settingsData);
    for (const Choice& c : choices) {
        EXPECT_TRUE(LeverOn(*c.lever)) << c.name;
        EXPECT_TRUE((settings->*c.shown)()) << c.name;
    }
    // The count is still 8, so loading a record moves the levers without announcing a change.
    // Otherwise every load would look like a choice made by the player.
    EXPECT_EQ(changes, 8);
}

TEST_F(SettingsPanelTest, EveryLeverAndButtonSitsInsideTheWindowWithoutOverlapping) {
    OpenByGear();
    const Transform& window = settings->m_SettingsWindow->transform();
    const RectTransform* windowRect = window.gameObject().GetComponent<RectTransform>();
    const Rect inside = windowRect->rect();
    std::vector<std::pair<std::string, Rect>> rows;
    for (int i = 0; i < window.childCount(); ++i) {
        const GameObject& child = window.GetChild(i).gameObject();
        // The close button and the title are left out of both the bounds check and the overlap
        // check, so they may sit on or over the window's edge.
        if (child.name() == "CloseButton" || child.name() == "Title") continue;
        const RectTransform* rt = child.GetComponent<RectTransform>();
        if (!rt) continue;
        Rect r = rt->rect();
        const Vector2 p = rt->anchoredPosition();
        // The child's rectangle is relative to its own position. Adding the anchored position
        // brings it into the space of the window's rectangle, which the comparisons below need.
        r.x += p.x;
        r.y += p.y;
        EXPECT_GE(r.x, inside.x) << child.name();
        EXPECT_LE(r.xMax(), inside.xMax()) << child.name();
        EXPECT_GE(r.y, inside.y) << child.name();
        EXPECT_LE(r.yMax(), inside.yMax()) << child.name();
        rows.emplace_back(child.name(), r);
    }
    // 8 + 8 + 3 = 19. The minimum also guards the loops: if the children were not found, the
    // checks on them would pass without testing anything.
    EXPECT_GE(rows.size(), 19u) << "eight labels, eight levers, restart, privacy, version";
    // Starting the inner index at a + 1 compares a pair once and keeps a row from being tested
    // against itself. With 19 rows that makes 19 * 18 / 2 = 171 pairs.
    for (std::size_t a = 0; a < rows.size(); ++a)
        for (std::size_t b = a + 1; b < rows.size(); ++b) {
            const Rect& p = rows[a].second;
            const Rect& q = rows[b].second;
            // The comparisons are strict, so rows that merely touch are allowed: one that ends at
            // y = 100 and another that starts at 100 do not overlap.
            const bool overlap = p.x < q.xMax() && q.x < p.xMax() && p.y < q.yMax() && q.y < p.yMax();
            EXPECT_FALSE(overlap) << rows[a].first << " and " << rows[b].first;
        }
}

TEST_F(SettingsPanelTest, TurningHapticsOffIsStillFelt) {
    auto owned = std::make_unique<HapticsRecordingBackend>();
    // The reference is taken before the pointer is moved away, since owned is empty afterwards. It
    // is valid just as long as the backend it names stays alive.
    HapticsRecordingBackend& felt = *owned;
    HapticsFeedback::SetBackend(std::move(owned));
    settings->ToggleHaptic();
    // This has to be an ASSERT, because calling back() on an empty list is undefined behaviour.
    ASSERT_FALSE(felt.Played().empty());
    EXPECT_EQ(felt.Played().back().preset, HapticPreset::Warning) << "played before the library is switched off";
    settings->ToggleHaptic();
    EXPECT_EQ(felt.Played().back().preset, HapticPreset::Success);
}

TEST_F(SettingsPanelTest, RestartRaisesTheHubsRestartAndClosesTheWindowAtOnce) {
    int restarts = 0;
    ui->OnRestart.Add([&] { ++restarts; });
    OpenByGear();
    Tap(settings->m_RestartButton->gameObject());
    EXPECT_EQ(restarts, 1);
    // The closing event and the return of the gear are checked straight after the tap, with no
    // time stepped. The window itself is checked after its closing animation.
    EXPECT_EQ(panelActive, (std::vector<bool>{true, false}));
    EXPECT_TRUE(settings->m_SettingsButton->gameObject().activeSelf());
    world.Step(0.4f);
    EXPECT_FALSE(WindowOpen());
}

TEST_F(SettingsPanelTest, VersionLineShowsTheApplicationVersionAndBucket) {
    EXPECT_EQ(settings->m_VersionText->text, "v" + Application::version());
    // The bucket is appended with no separator: a version of 1.2 would read v1.2B. Until a bucket
    // is set, the line ends with the version.
    settings->SetExperimentBucket("B");
    EXPECT_EQ(settings->m_VersionText->text, "v" + Application::version() + "B");
}

}  // namespace
