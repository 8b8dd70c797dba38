/*
 * Plays turns, taps and drags of hand cards in a stepped world and checks the angle, the flags,
 * the event and the hand afterwards. The CardTurn fixture deals one two-block card, gives it a
 * straight rotation curve and records what OnRotate reports. Its tests start a turn or a gesture
 * and then step frames, so the frame count decides how far the turn has come. The remaining tests
 * build their own CardsFixture for the logged gestures and for the box around a card.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Board/GridBlock.h"
#include "Game/Cards/Card.h"
#include "Game/Cards/CardGridInputManager.h"
#include "Game/Cards/CardsPile.h"
#include "engine/Core/Debug.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Math/AnimationCurve.h"
#include "engine/Math/Quaternion.h"
#include "engine/UI/Image.h"
#include "support/CardsFixture.h"

using Engine::Quaternion;
using Engine::Vector3;
using testing_cards::CardsFixture;

namespace {

const BlockData W0{BlockType::Wood, 0};
const BlockData W1{BlockType::Wood, 1};

// The card's own y angle as its transform reads it back, in [0, 360).
float CardY(const Card& c) { return c.transform().localEulerAngles().y; }

class CardTurn : public ::testing::Test {
protected:
    CardTurn() {
        card = f.Deal({{W0, W1}})[0];
        // A straight curve makes the in-between angles easy to predict: 15 frames of 6 degrees.
        card->m_RotateCurve = Engine::AnimationCurve::Linear(0, 0, 1, 1);
        // The handler also notes m_Rotating at the moment of the event, which a check after the
        // call could not tell apart from a flag set later.
        token = Card::OnRotate.Add([this](Card* c) {
            turns.push_back(c);
            rotatingWhenHeard = c->m_Rotating;
        });
    }
    // OnRotate belongs to the class, not to this card, and the handler captures this fixture. Left
    // registered, it would write into a destroyed object when a later test turns a card.
    ~CardTurn() override { Card::OnRotate.Remove(token); }

    CardsFixture f;
    Card* card = nullptr;
    std::vector<Card*> turns;
    bool rotatingWhenHeard = false;
    Engine::EventToken token;
};

TEST_F(CardTurn, FourQuarterTurnsComeBackAndTheNextStartsFromZero) {
    // Each pair is the angle after 7 frames and the angle at rest. 7 frames of 6 degrees give 42,
    // so the second turn reads 90 + 42 = 132. The fourth ends at 0, not 360, and the fifth repeats
    // the first.
    const std::vector<std::pair<float, float>> steps = {{42, 90}, {132, 180}, {222, 270}, {312, 0}, {42, 90}};
    for (std::size_t i = 0; i < steps.size(); ++i) {
        card->Rotate();
        f.world().StepFrames(7);
        EXPECT_NEAR(CardY(*card), steps[i].first, 1e-2f) << "turn " << i << " halfway";
        // 7 + 10 = 17 frames, two more than the 15 a turn takes.
        f.world().StepFrames(10);
        EXPECT_FALSE(card->m_Rotating);
        EXPECT_NEAR(CardY(*card), steps[i].second, 1e-3f) << "turn " << i;
        // The blocks turn the other way inside the card, so each keeps facing the same way.
        for (GridBlock* b : card->GetGridBlocks())
            EXPECT_LT(Quaternion::Angle(b->transform().rotation(), f.pile().transform().rotation()), 0.05f);
    }
    EXPECT_EQ(turns.size(), steps.size());
    EXPECT_TRUE(rotatingWhenHeard) << "OnRotate comes as the turn starts";
}

TEST_F(CardTurn, ATurnMakesAHorizontalPairVertical) {
    const auto blocks = card->GetGridBlocks();
    card->Rotate();
    f.world().StepFrames(20);
    const Vector3 a = blocks[0]->transform().position(), b = blocks[1]->transform().position();
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.z - b.z, 1.0f, 1e-4f) << "block 0 went up the screen";
}

TEST_F(CardTurn, ASecondTurnWhileOneRunsIsIgnored) {
    card->Rotate();
    // Three frames put the first turn at 18 degrees. The 33 frames in all would be enough for two
    // turns in a row, so ending at 90 shows that the second call was dropped and not queued.
    f.world().StepFrames(3);
    card->Rotate();
    f.world().StepFrames(30);
    EXPECT_NEAR(CardY(*card), 90.0f, 1e-3f);
    EXPECT_EQ(turns.size(), 1u);
}

TEST_F(CardTurn, ADragBeginDuringATurnIsIgnored) {
    card->Rotate();
    f.PickUp(*card);
    EXPECT_FALSE(card->m_Dragging);
    EXPECT_FALSE(f.input().m_Selected);
    EXPECT_EQ(f.pile().selected, -1);
    f.world().StepFrames(20);
    // The release that follows a refused drag must not take the card out of the hand or disturb
    // its finished turn.
    f.Release(f.TouchPointOf(*card));
    EXPECT_EQ(f.pile().Count(), 1);
    EXPECT_NEAR(CardY(*card), 90.0f, 1e-3f);
}

TEST_F(CardTurn, ADragBeginAfterATurnSnapsToWholeQuarterTurns) {
    card->Rotate();
    f.world().StepFrames(20);
    // 134 lies just below 135, the midpoint between 90 and 180, so the nearest quarter is 90. The
    // small x and z tilts go to zero.
    card->transform().SetEulerAngles({1.2f, 134.0f, -0.4f});  // drifted off the quarter
    f.PickUp(*card);
    EXPECT_TRUE(card->m_Dragging);
    const Vector3 e = card->transform().eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.y, 90.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
}

TEST(CardInput, TapsTurnTwoBlockCardsAndEveryGestureIsLogged) {
    CardsFixture f;
    const auto cards = f.Deal({{W0}, {W0, W1}});
    std::vector<std::string> lines;
    // The sink is shared by the whole process and this one refers to the local lines, so the
    // previous sink has to be put back before the test returns.
    const auto previous = Engine::Debug::SetSink([&](Engine::Debug::Level, std::string_view m) {
        if (m.find(" called.") != std::string_view::npos) lines.emplace_back(m);
    });
    EXPECT_FALSE(cards[0]->m_RotateImage->gameObject().activeSelf());
    EXPECT_TRUE(cards[1]->m_RotateImage->gameObject().activeSelf());
    for (Card* c : cards) {
        const auto p = f.TouchPointOf(*c);
        // Press and release at one point make a tap. Both cards log the click, though only the
        // two-block card turns.
        f.Press(p);
        f.Release(p);
    }
    EXPECT_FALSE(cards[0]->m_Rotating) << "a one-block card has no turn";
    EXPECT_TRUE(cards[1]->m_Rotating);
    f.world().StepFrames(20);
    f.PickUp(*cards[0]);
    f.Release(f.TouchPointOf(*cards[0]));
    Engine::Debug::SetSink(previous);
    // The exact list also proves that a drag and its release add no click.
    EXPECT_EQ(lines, (std::vector<std::string>{"OnPointerClick called.", "OnPointerClick called.",
                                               "OnBeginDrag called.", "OnEndDrag called."}));
}

TEST(CardBox, TheBoxHidesWhileTheCardIsDraggedAndComesBack) {
    CardsFixture f;
    Card* card = f.Deal({{W0}})[0];
    EXPECT_TRUE(card->m_SingleBoxModel->activeSelf());
    EXPECT_FALSE(card->m_DoubleBoxModel->activeSelf());
    f.PickUp(*card);
    // The box is hidden by scaling its parent to zero, so the check reads the scale and not the
    // active flag.
    f.world().Step(0.3f);
    EXPECT_NEAR(card->m_BoxParent->transform().localScale().x, 0.0f, 1e-5f);
    f.Move(f.ScreenOf({-3, 0, 1}));  // off the board: the card goes back
    f.Release(f.ScreenOf({-3, 0, 1}));
    f.world().Step(0.3f);
    ASSERT_EQ(f.pile().Count(), 1);
    EXPECT_NEAR(card->m_BoxParent->transform().localScale().x, 1.0f, 1e-5f);
}

}  // namespace
