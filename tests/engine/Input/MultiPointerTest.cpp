/*
 * Feeds pointer and wheel events in through InputSource, steps the World by a frame, and reads the
 * result back from Input. The checks on Input come after a StepFrames(1), since that step turns
 * the events sent so far into the frame's state.
 */
#include <gtest/gtest.h>

#include "engine/Core/World.h"
#include "engine/Input/Input.h"
#include "engine/Input/InputSource.h"
#include "engine/Platform/Application.h"

using namespace Engine;

namespace {

TEST(MultiPointer, SecondFingersAndTheWheelReachTheFrame) {
    World world;
    Application::multiTouchEnabled = true;
    InputSource::PointerDown(10, 20);
    InputSource::PointerDown(30, 40, 1);
    InputSource::PointerMove(35, 45, 1);
    InputSource::Wheel(1.5f, 5, 6);
    InputSource::Wheel(-0.5f, 7, 8);
    world.StepFrames(1);
    ASSERT_EQ(Input::touches().size(), 2u);
    EXPECT_EQ(Input::touches()[0].pointerId, 0);
    EXPECT_EQ(Input::touches()[1].pointerId, 1);
    EXPECT_EQ(Input::touches()[1].position, Vector2(35, 45));
    // Both turns came before the same step, so they add up: 1.5 - 0.5 = 1.0.
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta(), 1.0f);
    world.StepFrames(1);
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta(), 0.0f);  // a frame's turn, not a running total
    InputSource::PointerUp(35, 45, 1);
    world.StepFrames(1);
    EXPECT_EQ(Input::touches().size(), 1u);
    // With multi-touch off only the primary pointer counts.
    InputSource::PointerDown(30, 40, 2);
    // Pointers 0 and 2 are both down here, so the flag's value at the next step decides that one
    // touch is left.
    Application::multiTouchEnabled = false;
    world.StepFrames(1);
    EXPECT_EQ(Input::touches().size(), 1u);
    EXPECT_EQ(Input::touchCount(), 1);
}

}  // namespace
