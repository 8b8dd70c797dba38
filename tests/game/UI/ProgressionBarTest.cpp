/*
 * Checks the level progress bar, its checkpoint flags and the hold-to-build gauge on UI objects
 * put together in code. One fixture wires a 600 wide bar with a marker prefab, the other a gauge
 * with a fill image. The tests call a controller, step the world through delays and tweens, then
 * read fill amounts, texts, scales and active flags. The step lengths are chosen to land before,
 * inside or after a tween, so a change to a delay or duration in a controller can break them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Game/Town/HoldToBuildController.h"
#include "UI/CheckpointController.h"
#include "UI/ProgressionBarController.h"
#include "UiWorld.h"
#include "engine/Core/Debug.h"
#include "engine/UI/Image.h"
#include "engine/UI/Text.h"

using namespace Engine;
using namespace Quillmoor::UI;

namespace {

class ProgressionBarTest : public UiWorld {
protected:
    ProgressionBarTest() {
        GameObject& root = Element("Bar", {}, {600, 50});
        // The parts are added and the references assigned between BeginBuild and EndBuild, so the
        // controller is fully wired when EndBuild is called on the root.
        scene().BeginBuild();
        GameObject& group = Element("Group", {}, {600, 50}, &root);
        fill = &Element("Fill", {}, {600, 50}, &group).AddComponent<Image>();
        fill->type = Image::Type::Filled;
        fill->SetFillAmount(0.0f);
        player = &Element("Player", {-330, 0}, {90, 90}, &group).AddComponent<Text>();
        next = &Element("Next", {330, 0}, {90, 90}, &group).AddComponent<Text>();
        reward = &Element("Reward", {330, 60}, {60, 60}, &group).AddComponent<Image>();
        snapshot = &Element("Snapshot", {330, 60}, {60, 60}, &group).AddComponent<RawImage>();
        markers = &Element("Markers", {}, {600, 50}, &group);
        bar = &root.AddComponent<ProgressionBarController>();
        bar->m_ProgressionBarGroup = group.GetComponent<RectTransform>();
        bar->m_FillImage = fill;
        bar->m_PlayerLevelText = player;
        bar->m_NextLevelText = next;
        bar->m_RewardImage = reward;
        bar->m_RewardRawImage = snapshot;
        bar->m_CheckpointsParent = &markers->transform();
        bar->m_BarWidth = 600;
        // The template gives a marker a height of 30 and a child flag. The placement test relies
        // on that 30 to show that setup changes x and leaves y alone.
        bar->m_CheckpointControllerTemplate =
            Prefab{"Marker", [](GameObject& go) {
                       go.AddComponent<RectTransform>().SetAnchoredPosition({0, 30});
                       GameObject& flag = go.scene().CreateGameObject("Flag", &go.transform());
                       go.AddComponent<CheckpointController>().m_Flag = &flag.AddComponent<RectTransform>();
                   }};
        scene().EndBuild(root);
        groupObject = &group;
    }

    // The checked at() throws when the marker does not exist, so a wrong index fails the test
    // instead of reading past the end.
    CheckpointController& Marker(int i) { return *bar->m_Checkpoints.at(static_cast<std::size_t>(i)).Get(); }
    bool FlagShown(int i) { return Marker(i).m_Flag->gameObject().activeSelf(); }

    ProgressionBarController* bar = nullptr;
    Image* fill = nullptr;
    Image* reward = nullptr;
    RawImage* snapshot = nullptr;
    Text *player = nullptr, *next = nullptr;
    GameObject* markers = nullptr;
    GameObject* groupObject = nullptr;
};

TEST_F(ProgressionBarTest, SetPlayerLevelShowsThisAndTheNextLevelFromOne) {
    // Levels are passed in counting from zero and shown counting from one, so 0 gives the texts 1
    // and 2.
    bar->SetPlayerLevel(0);
    EXPECT_EQ(player->text, "1");
    EXPECT_EQ(next->text, "2");
}

TEST_F(ProgressionBarTest, MarkersArePlacedFromTheBarCentreAndMarkedForTheRatio) {
    bar->SetupCheckPoints({0.2f, 0.5f}, 0.3f);
    ASSERT_EQ(bar->m_Checkpoints.size(), 2u);
    const auto* rt = Marker(0).gameObject().GetComponent<RectTransform>();
    // Positions count from the middle of the bar, so ratio 0.2 lands at 120 - 300 = -180.
    EXPECT_FLOAT_EQ(rt->anchoredPosition().x, 0.2f * 600 - 300);
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, 30.0f) << "the height stays as it was";
    // The ratio passed in is 0.3, which is past the marker at 0.2 but short of the one at 0.5.
    EXPECT_TRUE(Marker(0).m_IsReached);
    EXPECT_TRUE(FlagShown(0));
    EXPECT_FALSE(FlagShown(1));

    // Setting up again replaces the markers.
    bar->SetupCheckPoints({0.75f}, 0.0f);
    // The children are counted a frame later, so the test does not demand that the old marker
    // objects vanish during the call itself.
    world.StepFrames(1);
    EXPECT_EQ(bar->m_Checkpoints.size(), 1u);
    EXPECT_EQ(markers->transform().childCount(), 1);
}

TEST_F(ProgressionBarTest, SetBarTweensToTheLevelsShareAndMarksTheFlagsAtTheEnd) {
    bar->SetupCheckPoints({0.2f, 0.5f}, 0.0f);
    int done = 0;
    // The numbers are the current value 150, the target 300, the start 100 and the level index 2.
    // After them come the end callback, a delay of 0.7 s, an empty sprite name and no snapshot
    // object.
    bar->SetBar(
        150, 300, 100, 2, [&] { ++done; }, 0.7f, "", nullptr);
    EXPECT_EQ(player->text, "3");
    EXPECT_EQ(next->text, "4");
    EXPECT_FLOAT_EQ(bar->m_FillAmount, 0.25f) << "(150 - 100) / (300 - 100)";
    EXPECT_FALSE(reward->gameObject().activeSelf());
    EXPECT_FALSE(snapshot->gameObject().activeSelf());

    world.Step(0.69f);
    EXPECT_EQ(fill->fillAmount(), 0.0f) << "nothing moves during the delay";
    world.Step(0.25f);
    EXPECT_GT(fill->fillAmount(), 0.0f);
    EXPECT_LT(fill->fillAmount(), 0.25f);
    EXPECT_FALSE(FlagShown(0)) << "markers wait for the end";
    // After this step 0.69 + 0.25 + 0.3 = 1.24 s have passed, which must cover the delay and the
    // whole tween.
    world.Step(0.3f);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.25f);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(FlagShown(0));
    EXPECT_FALSE(FlagShown(1));

    // A flag once up stays up when the bar falls back.
    bar->SetBar(110, 300, 100, 2, nullptr, 0.0f, "", nullptr);
    world.Step(0.55f);
    // (110 - 100) / (300 - 100) = 0.05, well below the first marker at 0.2, yet its flag has to
    // stay up.
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.05f);
    EXPECT_TRUE(FlagShown(0));
}

TEST_F(ProgressionBarTest, RewardIconsFollowWhatIsGiven) {
    bar->SetBar(0, 10, 0, 0, nullptr, 0.0f, "chest", nullptr);
    EXPECT_TRUE(reward->gameObject().activeSelf());
    EXPECT_EQ(reward->sprite, "chest");
    // With both a sprite name and an object given, the object wins: its snapshot is shown and the
    // sprite image is hidden.
    bar->SetBar(0, 10, 0, 0, nullptr, 0.0f, "chest", groupObject);
    EXPECT_TRUE(snapshot->gameObject().activeSelf());
    EXPECT_FALSE(reward->gameObject().activeSelf());
}

TEST_F(ProgressionBarTest, ALevelWithoutASpanShowsFullOnceItsTargetIsMet) {
    // Start and target are both 500, so the usual share would be 0 / 0. The value has reached the
    // target, and the expected result is a full bar.
    bar->SetBar(500, 500, 500, 50, nullptr, 0.0f, "", nullptr);
    world.Step(0.55f);
    EXPECT_EQ(fill->fillAmount(), 1.0f);
}

TEST_F(ProgressionBarTest, TheBarGroupPopsOutInHalfTheTime) {
    bar->ClosePanel();
    world.Step(0.16f);
    EXPECT_FALSE(groupObject->activeSelf());
    EXPECT_TRUE(bar->gameObject().activeSelf()) << "only the group pops";
    bar->OpenPanel();
    EXPECT_TRUE(groupObject->activeSelf());
    // Opening is given 0.31 s, about twice the 0.16 s that closing had above.
    world.Step(0.31f);
    EXPECT_EQ(groupObject->transform().localScale().x, 1.0f);
}

TEST_F(ProgressionBarTest, FlagPopsUpWithATurn) {
    bar->SetupCheckPoints({0.5f}, 0.0f);
    Marker(0).SetCheckpointStatus(true);
    Transform& flag = Marker(0).m_Flag->transform();
    EXPECT_EQ(flag.localScale().x, 0.0f);
    // An angle of 270 is the same as -90, so the flag starts a quarter turn away from its final
    // upright position.
    EXPECT_NEAR(flag.localEulerAngles().z, 270.0f, 1e-3f);
    world.Step(1.01f);
    EXPECT_EQ(flag.localScale().x, 1.0f);
    // The rotations are compared by the angle between them because a quaternion and its negation
    // describe the same rotation.
    EXPECT_NEAR(Quaternion::Angle(flag.localRotation(), Quaternion::identity()), 0.0f, 1e-3f);
}

class HoldToBuildTest : public UiWorld {
protected:
    HoldToBuildTest() {
        gauge = &Element("Gauge", {0, -800}, {600, 50});
        fill = &Element("Fill", {}, {600, 50}, gauge).AddComponent<Image>();
        fill->type = Image::Type::Filled;
        hold = &Element("Controller").AddComponent<HoldToBuildController>();
        hold->m_CanvasRect = gauge->GetComponent<RectTransform>();
        hold->m_FillImage = fill;
    }
    GameObject* gauge = nullptr;
    Image* fill = nullptr;
    HoldToBuildController* hold = nullptr;
};

TEST_F(HoldToBuildTest, StartsHiddenAndDrainsAsMaterialsAreSpent) {
    world.StepFrames(1);
    EXPECT_FALSE(gauge->activeSelf());
    hold->ActivateHoldToBuildCanvas(true);
    EXPECT_TRUE(gauge->activeSelf());
    EXPECT_EQ(fill->fillAmount(), 1.0f);

    hold->UpdateMaterialFill(3, 12);
    // 3 / 12 = 0.75, and 0.11 s must be enough for the fill to arrive there.
    world.Step(0.11f);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.75f);
    EXPECT_FLOAT_EQ(hold->m_FillAmount, 0.75f);

    Debug::SetQuiet(true);
    hold->UpdateMaterialFill(3, 0);
    // The quiet setting covers just the call with a zero maximum and is switched off at once, so
    // it does not carry over into later tests.
    Debug::SetQuiet(false);
    world.Step(0.11f);
    EXPECT_FLOAT_EQ(fill->fillAmount(), 0.75f) << "no maximum: the gauge stays as it was";

    hold->ActivateHoldToBuildCanvas(false);
    EXPECT_FALSE(gauge->activeSelf());
    // Hiding the gauge also refills it, so the next showing does not begin with the old amount.
    EXPECT_EQ(fill->fillAmount(), 1.0f);
}

}  // namespace
