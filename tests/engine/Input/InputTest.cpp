/*
 * Feeds pointer and key events through InputSource and reads them back through the static Input
 * state. Events wait in a queue until StepFrames starts a frame; the pressed and released flags
 * then last for that frame, while held state and position carry on. Input state is shared by the
 * whole process, so the fixture makes a fresh World, which resets it, and puts the multi-touch
 * setting back.
 */
#include <gtest/gtest.h>

#include "engine/Core/World.h"
#include "engine/Input/Input.h"
#include "engine/Input/InputSource.h"

using namespace Engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    void TearDown() override { Input::multiTouchEnabled = m_MultiTouch; }
    // Read while the fixture is built, before a test body can change the setting, so TearDown
    // restores the earlier value.
    bool m_MultiTouch = Input::multiTouchEnabled;
    World world;  // resets the input state
};

TEST_F(InputTest, PressAndReleaseInOneFrameBothShowForThatFrameOnly) {
    InputSource::PointerDown(10, 20);
    InputSource::PointerMove(30, 40);
    InputSource::PointerUp(50, 60);
    EXPECT_FALSE(Input::GetMouseButtonDown(0)) << "queued events wait for the next frame";
    world.StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // The release came in the same frame, so the button no longer counts as held, although both
    // its down and up flags show.
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(50, 60, 0));
    EXPECT_EQ(Input::pointerEvents().size(), 3u);
    world.StepFrames(1);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::pointerEvents().empty());
    EXPECT_EQ(Input::mousePosition(), Vector3(50, 60, 0)) << "the last position is kept";
}

TEST_F(InputTest, HeldAcrossFramesUntilReleased) {
    InputSource::PointerDown(1, 1);
    world.StepFrames(1);
    world.StepFrames(1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    // The press belonged to the first frame; in the second only the held state is left.
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_FALSE(Input::GetMouseButton(1)) << "only the primary pointer is a button";
    InputSource::PointerUp(2, 2);
    world.StepFrames(1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::touchCount(), 0);
}

// The up event still updates the position, but with no button held there is no release to report.
TEST_F(InputTest, ReleaseWithoutPressIsOnlyAMove) {
    InputSource::PointerUp(7, 8);
    world.StepFrames(1);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vector3(7, 8, 0));
}

TEST_F(InputTest, SecondPointerCountsOnlyWithMultiTouch) {
    Input::multiTouchEnabled = false;
    InputSource::PointerDown(1, 1);
    InputSource::PointerDown(5, 5, 1);
    world.StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::mousePosition(), Vector3(1, 1, 0));
    // The second pointer's press is dropped altogether, not merely left out of the touch count.
    EXPECT_EQ(Input::pointerEvents().size(), 1u);

    Input::multiTouchEnabled = true;
    // Sent again because the earlier press was dropped. The primary pointer is still held from the
    // first frame, which makes two touches.
    InputSource::PointerDown(5, 5, 1);
    world.StepFrames(1);
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::mousePosition(), Vector3(1, 1, 0)) << "the primary pointer's position";
}

TEST_F(InputTest, KeyDownShowsForOneFrameAndCountsAgainWithoutRelease) {
    InputSource::KeyDown(Key::R);
    world.StepFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::R));
    EXPECT_TRUE(Input::GetKey(Key::R));
    EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
    world.StepFrames(1);
    EXPECT_FALSE(Input::GetKeyDown(Key::R));
    // No KeyUp came between the two presses, so a repeated KeyDown has to raise the flag again
    // although the key is already held.
    InputSource::KeyDown(Key::R);
    world.StepFrames(1);
    EXPECT_TRUE(Input::GetKeyDown(Key::R));
    InputSource::KeyUp(Key::R);
    world.StepFrames(1);
    EXPECT_TRUE(Input::GetKeyUp(Key::R));
    EXPECT_FALSE(Input::GetKey(Key::R));
}

TEST_F(InputTest, NewWorldForgetsQueuedAndHeldInput) {
    InputSource::PointerDown(1, 1);
    world.StepFrames(1);
    // Left in the queue on purpose, while the pointer press has already been taken in by a frame:
    // the new World must clear both queued and held input.
    InputSource::KeyDown(Key::Space);
    World fresh;
    fresh.StepFrames(1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetKeyDown(Key::Space));
}

}  // namespace
