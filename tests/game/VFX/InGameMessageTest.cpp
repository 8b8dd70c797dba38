/*
 * Checks the queue of toast messages against the clock: when a post becomes visible, how far it
 * has risen and faded, and when its item is free for reuse. Posts go through the static
 * ShowMessage, which hands them to the current manager; the tests then step the world and read the
 * items as children of the message parent. Box sizes, screen scaling and the keyboard harness are
 * covered as well.
 */
#include "harness/VFX/InGameMessageTest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "Scene/OverlayScene.h"
#include "VFX/InGameMessageItem.h"
#include "VFX/InGameMessageManager.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Input/InputSource.h"
#include "engine/Render/Screen.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"
#include "tests/game/UI/UiWorld.h"

namespace {

// Built from the source directory, so the file is found whatever the working directory is.
const std::string kOverlayFile = std::string(BRICKWISE_SOURCE_DIR) + "/data/overlays.json";

// The shipped toasts (0.5 s apart, 1 s each, 120 px rise) on a screen canvas, started.
class ToastTest : public UiWorld {
protected:
    // The frame stepped here lets the manager start before a test posts to it.
    InGameMessageManager& Build() {
        InGameMessageManager& m =
            *BuildOverlays(scene(), canvas->transform(), LoadOverlayContent(kOverlayFile)).messages;
        world.StepFrames(1);
        return m;
    }
    // Items are found by child index, which follows the order they were made in, so index 0 is the
    // first toast even after it is hidden.
    static InGameMessageItem& Item(const InGameMessageManager& m, int i) {
        return *m.m_MessageParent->GetChild(i).gameObject().GetComponent<InGameMessageItem>();
    }
    // Measured against the parent, so the place of the message area on the canvas does not matter.
    static float Rise(const InGameMessageManager& m, int i) {
        return Item(m, i).transform().position().y - m.m_MessageParent->position().y;
    }
    static float Alpha(const InGameMessageManager& m, int i) { return Item(m, i).m_CanvasGroup->alpha(); }
};

TEST(InGameMessageNoManagerTest, APostWithNoManagerIsDropped) {
    Engine::World world;
    // A manager left over from another test would take the message and make the check below
    // meaningless.
    ASSERT_EQ(InGameMessageManager::Instance(), nullptr);
    InGameMessageManager::ShowMessage("Ad not ready");
    // Nothing is kept for a manager that comes later.
    auto& manager = world.scene().CreateGameObject("Messages").AddComponent<InGameMessageManager>();
    world.StepFrames(1);
    EXPECT_EQ(manager.PendingCount(), 0u);
}

TEST_F(ToastTest, MessagesPostedTogetherStartHalfASecondApartRiseAndFade) {
    InGameMessageManager& m = Build();
    for (const char* text : {"one", "two", "three"}) InGameMessageManager::ShowMessage(text);
    const Engine::Transform& parent = *m.m_MessageParent;
    // No frame has passed since the posts: the first is shown within ShowMessage, and the other
    // two wait.
    ASSERT_EQ(parent.childCount(), 1);
    EXPECT_EQ(Item(m, 0).m_Text->text, "one");
    EXPECT_EQ(m.PendingCount(), 2u);

    world.Step(0.25f);
    // A quarter of the 1 s life gives a quarter of the 120 px rise. The fade only begins in the
    // second half, so alpha is still exactly 1.
    EXPECT_NEAR(Rise(m, 0), 30.0f, 3.0f);
    EXPECT_EQ(Alpha(m, 0), 1.0f);
    EXPECT_EQ(parent.childCount(), 1);

    // Brings the clock to 0.52 s, just past the 0.5 s gap.
    world.Step(0.27f);
    ASSERT_EQ(parent.childCount(), 2);
    EXPECT_EQ(Item(m, 1).m_Text->text, "two");

    // Three quarters through, the first is halfway faded; the second has not begun to fade.
    world.Step(0.23f);
    EXPECT_NEAR(Rise(m, 0), 90.0f, 3.0f);
    EXPECT_NEAR(Alpha(m, 0), 0.5f, 0.05f);
    EXPECT_EQ(Alpha(m, 1), 1.0f);
    EXPECT_EQ(m.PendingCount(), 1u);

    // At 1.05 s the third message has left the queue and the first toast has lived its full
    // second.
    world.Step(0.3f);
    EXPECT_EQ(m.PendingCount(), 0u);
    // The first finished toast is back at the parent's origin, hidden.
    EXPECT_FALSE(Item(m, 0).gameObject().activeSelf());
    EXPECT_EQ(Item(m, 0).transform().localPosition(), Engine::Vector3{});

    world.Step(1.5f);
    const int made = parent.childCount();
    // An upper limit, since a finished toast may serve a later message instead of a new one being
    // made.
    EXPECT_LE(made, 3);
    EXPECT_EQ(m.SpareItemCount(), static_cast<std::size_t>(made));
    for (int i = 0; i < made; ++i) EXPECT_FALSE(Item(m, i).gameObject().activeSelf());

    // After the queue ran dry a new post starts at once, on a toast that is reused.
    InGameMessageManager::ShowMessage("again");
    EXPECT_EQ(parent.childCount(), made);
    // One spare fewer and no new child together prove the reuse.
    EXPECT_EQ(m.SpareItemCount(), static_cast<std::size_t>(made - 1));
}

TEST_F(ToastTest, TheRiseIsTheSameShareOfEveryScreen) {
    for (const auto& [height, rise] : {std::pair{2400, 120}, std::pair{1200, 60}, std::pair{1000, 50}}) {
        // Set before Build, because the manager works out its rise from the screen height: a
        // twentieth of it, so 2400 gives 120.
        Engine::Screen::SetResolution(1080, height);
        EXPECT_EQ(Build().m_YMove, rise) << height;
    }
}

TEST_F(ToastTest, ALongMessageGetsABoxForTwoLines) {
    InGameMessageManager& m = Build();
    InGameMessageManager::ShowMessage("Ad not ready");
    // Past the 0.5 s gap, so the second post starts at once, but within the first toast's 1 s
    // life, so it cannot reuse that item and becomes child 1.
    world.Step(0.6f);
    const std::string long_ = "The video is not ready yet, try again soon";
    InGameMessageManager::ShowMessage(long_);
    const Engine::Vector2 shortBox = Item(m, 0).gameObject().GetComponent<Engine::RectTransform>()->sizeDelta();
    const Engine::Vector2 longBox = Item(m, 1).gameObject().GetComponent<Engine::RectTransform>()->sizeDelta();
    const Engine::Text& label = *Item(m, 1).m_Text;
    EXPECT_EQ(label.text, long_);
    // The box is 1.4 times as wide as its text. The second toast's label serves only to measure
    // the short text.
    EXPECT_NEAR(shortBox.x, label.GetPreferredValues("Ad not ready", 0.0f).x * 1.4f, 0.5f);
    EXPECT_NEAR(longBox.y, 2.0f * shortBox.y, 0.25f * shortBox.y);
    // The break goes in after the second of five words and the space stays at the start of the
    // second line; a single word is left whole.
    EXPECT_EQ(InGameMessageItem::TwoLineForm("a b c d e"), "a b\n c d e");
    EXPECT_EQ(InGameMessageItem::TwoLineForm("single"), "single");
}

TEST_F(ToastTest, TheHarnessPostsATestMessageOnM) {
    InGameMessageManager& m = Build();
    m.gameObject().AddComponent<InGameMessageTest>();
    // The key is held for one frame and released in the next, and this must give one message, not
    // one per frame.
    Engine::InputSource::KeyDown(Engine::Key::M);
    world.StepFrames(1);
    Engine::InputSource::KeyUp(Engine::Key::M);
    world.StepFrames(1);
    ASSERT_EQ(m.m_MessageParent->childCount(), 1);
    EXPECT_EQ(Item(m, 0).m_Text->text, "Test Message Test Message \n Test Message");
}

}  // namespace
