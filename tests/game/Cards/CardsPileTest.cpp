/*
 * Checks how the hand stores, lays out, selects and removes cards, and when it reports its count
 * or that it has run out. PileTest puts a CardsPile and a CardsManager on one object and feeds
 * them plain objects, since the pile handles a card here only through its GameObject and
 * transform. Add and Remove change the contents, while UpdatePositions does the layout, so tests
 * call it before they look at places. Animated results are read after the world has stepped long
 * enough. The last test uses CardsFixture because block sizes need real cards.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Game/Cards/Card.h"
#include "Game/Cards/CardsManager.h"
#include "Game/Cards/CardsPile.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "support/CardsFixture.h"
#include "support/Expect.h"

using Engine::GameObject;
using Engine::Vector3;

namespace {

// A pile with the class defaults at the origin and bare card objects.
class PileTest : public ::testing::Test {
protected:
    PileTest() {
        GameObject& go = world.scene().CreateGameObject("Hand");
        pile = &go.AddComponent<CardsPile>();
        manager = &go.AddComponent<CardsManager>();
        manager->m_Cards = pile;
        countToken = pile->OnCountChanged.Add([this](int n) { counts.push_back(n); });
        noCardsToken = CardsManager::OnNoCardsLeft.Add([this] { ++noCardsLeft; });
    }
    // OnNoCardsLeft is shared by all managers and its handler captures this fixture, so it must be
    // removed. The count event belongs to the pile, which goes away with the world.
    ~PileTest() override { CardsManager::OnNoCardsLeft.Remove(noCardsToken); }

    GameObject& NewCard(const Vector3& at = Vector3::zero()) {
        GameObject& c = world.scene().CreateGameObject("Card");
        c.transform().SetPosition(at);
        return c;
    }

    Engine::World world;
    CardsPile* pile = nullptr;
    CardsManager* manager = nullptr;
    std::vector<int> counts;
    int noCardsLeft = 0;
    Engine::EventToken countToken, noCardsToken;
};

using testing_support::ExpectNear;

TEST_F(PileTest, RowLayoutJumpsOrMovesCardsIntoTheirHolders) {
    GameObject& a = NewCard();
    GameObject& b = NewCard();
    pile->Add(&a, false);
    pile->Add(&b, false);
    // Add alone does not lay the row out.
    ExpectNear(a.transform().position(), Vector3::zero());
    pile->UpdatePositions();
    // The row starts at x = -1 and goes up by 1 per card, while the height drops by 0.005: 0.5,
    // 0.495, then 0.49 for the third card.
    ExpectNear(a.transform().position(), {-1, 0.5f, 0});
    ExpectNear(b.transform().position(), {0, 0.495f, 0});

    // A quarter-turned card keeps its turn when it moves into its place.
    GameObject& c = NewCard({5, 2, -3});
    // Only the turn about y survives the move: the 20 degrees about x are gone on arrival and the
    // 90 stay.
    c.transform().SetEulerAngles({20, 90, 0});
    pile->Add(&c, true);
    // Each Add reports the new count at once, before any layout.
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3}));
    pile->UpdatePositions();
    world.StepFrames(2);
    EXPECT_GT(Vector3::Distance(c.transform().position(), {1, 0.49f, 0}), 0.5f) << "still on its way";
    world.Step(pile->moveDuration);
    ExpectNear(c.transform().position(), {1, 0.49f, 0});
    ExpectNear(c.transform().localEulerAngles(), {0, 90, 0});
    EXPECT_EQ(c.transform().parent(), &pile->cardsHolders[2]->transform());
    ExpectNear(pile->GetInitialCardPosition(), {-1, 0.5f, 0});
}

TEST_F(PileTest, RemoveAndSelectionEdgeCases) {
    ExpectNear(pile->GetInitialCardPosition(), Vector3::zero());
    manager->RemoveSelected();
    EXPECT_EQ(noCardsLeft, 0) << "an empty hand with nothing selected stays quiet";

    GameObject& a = NewCard();
    GameObject& b = NewCard();
    GameObject& stranger = NewCard();
    pile->Add(&a, false);
    pile->Add(&b, false);
    pile->UpdatePositions();
    // Forget the two reports from Add, so the checks below see only what removal and selection
    // raise.
    counts.clear();

    pile->Remove(&stranger);
    pile->Select(&stranger);
    EXPECT_TRUE(counts.empty()) << "a card not in the pile is ignored";
    EXPECT_EQ(pile->selected, -1);
    pile->RemoveSelected();
    EXPECT_EQ(pile->Count(), 2) << "no selection: nothing removed";

    // Removing the first card leaves it where it is and the second in its place.
    pile->Remove(&a);
    EXPECT_EQ(counts, (std::vector<int>{1}));
    // The removed object is not destroyed. It only leaves its holder, and its world position stays
    // as it was.
    EXPECT_EQ(a.transform().parent(), nullptr);
    ExpectNear(a.transform().position(), {-1, 0.5f, 0});
    ExpectNear(b.transform().position(), {0, 0.495f, 0});
    world.StepFrames(1);
    EXPECT_EQ(world.scene().FindRoot("Hand")->transform().childCount(), 1) << "its holder went with it";

    manager->SelectCard(nullptr);
    // Indices close up after a removal: b was card 1 and is now card 0.
    pile->Select(0);
    ASSERT_EQ(pile->GetSelected(), &b);
    // The first call takes out the last card and raises the event. The second finds nothing
    // selected and must not raise it again.
    manager->RemoveSelected();
    manager->RemoveSelected();
    EXPECT_EQ(noCardsLeft, 1) << "the last card raises it once";
    EXPECT_EQ(pile->selected, -1);
    EXPECT_EQ(pile->GetSelected(), nullptr);
}

TEST_F(PileTest, DeselectSendsTheDraggedCardBack) {
    GameObject& a = NewCard();
    pile->Add(&a, false);
    pile->UpdatePositions();
    pile->Select(0);
    a.transform().SetPosition({3, 0, 4});
    // The selection is cleared at once, but the card needs moveDuration to travel back to its
    // place.
    pile->Deselect();
    EXPECT_EQ(pile->selected, -1);
    world.Step(pile->moveDuration);
    ExpectNear(a.transform().position(), {-1, 0.5f, 0});
}

TEST_F(PileTest, EmptyHandShrinksEveryCardAwayWithoutCounting) {
    // A Ref turns false when its object is destroyed, which lets the test watch the cards
    // disappear. A raw pointer would dangle.
    Engine::Ref<GameObject> a(&NewCard()), b(&NewCard());
    pile->Add(a.Get(), false);
    pile->Add(b.Get(), false);
    pile->UpdatePositions();
    counts.clear();
    // The pile is empty as soon as this returns, while the card objects live on until they have
    // shrunk. After 0.15 s they are part way, after 0.35 s gone.
    pile->EmptyHand();
    EXPECT_EQ(pile->Count(), 0);
    EXPECT_TRUE(counts.empty());
    world.Step(0.15f);
    ASSERT_TRUE(a);
    EXPECT_LT(a->transform().localScale().x, 1.0f);
    EXPECT_GT(a->transform().localScale().x, 0.0f);
    world.Step(0.2f);
    EXPECT_FALSE(a);
    EXPECT_FALSE(b);
}

TEST_F(PileTest, ActivateHandScalesTheWholePile) {
    pile->ActivateHand(false);
    world.Step(0.3f);
    ExpectNear(pile->transform().localScale(), Vector3::zero());
    pile->ActivateHand(true);
    world.Step(0.3f);
    ExpectNear(pile->transform().localScale(), Vector3::one());
}

TEST(CardsPileBlocks, BlockSizesOnHandFollowThePile) {
    testing_cards::CardsFixture f;
    f.Deal({{{BlockType::Wood, 0}}, {{BlockType::Wood, 0}, {BlockType::Stone, 1}}});
    // One entry per card in hand order, holding its number of blocks: one for the first card and
    // two for the second.
    EXPECT_EQ(f.pile().GetBlockSizesOnHand(), (std::vector<int>{1, 2}));
}

}  // namespace
