/*
 * Plays the combo popups and rising score texts of a merge on the screen built from the authored
 * UI data, and checks their wording, size, colour, sound, timing and place. The fixture sets up
 * the audio, the camera and both panels. A test then emits an item at a world position, steps the
 * clock and reads the item's parts. Live items are children of their panel, so the child count
 * tells whether an item has finished, and expected durations, distances and colours are largely
 * taken from the loaded content. The chain tests compare screen rectangles frame by frame to show
 * that texts and popups keep apart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Core/AudioManager.h"
#include "Scene/UIScene.h"
#include "VFX/ComboPanel.h"
#include "VFX/ComboUI.h"
#include "VFX/RisingTextPanel.h"
#include "VFX/RisingTextUI.h"
#include "engine/Audio/Audio.h"
#include "engine/Audio/AudioClip.h"
#include "engine/Audio/NullAudioBackend.h"
#include "engine/Core/Transform.h"
#include "engine/Input/InputSource.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Render/Camera.h"
#include "game/UI/UiWorld.h"
#include "harness/VFX/ComboEffectTester.h"

using namespace Engine;

namespace {

// The real screen from data/ui.json, a camera at the origin looking up +Z (so a point straight
// ahead projects to the screen's centre) and an audio manager with the combo sound.
class MergeFeedbackTest : public UiWorld {
protected:
    MergeFeedbackTest() {
        Audio::ResetForTests();
        // The audio manager and the camera exist before the UI scene is built and before anything
        // is emitted. The manager gets a single clip, the combo sound.
        auto& audio = scene().CreateGameObject("AudioManager").AddComponent<Quillmoor::Core::AudioManager>();
        Quillmoor::Core::AudioClipData row;
        row.Name = "Combo";
        row.Clip = std::make_shared<const AudioClip>("combo", std::vector<float>(300, 0.1f), 1000);
        audio.m_AudioClips = {row};
        scene().CreateGameObject("Camera").AddComponent<Camera>();
        content = LoadUIContent(std::string(BRICKWISE_SOURCE_DIR) + "/data/ui.json");
        objects = BuildUIScene(scene(), content);
        combos = objects.comboPanel.Get();
        texts = objects.risingTextPanel.Get();
        world.Step(1.0f);  // clear of the start, where the sound throttle still counts
    }
    // Runs before the base class releases the world, so the scene's objects still exist when the
    // audio shuts down.
    ~MergeFeedbackTest() override { Audio::Shutdown(); }

    // The one live item under a panel, or nullptr.
    template <class T>
    T* Item(Component& panel) {
        // Takes the first child, so it finds the newest item only after earlier ones have left the
        // panel. Tests that emit repeatedly check the count or wait first.
        Transform& t = panel.transform();
        return t.childCount() > 0 ? t.GetChild(0).gameObject().GetComponent<T>() : nullptr;
    }
    int Items(Component& panel) { return panel.transform().childCount(); }

    UIContent content;
    UISceneObjects objects;
    ComboPanel* combos = nullptr;
    RisingTextPanel* texts = nullptr;
    const Vector3 ahead{0.0f, 0.0f, 10.0f};
};

// One popup: the multiplier and word list that go in, the cheer word and sound pitch that must
// come out.
struct CheerCase {
    int multi;
    std::vector<std::string> cheers;
    std::string cheer;
    float pitch;
};

TEST_F(MergeFeedbackTest, CheerWordPivotAndPitchFollowTheMultiplier) {
    const CheerCase cases[] = {
        {2, {"A", "B", "C"}, "B", 1.25f},  // index = multiplier - 1
        {10, {"A", "B", "C"}, "C", 1.5f},  // beyond the list: its last word
        {3, {}, "", 0.75f},                // no words: no cheer, pitch from index -1
        {1, {"", "B"}, "", 1.0f},          // an empty word counts as none
        {-20, {"A"}, "", 0.0f},            // the pitch never goes below 0
    };
    // The word's index is the multiplier less 1, held to the last word, and the pitch is 1 + 0.25
    // x index, at least 0. Multiplier 10 with three words gives index 2 and 1.5; an empty list
    // gives index -1 and 0.75; multiplier -20 gives index -21, so -4.25, raised to 0.
    for (const CheerCase& c : cases) {
        SCOPED_TRACE("multi " + std::to_string(c.multi));
        combos->m_CheerTexts = c.cheers;
        // Drops the sounds of the previous case, so that exactly one play is expected for this
        // popup.
        Audio::Null()->ClearPlays();
        combos->EmitComboUI(ahead, c.multi, 40, c.multi);
        ComboUI* popup = Item<ComboUI>(*combos);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->m_CheerText->text, c.cheer);
        EXPECT_EQ(popup->m_RewardText->text, "+40");
        // With a cheer word the reward's pivot drops to 0.3 of its height; without one it stays
        // centred.
        EXPECT_EQ(popup->m_RewardTransform->pivot(), c.cheer.empty() ? Vector2(0.5f, 0.5f) : Vector2(0.5f, 0.3f));
        ASSERT_EQ(Audio::Null()->plays().size(), 1u);
        EXPECT_FLOAT_EQ(Audio::Null()->plays().back().pitch, c.pitch);
        world.Step(3.0f);
        EXPECT_EQ(Items(*combos), 0) << "a finished popup is gone";
    }
}

TEST_F(MergeFeedbackTest, APopupSitsOverItsPointAndPopsItsPartsInTurn) {
    combos->m_CheerTexts = {"Nice!", "Great!"};
    combos->EmitComboUI(ahead, 2, 20, 2);
    ComboUI& popup = *Item<ComboUI>(*combos);
    // The popup belongs 2 units further along +Z than the point it was emitted for.
    const Vector3 screen = Camera::main()->WorldToScreenPoint(ahead + Vector3{0.0f, 0.0f, 2.0f});
    EXPECT_NEAR(popup.transform().position().x, screen.x, 0.01f);
    EXPECT_NEAR(popup.transform().position().y, screen.y, 0.01f);
    EXPECT_EQ(popup.m_ComboText->text, "2");
    // Three frames start the first part but are shorter than the lag before the second. The later
    // steps use the authored lag and duration, so the test follows changes to the data.
    world.StepFrames(3);
    EXPECT_GT(popup.m_ComboTransform->transform().localScale().x, 0.0f);
    EXPECT_EQ(popup.m_ComboAmountTransform->transform().localScale().x, 0.0f) << "it follows after the lag";
    world.Step(content.combo.lag);
    EXPECT_GT(popup.m_ComboAmountTransform->transform().localScale().x, 0.0f);
    EXPECT_EQ(popup.m_RewardTransform->transform().localScale().x, 0.0f) << "the reward waits for the count";
    world.Step(content.combo.duration);
    EXPECT_GT(popup.m_RewardTransform->transform().localScale().x, 0.0f);
}

TEST_F(MergeFeedbackTest, InAChainANewPopupTakesOverFromOneStillShowing) {
    combos->EmitComboUI(ahead, 2, 20, 2);
    // Short enough that the first popup has not finished by itself when the second one is emitted.
    world.Step(0.4f);
    combos->EmitComboUI(ahead, 3, 30, 3);
    world.StepFrames(1);
    // Must be exactly one: Item returns the first child, which would be the old popup if both were
    // still there.
    ASSERT_EQ(Items(*combos), 1);
    EXPECT_EQ(Item<ComboUI>(*combos)->m_ComboText->text, "3");
}

TEST_F(MergeFeedbackTest, ThePartsOfAPopupNeverRunIntoEachOther) {
    // The widest texts a long chain gives, every part at full size: the label, the count, the
    // reward and the cheer word, each as wide as its text, must not overlap.
    combos->m_CheerTexts = {"Incredible!"};
    // The count shown is 88, while multiplier 1 selects index 0, the only cheer word in the list.
    combos->EmitComboUI(ahead, 88, 8888, 1);
    ComboUI& popup = *Item<ComboUI>(*combos);
    std::vector<std::pair<std::string, Rect>> parts;
    for (RectTransform* r : {popup.m_ComboTransform.Get(), popup.m_ComboAmountTransform.Get(),
                             popup.m_RewardTransform.Get(), popup.m_CheerTransform.Get()}) {
        // The parts start at scale 0 and grow in turn, so each is set to full size before it is
        // measured.
        r->transform().SetLocalScale(1.0f);
        const Text& text = *r->gameObject().GetComponent<Text>();
        // The box in screen pixels divided by its authored height gives the canvas scale, which
        // turns the text's preferred size into pixels. A box authored 100 high and drawn 150 high
        // gives 1.5.
        const Rect box = r->GetScreenRect();
        // The text's own extent, centred in its box (it may overflow the box sideways).
        const float scale = box.height / r->sizeDelta().y;
        const float w = text.preferredWidth() * scale, h = text.preferredHeight() * scale;
        const Vector2 c = box.center();
        parts.emplace_back(text.text, Rect{c.x - w * 0.5f, c.y - h * 0.5f, w, h});
    }
    // Compares each pair once. Two rectangles are apart if they are separated along one axis, and
    // touching edges count as apart.
    for (std::size_t i = 0; i < parts.size(); ++i)
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            const Rect &a = parts[i].second, &b = parts[j].second;
            const bool apart =
                a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() || b.yMax() <= a.yMin();
            EXPECT_TRUE(apart) << parts[i].first << " runs into " << parts[j].first;
        }
}

TEST_F(MergeFeedbackTest, ComboZeroStartsWithTheRewardAndNeverGrowsTheComboParts) {
    combos->EmitComboUI(ahead, 0, 10, 0);
    ComboUI& popup = *Item<ComboUI>(*combos);
    // The largest scale seen over the frames, so that growth in a single frame is caught even if
    // the part shrinks again.
    float comboMax = 0.0f;
    bool rewardGrew = false;
    for (int frame = 0; frame < 10; ++frame) {
        world.StepFrames(1);
        comboMax = std::max({comboMax, popup.m_ComboTransform->transform().localScale().x,
                             popup.m_ComboAmountTransform->transform().localScale().x});
        rewardGrew = rewardGrew || popup.m_RewardTransform->transform().localScale().x > 0.0f;
    }
    EXPECT_EQ(comboMax, 0.0f);
    EXPECT_TRUE(rewardGrew) << "the reward starts at once";
    world.Step(content.combo.duration + 0.1f);
    EXPECT_EQ(Items(*combos), 0);
}

TEST_F(MergeFeedbackTest, RisingTextWaitsRisesAndLeaves) {
    // Value 50 is the top of the authored range, hence scale 1.5 and the end of the colour
    // gradient. The last argument is the delay in seconds.
    texts->EmitText(50, ahead, 0.5f);
    RisingTextUI& text = *Item<RisingTextUI>(*texts);
    EXPECT_EQ(text.m_Text->text, "+50");
    EXPECT_FLOAT_EQ(text.transform().localScale().x, 1.5f);
    const Color end = content.risingText.textColor.Evaluate(1.0f);
    // Compares red, green and blue, leaving the opacity out.
    EXPECT_EQ(Color(text.m_Text->color.r, text.m_Text->color.g, text.m_Text->color.b), Color(end.r, end.g, end.b));
    const float startY = text.transform().position().y;
    // The point ahead projects to the centre of a screen 2400 high.
    EXPECT_NEAR(startY, 1200.0f, 0.01f);

    world.Step(0.45f);
    EXPECT_FALSE(text.m_Text->enabled()) << "hidden during its delay";
    EXPECT_EQ(text.transform().position().y, startY);
    // Halfway through its 1.5 s rise of 1.5 x the authored fraction of the screen height.
    world.Step(0.05f + 0.75f);
    EXPECT_TRUE(text.m_Text->enabled());
    const float rise = content.risingText.riseUpPosition;
    // With an authored fraction of 0.1, half of the rise would be 0.5 x 1.5 x 0.1 x 2400 = 180
    // pixels. The tolerance of 6 pixels leaves room for the text's exact place within a frame.
    EXPECT_NEAR(text.transform().position().y, startY + 0.5f * 1.5f * rise * 2400.0f, 6.0f);
    // Brings the rise to 1.55 s, just past its 1.5 s.
    world.Step(0.8f);
    EXPECT_EQ(Items(*texts), 0) << "gone after its life";
}

TEST_F(MergeFeedbackTest, TheRisingTextsOfAChainStackUpInsteadOfOverlapping) {
    // A chain: each merge's text starts on the same cell a moment after the one before.
    const int values[] = {20, 80, 160};
    // The texts are emitted at 0, 0.25 and 0.5 s, each with a delay of 0.5 s, so they are due to
    // appear at 0.5, 0.75 and 1 s, while the earlier ones are still rising.
    for (int v : values) {
        texts->EmitText(v, ahead, 0.5f);
        world.Step(0.25f);
    }
    int framesBothShown = 0;
    for (int frame = 0; frame < 150; ++frame) {
        world.StepFrames(1);
        // Holds the texts that are visible and have no lift left to make. One that is still being
        // pushed up may overlap its neighbour for a moment, so it is left out.
        std::vector<Rect> shown;
        for (RisingTextUI* t : texts->gameObject().GetComponentsInChildren<RisingTextUI>(false))
            if (t->IsShown() && t->PendingLift() <= 0.0f)
                shown.push_back(t->gameObject().GetComponent<RectTransform>()->GetScreenRect());
        if (shown.size() >= 2) ++framesBothShown;
        for (std::size_t i = 0; i < shown.size(); ++i)
            for (std::size_t j = i + 1; j < shown.size(); ++j) {
                const Rect &a = shown[i], &b = shown[j];
                // The texts start from the same point, so they have to be separated vertically.
                // Half a pixel of overlap is allowed.
                EXPECT_TRUE(a.yMax() <= b.yMin() + 0.5f || b.yMax() <= a.yMin() + 0.5f)
                    << "frame " << frame << ": texts at " << a.y << " and " << b.y << " overlap";
            }
    }
    // Guards against an empty pass: with fewer than two texts on screen, the loop above compares
    // nothing.
    EXPECT_GT(framesBothShown, 30) << "the chain's texts were on screen together";
}

TEST_F(MergeFeedbackTest, AChainsScoreTextsKeepClearOfItsComboPopup) {
    // The board's camera looks down on it, so a popup (2 units up the board) shows above the
    // merged cell, in the path of the cell's rising score text. A chain's merges, as the game
    // sends them: the popup at once, the score text half a second later.
    Transform& camera = Camera::main()->transform();
    camera.SetPosition({0.0f, 13.0f, -6.0f});
    camera.SetEulerAngles({62.0f, 0.0f, 0.0f});
    struct Merge {
        Vector3 cell;
        int combo, reward, score;
    };
    // Three merges on neighbouring cells. The first has combo 1 and sends a score text but no
    // popup.
    const Merge chain[] = {{{0, 0, 0}, 1, 5, 20}, {{0, 0, 1}, 2, 10, 80}, {{1, 0, 1}, 3, 15, 240}};
    int framesTogether = 0;
    std::vector<Rect> parts;
    // Three rounds more than there are merges, which gives 3 x 45 = 135 further frames for the
    // last popup and text to play out.
    for (std::size_t m = 0; m < std::size(chain) + 3; ++m) {
        if (m < std::size(chain)) {
            const Merge& merge = chain[m];
            if (merge.combo > 1) combos->EmitComboUI(merge.cell, merge.combo, merge.reward, merge.combo);
            texts->EmitText(merge.score, merge.cell, 0.5f);
        }
        for (int frame = 0; frame < 45; ++frame) {
            world.StepFrames(1);
            // Read again in each frame, since the popup's parts grow and move.
            combos->ShownParts(parts);
            bool together = false;
            std::vector<Rect> settled;  // the texts still make room for each other
            for (RisingTextUI* t : texts->gameObject().GetComponentsInChildren<RisingTextUI>(false)) {
                if (!t->IsShown()) continue;
                const Rect a = t->gameObject().GetComponent<RectTransform>()->GetScreenRect();
                // Limits the comparison between texts to settled ones. The check against the
                // popup's parts below covers a visible text even while it is still being lifted,
                // and allows no overlap at all.
                if (t->PendingLift() <= 0.0f) settled.push_back(a);
                for (const Rect& b : parts) {
                    together = true;
                    EXPECT_TRUE(a.xMax() <= b.xMin() || b.xMax() <= a.xMin() || a.yMax() <= b.yMin() ||
                                b.yMax() <= a.yMin())
                        << "merge " << m << " frame " << frame << ": " << t->m_Text->text << " at " << a.y
                        << " runs into a popup part at " << b.y;
                }
            }
            for (std::size_t i = 0; i < settled.size(); ++i)
                for (std::size_t j = i + 1; j < settled.size(); ++j)
                    EXPECT_TRUE(settled[i].yMax() <= settled[j].yMin() + 0.5f ||
                                settled[j].yMax() <= settled[i].yMin() + 0.5f)
                        << "merge " << m << " frame " << frame << ": two texts overlap";
            // Adds 1 for a frame with at least one visible text and one popup part, however many
            // pairs it had. The check at the end shows that enough such frames were compared.
            framesTogether += together;
        }
    }
    EXPECT_GT(framesTogether, 60) << "texts and popups were on screen together";
}

// One score value with the range it is measured against. colourAt is the position on the colour
// gradient, from 0 at valueMin to 1 at valueMax.
struct ValueCase {
    int value;
    int valueMin, valueMax;
    std::string shown;
    float scale;
    float colourAt;
};

TEST_F(MergeFeedbackTest, RisingTextScaleAndColourByValue) {
    const ValueCase cases[] = {
        {0, 5, 50, "+5", 1.0f, 0.0f},     // 0 is shown as 5
        {80, 5, 50, "+80", 1.5f, 1.0f},   // clamped at the top
        {27, 5, 49, "+27", 1.25f, 0.5f},  // halfway
        {30, 10, 10, "+30", 1.0f, 0.0f},  // equal bounds: the start for every value
    };
    // A copy of the original builder. Each case wraps this one and not the wrapper of the case
    // before, so the wrappers do not pile up.
    const auto authored = texts->m_RisingTextUITemplate.build;
    for (const ValueCase& c : cases) {
        SCOPED_TRACE("value " + std::to_string(c.value));
        texts->m_RisingTextUITemplate.build = [inner = authored, c](GameObject& go) {
            // Runs first because it adds the RisingTextUI whose bounds are then replaced.
            inner(go);
            go.GetComponent<RisingTextUI>()->m_ValueMin = c.valueMin;
            go.GetComponent<RisingTextUI>()->m_ValueMax = c.valueMax;
        };
        texts->EmitText(c.value, ahead, 0.0f);
        RisingTextUI& text = *Item<RisingTextUI>(*texts);
        EXPECT_EQ(text.m_Text->text, c.shown);
        // The scale is 1 plus half the position in the range: 27 between 5 and 49 is 22 / 44 =
        // 0.5, giving 1.25. Equal bounds have no width to divide by and give position 0.
        EXPECT_FLOAT_EQ(text.transform().localScale().x, c.scale);
        const Color want = content.risingText.textColor.Evaluate(c.colourAt);
        EXPECT_NEAR(text.m_Text->color.r, want.r, 1e-5f);
        EXPECT_NEAR(text.m_Text->color.g, want.g, 1e-5f);
        EXPECT_NEAR(text.m_Text->color.b, want.b, 1e-5f);
        // Longer than the text's whole life, so the panel is empty and Item finds the new text in
        // the next case.
        world.Step(2.0f);
        ASSERT_EQ(Items(*texts), 0);
    }
}

TEST_F(MergeFeedbackTest, TheTesterCountsPressesOnCollidersAndForgetsAfterTwoSeconds) {
    GameObject& target = scene().CreateGameObject("Target");
    // Straight ahead of the camera, so it shows at the screen's centre, (540, 1200), where the
    // later presses land.
    target.transform().SetPosition(ahead);
    target.AddComponent<BoxCollider>();
    auto& tester = scene().CreateGameObject("Tester").AddComponent<ComboEffectTester>();
    tester.m_ComboPanel = combos;
    tester.m_RisingTextPanel = texts;
    // Steps a frame after the press and another after the release, so that both are seen by a
    // frame of their own.
    auto press = [&](float x, float y) {
        InputSource::PointerDown(x, y);
        world.StepFrames(1);
        InputSource::PointerUp(x, y);
        world.StepFrames(1);
    };
    // A press that hits no collider emits nothing but still counts. The next press therefore shows
    // 1, and the counter rises after the number has been used.
    press(20, 20);  // nothing there
    EXPECT_EQ(Items(*combos), 0);
    EXPECT_EQ(tester.m_ComboCounter, 1);
    press(540, 1200);
    ASSERT_EQ(Items(*combos), 1);
    EXPECT_EQ(Item<ComboUI>(*combos)->m_ComboText->text, "1");
    EXPECT_EQ(Item<RisingTextUI>(*texts)->m_Text->text, "+10");
    world.Step(1.0f);
    press(540, 1200);
    EXPECT_EQ(tester.m_ComboCounter, 3) << "the second press restarted the cooldown";
    // 2.5 s after the second press but 1.5 s after the third, so the count is kept. The next step
    // reaches 2.1 s after the third, past the two seconds, and the counter returns to 0.
    world.Step(1.5f);
    EXPECT_EQ(tester.m_ComboCounter, 3);
    world.Step(0.6f);
    EXPECT_EQ(tester.m_ComboCounter, 0);
}

}  // namespace
